#include "foundation/Money.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace orsek {
namespace {

// Products of two amounts need up to 126 bits before they are scaled back, so
// every intermediate result is held in 128 bits and only narrowed at the end.
using Wide = __int128;

constexpr std::int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};
constexpr Wide kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr Wide kInt64Min = std::numeric_limits<std::int64_t>::min();

// Beyond 19 significant digits nothing fits in 64 bits, whatever the sign.
constexpr std::int64_t kMaxInt64Digits = 19;

// Exponents are saturated while read: anything this large already drives the
// value far out of range or to zero, and the cap keeps the arithmetic safe.
constexpr std::int64_t kExponentCap = 1'000'000;

std::int64_t narrowOrThrow(Wide value, const char* what) {
  if (value > kInt64Max || value < kInt64Min) throw MoneyOverflow(what);
  return static_cast<std::int64_t>(value);
}

// n / d rounded to the nearest integer, halves settled by `mode`. d is never
// zero here; callers refuse a zero divisor before they get this far.
Wide divideRounded(Wide n, Wide d, Rounding mode) {
  Wide quotient = n / d;
  const Wide remainder = n % d;
  if (remainder == 0) return quotient;
  const Wide twiceRemainder = (remainder < 0 ? -remainder : remainder) * 2;
  const Wide absDivisor = d < 0 ? -d : d;
  bool away = twiceRemainder > absDivisor;
  if (twiceRemainder == absDivisor) {
    away = mode == Rounding::HalfAwayFromZero || quotient % 2 != 0;
  }
  if (away) quotient += ((n < 0) != (d < 0)) ? -1 : 1;
  return quotient;
}

int clampDecimals(int decimals) {
  return std::clamp(decimals, 0, Money::kDecimals);
}

// `raw` rounded to `decimals` places, still counted in ten-thousandths. Kept
// wide so that formatting the largest amounts never throws.
Wide roundRaw(std::int64_t raw, int decimals, Rounding mode) {
  const std::int64_t step = kPowersOfTen[Money::kDecimals - decimals];
  return divideRounded(raw, step, mode) * step;
}

// A rounded amount taken apart for printing.
struct Parts {
  bool negative = false;
  quint64 whole = 0;
  QString fraction;  // exactly `decimals` ASCII digits
};

Parts split(std::int64_t raw, int decimals) {
  const Wide rounded = roundRaw(raw, decimals, Rounding::HalfEven);
  const Wide magnitude = rounded < 0 ? -rounded : rounded;
  Parts parts;
  // An amount that rounds to zero is printed without a sign: "-0.00" would
  // read as a debt on a payslip.
  parts.negative = rounded < 0;
  parts.whole = static_cast<quint64>(magnitude / Money::kScale);
  if (decimals > 0) {
    const auto fraction = static_cast<qint64>((magnitude % Money::kScale) / kPowersOfTen[Money::kDecimals - decimals]);
    parts.fraction = QString::number(fraction).rightJustified(decimals, u'0');
  }
  return parts;
}

// Whether the digit counts between typed group separators are where `locale`
// puts its own. What the locale itself prints for that number is always
// accepted. Otherwise the last group before the decimals must have the
// primary size, the ones before it the secondary size (they differ in Indian
// grouping) and the leading one at most that many. The sizes are read off a
// long number the locale formats itself, so no table of locales is kept here.
bool groupingMatches(const QList<qsizetype>& segments, QStringView wholeDigits, const QLocale& locale) {
  // "0.123" in German is far more likely a mistyped 0,123 than 123.
  if (wholeDigits.startsWith(u'0')) return false;
  QLocale grouping = locale;
  grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  const QString group = grouping.groupSeparator();
  if (group.isEmpty()) return false;
  auto sizesOf = [&group](const QString& formatted) {
    QList<qsizetype> sizes;
    for (const QString& part : formatted.split(group)) sizes.append(part.size());
    return sizes;
  };

  bool fits = false;
  const qulonglong whole = wholeDigits.toULongLong(&fits);
  if (fits && sizesOf(grouping.toString(whole)) == segments) return true;

  const QList<qsizetype> sample = sizesOf(grouping.toString(Q_INT64_C(1234567890123456)));
  if (sample.size() < 2) return false;
  const qsizetype primary = sample.last();
  const qsizetype secondary = sample.size() > 2 ? sample[sample.size() - 2] : primary;
  if (segments.last() != primary) return false;
  for (qsizetype k = 1; k + 1 < segments.size(); ++k) {
    if (segments[k] != secondary) return false;
  }
  return segments.first() >= 1 && segments.first() <= secondary;
}

constexpr std::uint64_t kUnsignedPowersOfTen[] = {1ULL,
                                                  10ULL,
                                                  100ULL,
                                                  1000ULL,
                                                  10000ULL,
                                                  100000ULL,
                                                  1000000ULL,
                                                  10000000ULL,
                                                  100000000ULL,
                                                  1000000000ULL,
                                                  10000000000ULL,
                                                  100000000000ULL,
                                                  1000000000000ULL,
                                                  10000000000000ULL,
                                                  100000000000000ULL,
                                                  1000000000000000ULL,
                                                  10000000000000000ULL,
                                                  100000000000000000ULL,
                                                  1000000000000000000ULL,
                                                  10000000000000000000ULL};

bool isAsciiDigit(char16_t c) {
  return static_cast<unsigned>(c - u'0') < 10;
}

// The significant digits of a number's text (leading zeros dropped), taken as
// they are read: the first nineteen, more than any amount can use, as one
// number; of the rest only what rounding asks, the first and whether any
// other is not zero. No digit string is kept.
class Significand {
 public:
  void take(int digit) {
    if (m_length == 0 && digit == 0) return;
    if (m_length < kMaxInt64Digits) {
      m_kept = m_kept * 10 + static_cast<std::uint64_t>(digit);
    } else if (m_length == kMaxInt64Digits) {
      m_firstDropped = digit;
    } else if (digit != 0) {
      m_restNonZero = true;
    }
    ++m_length;
  }

  /// These digits times 10^shift, the part below one dropped and rounded half
  /// to even; nullopt when it needs more digits than 64 bits can hold.
  std::optional<std::uint64_t> scaled(std::int64_t shift) const {
    if (m_length == 0) return 0;
    if (shift >= 0) {
      // Within nineteen digits, so m_kept holds them all and the product fits.
      if (m_length + shift > kMaxInt64Digits) return std::nullopt;
      return m_kept * kUnsignedPowersOfTen[shift];
    }
    const std::int64_t kept = m_length + shift;  // digits left of the cut
    if (kept > kMaxInt64Digits) return std::nullopt;
    // Every digit below the cut by more than one place: under half a unit.
    if (kept < 0) return 0;
    const std::int64_t below = std::min(m_length, kMaxInt64Digits) - kept;
    const std::uint64_t quotient = m_kept / kUnsignedPowersOfTen[below];
    bool up = false;
    if (below == 0) {
      up = m_firstDropped > 5 || (m_firstDropped == 5 && (m_restNonZero || quotient % 2 != 0));
    } else {
      const std::uint64_t remainder = m_kept % kUnsignedPowersOfTen[below];
      const std::uint64_t half = kUnsignedPowersOfTen[below] / 2;
      const bool beyondNonZero = m_length > kMaxInt64Digits && (m_firstDropped != 0 || m_restNonZero);
      up = remainder > half || (remainder == half && (beyondNonZero || quotient % 2 != 0));
    }
    return quotient + (up ? 1 : 0);
  }

 private:
  std::uint64_t m_kept = 0;
  std::int64_t m_length = 0;
  int m_firstDropped = 0;
  bool m_restNonZero = false;
};

// Reads C-locale number text into a count of ten-thousandths, rounding extra
// decimals half to even. The value is rebuilt from its decimal digits alone, so
// "0.1" is exactly 1000 and never the binary neighbour a double would give.
// One pass over the UTF-16 text, with no string made on the way: this reads
// every amount that comes back from a database as text.
std::optional<std::int64_t> parseRaw(QStringView text) {
  const QStringView s = text.trimmed();
  const char16_t* c = s.utf16();
  const qsizetype n = s.size();
  qsizetype i = 0;

  bool negative = false;
  if (i < n && (c[i] == u'+' || c[i] == u'-')) {
    negative = c[i] == u'-';
    ++i;
  }

  // The value is digits * 10^(exponent - fractionDigits).
  Significand digits;
  const qsizetype mantissaStart = i;
  for (; i < n && isAsciiDigit(c[i]); ++i) digits.take(c[i] - u'0');
  bool anyDigit = i > mantissaStart;
  std::int64_t fractionDigits = 0;
  if (i < n && c[i] == u'.') {
    ++i;
    const qsizetype fractionStart = i;
    for (; i < n && isAsciiDigit(c[i]); ++i) digits.take(c[i] - u'0');
    fractionDigits = i - fractionStart;
    anyDigit = anyDigit || fractionDigits > 0;
  }
  if (!anyDigit) return std::nullopt;

  std::int64_t exponent = 0;
  if (i < n && (c[i] == u'e' || c[i] == u'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (c[i] == u'+' || c[i] == u'-')) {
      exponentNegative = c[i] == u'-';
      ++i;
    }
    const qsizetype exponentStart = i;
    for (; i < n && isAsciiDigit(c[i]); ++i) exponent = std::min(exponent * 10 + (c[i] - u'0'), kExponentCap);
    if (i == exponentStart) return std::nullopt;
    if (exponentNegative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  const std::optional<std::uint64_t> magnitude = digits.scaled(exponent - fractionDigits + Money::kDecimals);
  if (!magnitude) return std::nullopt;
  // The most negative count has one more unit than the most positive.
  constexpr auto kMaxMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (*magnitude > kMaxMagnitude + (negative ? 1 : 0)) return std::nullopt;
  return static_cast<std::int64_t>(negative ? std::uint64_t{0} - *magnitude : *magnitude);
}

// The count of ten-thousandths of an ordinary amount read back as a double,
// without going through text: when the scaled value lies within a hundredth of
// a whole count and below 2^43 (ulp at most 2^-9), the shortest decimal that
// reads back as the double is within a few thousandths of that count too, so
// parsing it would round to the same count. Anything else (a fifth decimal
// near a half, or an amount of billions) is left to the text.
bool rawOfOrdinaryDouble(double d, std::int64_t& raw) {
  constexpr double kLimit = 8796093022208.0;  // 2^43
  const double scaled = d * static_cast<double>(Money::kScale);
  if (!(scaled < kLimit && scaled > -kLimit)) return false;
  // The count cut toward zero and the fraction left over are both exact below
  // 2^43, and so is the distance to the next count: the nearest count without
  // a call into the maths library for every amount a grid shows.
  const auto whole = static_cast<std::int64_t>(scaled);
  const double fraction = std::fabs(scaled - static_cast<double>(whole));
  if (fraction < 0.01) {
    raw = whole;
  } else if (1.0 - fraction < 0.01) {
    raw = scaled < 0 ? whole - 1 : whole + 1;
  } else {
    return false;
  }
  return true;
}

// A double that is not an ordinary amount, through its shortest text.
// Kept out of line: the ordinary amount is then given back in registers.
[[gnu::noinline]] std::optional<Money> fromDoubleText(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return Money::parse(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

}  // namespace

Money Money::fromUnits(std::int64_t units) {
  std::int64_t raw = 0;
  if (__builtin_mul_overflow(units, kScale, &raw)) throw MoneyOverflow("Money::fromUnits overflow");
  return Money(raw);
}

std::optional<Money> Money::parse(QStringView text) {
  const auto raw = parseRaw(text);
  if (!raw) return std::nullopt;
  return Money(*raw);
}

std::optional<Money> Money::parseLocale(QStringView text, const QLocale& locale) {
  const QString decimalPoint = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  const QString minus = locale.negativeSign();
  const QString plus = locale.positiveSign();
  const QString zero = locale.zeroDigit();
  // Locales that group with a (no-break) space get typed with whatever space
  // the keyboard gives, so any space counts as a group separator there.
  const bool spaceGroups = group.size() == 1 && group.front().isSpace();
  const bool nativeDigits = zero.size() == 1 && zero.front() != u'0';

  QStringView s = text.trimmed();
  QString plain;
  plain.reserve(s.size());
  if (s.startsWith(u'-') || s.startsWith(u'+')) {
    plain += s.front();
    s = s.sliced(1);
  } else if (!minus.isEmpty() && s.startsWith(minus)) {
    plain += u'-';
    s = s.sliced(minus.size());
  } else if (!plus.isEmpty() && s.startsWith(plus)) {
    s = s.sliced(plus.size());
  }

  // Translate to C-locale text. Group separators are dropped, but only where
  // the locale would put them: a German user typing "1.5" for 1,5 must get
  // an error and not fifteen.
  QList<qsizetype> segments;  // digit counts of the whole part between groups
  qsizetype segmentDigits = 0;
  bool seenDecimal = false;
  qsizetype i = 0;
  while (i < s.size()) {
    const QChar c = s[i];
    const QStringView rest = s.sliced(i);
    if (isAsciiDigit(c.unicode())) {
      plain += c;
    } else if (nativeDigits && c >= zero.front() && c.unicode() <= zero.front().unicode() + 9) {
      plain += QChar(u'0' + (c.unicode() - zero.front().unicode()));
    } else if (!seenDecimal && !decimalPoint.isEmpty() && rest.startsWith(decimalPoint)) {
      if (!segments.isEmpty() && segmentDigits == 0) return std::nullopt;  // "1.,5"
      plain += u'.';
      seenDecimal = true;
      i += decimalPoint.size();
      continue;
    } else if (!seenDecimal && !group.isEmpty() && (rest.startsWith(group) || (spaceGroups && c.isSpace()))) {
      if (segmentDigits == 0) return std::nullopt;  // leading or doubled separator
      segments.append(segmentDigits);
      segmentDigits = 0;
      i += rest.startsWith(group) ? group.size() : 1;
      continue;
    } else {
      return std::nullopt;
    }
    if (!seenDecimal) ++segmentDigits;
    ++i;
  }
  if (!segments.isEmpty()) {
    segments.append(segmentDigits);
    QStringView whole = plain;
    if (whole.startsWith(u'-') || whole.startsWith(u'+')) whole = whole.sliced(1);
    if (const qsizetype point = whole.indexOf(u'.'); point >= 0) whole = whole.first(point);
    if (!groupingMatches(segments, whole, locale)) return std::nullopt;
  }
  // The text built above holds only a sign, ASCII digits and a point.
  return parse(plain);
}

// A double never enters the arithmetic: it is printed as the shortest text
// that reads back as the same double (the decimal it was written from) and
// that text is parsed and rounded to four decimals, so 0.1 + 0.2 arrives as
// 0.3000 and an amount of twelve whole digits read back from an embedded
// database keeps its last decimal.
std::optional<Money> Money::fromDouble(double value) {
  // Infinities and NaN are not ordinary and fall to the text, which refuses them.
  if (std::int64_t raw = 0; rawOfOrdinaryDouble(value, raw)) {
    // Made empty and then filled, the result is written whole rather than its
    // flag alone, which the caller's read of it had to wait for.
    std::optional<Money> amount;
    amount.emplace(fromRaw(raw));
    return amount;
  }
  return fromDoubleText(value);
}

std::optional<Money> Money::fromVariant(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  const QMetaType type = value.metaType();
  if (type == QMetaType::fromType<Money>()) return value.value<Money>();

  auto fromInteger = [](std::int64_t units) -> std::optional<Money> {
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(units, kScale, &raw)) return std::nullopt;
    return Money(raw);
  };
  switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
      return fromInteger(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
      const qulonglong units = value.toULongLong();
      if (units > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return fromInteger(static_cast<std::int64_t>(units));
    }
    case QMetaType::Double:
      return fromDouble(value.toDouble());
    case QMetaType::Float:
      return fromDouble(static_cast<double>(value.toFloat()));
    case QMetaType::QString:
      return parse(value.toString());
    case QMetaType::QByteArray:
      return parse(QString::fromLatin1(value.toByteArray()));
    case QMetaType::Bool:
      return std::nullopt;
    default:
      break;
  }
  // Anything else that has a text form (a driver's own numeric type, say) is
  // read through that text; non-numbers fail in parse().
  if (!value.canConvert<QString>()) return std::nullopt;
  return parse(value.toString());
}

Money Money::rounded(int decimals, Rounding mode) const {
  return Money(narrowOrThrow(roundRaw(m_raw, clampDecimals(decimals), mode), "Money::rounded overflow"));
}

// The general writer of an amount's SQL text, for every statement the program
// builds. The bulk writer of rows (BulkInsert) writes the same text with
// toPlainChars(), since making a QString for each amount of a hundred
// thousand rows is the larger part of its time.
QString Money::toSqlText() const {
  return toPlainText(kDecimals);
}

QString Money::toDisplay(const QLocale& locale, int decimals) const {
  decimals = clampDecimals(decimals);
  const Parts parts = split(m_raw, decimals);
  // The locale groups and shapes the whole part itself, so its own options
  // (such as leaving out group separators) are honoured.
  QString text = locale.toString(parts.whole);
  if (decimals > 0) {
    QString fraction = parts.fraction;
    const QString zero = locale.zeroDigit();
    if (zero.size() == 1 && zero.front() != u'0') {
      for (QChar& c : fraction) c = QChar(zero.front().unicode() + (c.unicode() - u'0'));
    }
    text += locale.decimalPoint() + fraction;
  }
  if (parts.negative) text.prepend(locale.negativeSign());
  return text;
}

QString Money::toPlainText(int decimals) const {
  char text[kPlainTextChars];
  return QString::fromLatin1(text, toPlainChars(text, decimals));
}

namespace {

// The plain text of an amount of `raw` ten-thousandths with `Decimals`
// places, rounded half to even as Money::rounded() does, written into `out`;
// returns its length. The count of places is fixed at compile time, so every
// division is by a constant; a file of a hundred thousand amounts spends
// most of its time here otherwise.
template <int Decimals>
int writePlain(std::int64_t raw, char (&out)[Money::kPlainTextChars]) {
  constexpr std::uint64_t step = kPowersOfTen[Money::kDecimals - Decimals];
  constexpr std::uint64_t scale = kPowersOfTen[Decimals];
  // Rounded on the magnitude: the halves of negative amounts go the same
  // way, and every step fits in 64 bits.
  const std::uint64_t magnitude =
      raw < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  std::uint64_t digits = magnitude / step;
  const std::uint64_t twiceRest = (magnitude % step) * 2;
  if (twiceRest > step || (twiceRest == step && digits % 2 != 0)) ++digits;
  char* p = out;
  // An amount that rounds to zero is printed without a sign (see split()).
  if (raw < 0 && digits != 0) *p++ = '-';
  p = std::to_chars(p, std::end(out), digits / scale).ptr;
  if constexpr (Decimals > 0) {
    *p++ = '.';
    std::uint64_t fraction = digits % scale;
    for (int i = Decimals - 1; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
    p += Decimals;
  }
  return static_cast<int>(p - out);
}

}  // namespace

int Money::toPlainChars(char (&out)[kPlainTextChars], int decimals) const {
  switch (clampDecimals(decimals)) {
    case 0:
      return writePlain<0>(m_raw, out);
    case 1:
      return writePlain<1>(m_raw, out);
    case 2:
      return writePlain<2>(m_raw, out);
    case 3:
      return writePlain<3>(m_raw, out);
    default:
      return writePlain<4>(m_raw, out);
  }
}

void Money::overflow(const char* what) {
  throw MoneyOverflow(what);
}

Money Money::multiplied(Money factor, Rounding mode) const {
  const Wide product = static_cast<Wide>(m_raw) * factor.m_raw;
  return Money(narrowOrThrow(divideRounded(product, kScale, mode), "Money multiplication overflow"));
}

Money Money::divided(Money divisor, Rounding mode) const {
  if (divisor.m_raw == 0) throw MoneyOverflow("Money division by zero");
  const Wide numerator = static_cast<Wide>(m_raw) * kScale;
  return Money(narrowOrThrow(divideRounded(numerator, divisor.m_raw, mode), "Money division overflow"));
}

Money Money::percent(Money rate, Rounding mode) const {
  // amount * rate / 100, with rate also in ten-thousandths: one division by
  // 100 * kScale, so the result is rounded once and not twice.
  const Wide product = static_cast<Wide>(m_raw) * rate.m_raw;
  return Money(narrowOrThrow(divideRounded(product, Wide{100} * kScale, mode), "Money percent overflow"));
}

}  // namespace orsek
