#include "foundation/FormatPrograma.h"

#include <QTime>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace orsek {
namespace {

// The two digits of every number below a hundred, one after the other: a
// pair of digits is copied at once rather than worked out digit by digit.
constexpr auto kParoviCifara = [] {
  std::array<char16_t, 200> parovi{};
  for (int i = 0; i < 100; ++i) {
    parovi[static_cast<size_t>(2 * i)] = static_cast<char16_t>(u'0' + i / 10);
    parovi[static_cast<size_t>(2 * i + 1)] = static_cast<char16_t>(u'0' + i % 10);
  }
  return parovi;
}();

// The two digits of `vrednost` (below a hundred) at `cilj`.
void dveCifre(char16_t* cilj, std::uint32_t vrednost) {
  std::memcpy(cilj, &kParoviCifara[2 * vrednost], 2 * sizeof(char16_t));
}

// The three digits of `grupa` (below a thousand) at `cilj`.
void triCifre(char16_t* cilj, std::uint32_t grupa) {
  cilj[0] = static_cast<char16_t>(u'0' + grupa / 100);
  dveCifre(cilj + 1, grupa % 100);
}

// Writes the digits of `vrednost` backwards from `kraj`, with a group mark
// between thousands when asked; returns the new start.
// Three digits at a time: the wide number is divided once for every three,
// and the digits of a group come from a small number in pairs.
char16_t* ceoDeoUnazad(char16_t* kraj, std::uint64_t vrednost, bool grupisi) {
  while (vrednost >= 1000) {
    const auto grupa = static_cast<std::uint32_t>(vrednost % 1000);
    vrednost /= 1000;
    kraj -= 3;
    triCifre(kraj, grupa);
    if (grupisi) *--kraj = FormatPrograma::kGrupaHiljada;
  }
  const auto vodece = static_cast<std::uint32_t>(vrednost);
  if (vodece >= 100) {
    kraj -= 3;
    triCifre(kraj, vodece);
  } else if (vodece >= 10) {
    kraj -= 2;
    dveCifre(kraj, vodece);
  } else {
    *--kraj = static_cast<char16_t>(u'0' + vodece);
  }
  return kraj;
}

// `vrednost` rounded half to even to a multiple of `korak` (a power of ten
// up to the amount's scale); rounding up never leaves the unsigned range, as
// the magnitude of an amount is at most 2^63.
std::uint64_t zaokruzenNaParnu(std::uint64_t vrednost, std::uint64_t korak) {
  const std::uint64_t ostatak = vrednost % korak;
  const std::uint64_t dole = vrednost - ostatak;
  if (ostatak * 2 < korak) return dole;
  if (ostatak * 2 > korak || (dole / korak) % 2 != 0) return dole + korak;
  return dole;
}

// The magnitude of an amount's count of ten-thousandths, in the unsigned
// range whatever the amount.
std::uint64_t velicina(std::int64_t raw) {
  return raw < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
}

// Room for the text of any amount: a minus, the fifteen whole digits of the
// largest with their four group marks, the comma and four decimals.
using MestoIznosa = char16_t[32];

// The text of an amount already rounded to `decimala` places, from the
// magnitude of its count of ten-thousandths, written backwards from `kraj`;
// returns where it begins. Every division is by a fixed power of ten, which
// the compiler turns into a multiplication: the grid writes this for every
// amount it shows.
char16_t* iznosUnazad(char16_t* kraj, std::uint64_t apsolutan, bool minus, int decimala, bool grupisi) {
  const auto skala = static_cast<std::uint64_t>(Money::kScale);
  char16_t* pocetak = kraj;
  if (decimala > 0) {
    // The first `decimala` of the four decimals, in pairs where they come
    // in pairs.
    const auto ostatak = static_cast<std::uint32_t>(apsolutan % skala);
    pocetak -= decimala;
    switch (decimala) {
      case 1:
        *pocetak = static_cast<char16_t>(u'0' + ostatak / 1000);
        break;
      case 2:
        dveCifre(pocetak, ostatak / 100);
        break;
      case 3:
        triCifre(pocetak, ostatak / 10);
        break;
      default:
        dveCifre(pocetak, ostatak / 100);
        dveCifre(pocetak + 2, ostatak % 100);
        break;
    }
    *--pocetak = FormatPrograma::kDecimalniZarez;
  }
  pocetak = ceoDeoUnazad(pocetak, apsolutan / skala, grupisi);
  if (minus) *--pocetak = u'-';
  return pocetak;
}

// The count of decimal digits of `vrednost` (none for zero), from its count
// of bits and one comparison: a loop dividing by ten took a dependent
// multiplication for every digit of every amount the grid shows.
int cifaraBroja(std::uint64_t vrednost) {
  static constexpr auto kStepeni = [] {
    std::array<std::uint64_t, 20> stepeni{};
    std::uint64_t stepen = 1;
    for (std::uint64_t& s : stepeni) {
      s = stepen;
      stepen *= 10;
    }
    return stepeni;
  }();
  // bit_width * log10(2), never more than one short of the digits.
  const int procena = static_cast<int>((std::bit_width(vrednost) * 1233) >> 12);
  return procena + (vrednost >= kStepeni[static_cast<size_t>(procena)] ? 1 : 0);
}

// How many characters iznosUnazad() writes.
qsizetype duzinaIznosa(std::uint64_t apsolutan, bool minus, int decimala, bool grupisi) {
  const qsizetype cifara = std::max(1, cifaraBroja(apsolutan / static_cast<std::uint64_t>(Money::kScale)));
  return (minus ? 1 : 0) + cifara + (grupisi ? (cifara - 1) / 3 : 0) + (decimala > 0 ? decimala + 1 : 0);
}

QStringView tekstIznosa(std::uint64_t apsolutan, bool minus, int decimala, bool grupisi, MestoIznosa& mesto) {
  char16_t* kraj = mesto + std::size(mesto);
  const char16_t* pocetak = iznosUnazad(kraj, apsolutan, minus, decimala, grupisi);
  return QStringView(pocetak, kraj - pocetak);
}

// A whole number in `mesto`, optionally grouped by thousands.
QStringView tekstBroja(std::int64_t vrednost, bool grupisi, MestoIznosa& mesto) {
  char16_t* kraj = mesto + std::size(mesto);
  char16_t* pocetak = ceoDeoUnazad(kraj, velicina(vrednost), grupisi);
  if (vrednost < 0) *--pocetak = u'-';
  return QStringView(pocetak, kraj - pocetak);
}

// iznosSaDecimalama()'s decimals: two only where the last two are zeros,
// so neither form rounds.
int decimalaSaDecimalama(std::uint64_t apsolutan) {
  return apsolutan % 100 == 0 ? 2 : Money::kDecimals;
}

QStringView tekstSaDecimalama(Money vrednost, MestoIznosa& mesto) {
  const std::uint64_t apsolutan = velicina(vrednost.raw());
  return tekstIznosa(apsolutan, vrednost.raw() < 0, decimalaSaDecimalama(apsolutan), true, mesto);
}

}  // namespace

namespace {

// What the text of an amount shown to `decimala` places is made of: its
// magnitude rounded, its sign and its decimals. Both writers of iznos() take
// it from here.
struct ZaokruzenIznos {
  std::uint64_t apsolutan;
  bool minus;
  int decimala;
};

ZaokruzenIznos zaokruzen(Money vrednost, int decimala) {
  // An amount has no more decimals than it keeps, and its text no more room.
  decimala = std::clamp(decimala, 0, Money::kDecimals);
  // Rounded on the magnitude, which fits the unsigned range whatever the
  // amount: no wide arithmetic per cell, and the largest amounts print too.
  const std::int64_t raw = vrednost.raw();
  std::uint64_t apsolutan = velicina(raw);
  std::uint64_t korak = 1;
  for (int i = decimala; i < Money::kDecimals; ++i) korak *= 10;
  if (korak > 1) apsolutan = zaokruzenNaParnu(apsolutan, korak);
  // An amount that rounds to zero has no minus: "-0,00" would read as a debt.
  return {apsolutan, raw < 0 && apsolutan != 0, decimala};
}

// Writes an amount already rounded straight into `tekst`, its length known
// first: resize() keeps the memory when the text is not shared and large
// enough.
void upisiIznos(std::uint64_t apsolutan, bool minus, int decimala, bool grupisi, QString& tekst) {
  tekst.resize(duzinaIznosa(apsolutan, minus, decimala, grupisi));
  iznosUnazad(reinterpret_cast<char16_t*>(tekst.data()) + tekst.size(), apsolutan, minus, decimala, grupisi);
}

// The decimals iznosBezNula() shows: those up to the last that is not zero.
// A count of ten-thousandths divisible by 10^k reads the same rounded to
// 4 - k places, and no fewer.
int decimalaBezNula(Money vrednost) {
  const std::uint64_t decimale = velicina(vrednost.raw()) % static_cast<std::uint64_t>(Money::kScale);
  if (decimale == 0) return 0;
  int decimala = Money::kDecimals;
  for (std::uint64_t d = decimale; d % 10 == 0; d /= 10) --decimala;
  return decimala;
}

}  // namespace

QString FormatPrograma::iznos(Money vrednost, int decimala, bool grupisi) {
  const ZaokruzenIznos z = zaokruzen(vrednost, decimala);
  MestoIznosa mesto;
  return tekstIznosa(z.apsolutan, z.minus, z.decimala, grupisi, mesto).toString();
}

void FormatPrograma::iznos(Money vrednost, int decimala, bool grupisi, QString& tekst) {
  const ZaokruzenIznos z = zaokruzen(vrednost, decimala);
  upisiIznos(z.apsolutan, z.minus, z.decimala, grupisi, tekst);
}

QString FormatPrograma::iznosSaDecimalama(Money vrednost) {
  MestoIznosa mesto;
  return tekstSaDecimalama(vrednost, mesto).toString();
}

void FormatPrograma::iznosSaDecimalama(Money vrednost, QString& tekst) {
  const std::uint64_t apsolutan = velicina(vrednost.raw());
  upisiIznos(apsolutan, vrednost.raw() < 0, decimalaSaDecimalama(apsolutan), true, tekst);
}

QString FormatPrograma::iznosBezNula(Money vrednost) {
  return iznos(vrednost, decimalaBezNula(vrednost), false);
}

void FormatPrograma::iznosBezNula(Money vrednost, QString& tekst) {
  iznos(vrednost, decimalaBezNula(vrednost), false, tekst);
}

QString FormatPrograma::broj(std::int64_t vrednost, bool grupisi) {
  MestoIznosa mesto;
  return tekstBroja(vrednost, grupisi, mesto).toString();
}

void FormatPrograma::broj(std::int64_t vrednost, QString& tekst) {
  MestoIznosa mesto;
  const QStringView broj = tekstBroja(vrednost, false, mesto);
  // resize() keeps the memory when the text is not shared and large enough.
  tekst.resize(broj.size());
  std::copy(broj.begin(), broj.end(), tekst.begin());
}

QString FormatPrograma::broj(double vrednost, int decimala) {
  QString tekst = QString::number(vrednost, 'f', std::clamp(decimala, 0, 6));
  tekst.replace(u'.', QChar(kDecimalniZarez));
  return tekst;
}

QString FormatPrograma::datum(QDate dan) {
  QString tekst;
  datum(dan, tekst);
  return tekst;
}

void FormatPrograma::datum(QDate dan, QString& tekst) {
  if (!dan.isValid()) {
    tekst = QString();
    return;
  }
  // The day, month and year worked out of the day's number once, not once each.
  int godina = 0;
  int mesec = 0;
  int danUMesecu = 0;
  dan.getDate(&godina, &mesec, &danUMesecu);
  if (godina < 1 || godina > 9999) {
    tekst = dan.toString(QStringLiteral("dd.MM.yyyy"));
    return;
  }
  // resize() keeps the memory when the text is not shared and large enough.
  tekst.resize(10);
  auto* znaci = reinterpret_cast<char16_t*>(tekst.data());
  dveCifre(znaci, static_cast<std::uint32_t>(danUMesecu));
  znaci[2] = u'.';
  dveCifre(znaci + 3, static_cast<std::uint32_t>(mesec));
  znaci[5] = u'.';
  dveCifre(znaci + 6, static_cast<std::uint32_t>(godina / 100));
  dveCifre(znaci + 8, static_cast<std::uint32_t>(godina % 100));
}

QString FormatPrograma::datumVreme(const QDateTime& trenutak) {
  if (!trenutak.isValid()) return {};
  const QTime vreme = trenutak.time();
  if (vreme == QTime(0, 0)) return datum(trenutak.date());
  char16_t znaci[6] = {u' ', 0, 0, u':', 0, 0};
  dveCifre(znaci + 1, static_cast<std::uint32_t>(vreme.hour()));
  dveCifre(znaci + 4, static_cast<std::uint32_t>(vreme.minute()));
  return datum(trenutak.date()) + QString(reinterpret_cast<const QChar*>(znaci), 6);
}

QString FormatPrograma::daNe(bool vrednost) {
  return vrednost ? QStringLiteral("Da") : QStringLiteral("Ne");
}

QString FormatPrograma::tekst(const QVariant& vrednost) {
  if (!vrednost.isValid() || vrednost.isNull()) return {};
  switch (vrednost.metaType().id()) {
    case QMetaType::Bool:
      return daNe(vrednost.toBool());
    case QMetaType::QDate:
      return datum(vrednost.toDate());
    case QMetaType::QDateTime:
      return datumVreme(vrednost.toDateTime());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
      return broj(vrednost.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      if (const auto m = Money::fromVariant(vrednost)) return iznosSaDecimalama(*m);
      break;
    default:
      if (vrednost.metaType() == QMetaType::fromType<Money>()) return iznosSaDecimalama(vrednost.value<Money>());
      break;
  }
  return vrednost.toString();
}

std::optional<Money> FormatPrograma::procitajIznos(QStringView tekst) {
  const QStringView s = tekst.trimmed();
  if (s.isEmpty()) return std::nullopt;
  if (auto m = Money::parseLocale(s, lokal())) return m;
  // A point alone, once and not followed by exactly three digits, can only be
  // a decimal point ("1471.05"); "1.471" stays the grouped thousand above.
  if (!s.contains(kDecimalniZarez) && s.count(u'.') == 1 && s.size() - s.indexOf(u'.') - 1 != 3) return Money::parse(s);
  return std::nullopt;
}

std::optional<QDate> FormatPrograma::procitajDatum(QStringView tekst) {
  QString s = tekst.trimmed().toString();
  if (s.endsWith(u'.')) s.chop(1);
  for (const QString& oblik : {QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
    const QDate d = QDate::fromString(s, oblik);
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

const QLocale& FormatPrograma::lokal() {
  static const QLocale lokal = [] {
    QLocale l(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro);
    return l;
  }();
  return lokal;
}

}  // namespace orsek
