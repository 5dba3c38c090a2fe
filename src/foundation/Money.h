#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <stdexcept>

class QLocale;

namespace orsek {

/// Thrown when an amount leaves the range of a 64-bit count of ten-thousandths,
/// or on division by zero. Money never wraps silently.
class MoneyOverflow : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

/// How a value exactly half-way between two neighbours is rounded.
enum class Rounding {
  HalfEven,          ///< to the even neighbour (banker's rounding): 2.345 -> 2.34, 2.355 -> 2.36
  HalfAwayFromZero,  ///< commercial rounding: 2.345 -> 2.35, -2.345 -> -2.35
};

/// A fixed-point amount with four decimals: a signed 64-bit count of
/// ten-thousandths. Used for every amount, rate, percentage and coefficient;
/// no amount ever passes through floating point.
class Money {
 public:
  static constexpr int kDecimals = 4;
  static constexpr std::int64_t kScale = 10000;

  constexpr Money() = default;

  /// The amount whose count of ten-thousandths is `raw`.
  static constexpr Money fromRaw(std::int64_t raw) { return Money(raw); }
  /// A whole number of units; throws MoneyOverflow when it does not fit.
  static Money fromUnits(std::int64_t units);

  /// Parses SQL/C-locale text: optional sign, digits, optional '.' and digits,
  /// optional exponent ("1.5E-3", as database drivers print some values).
  /// Surrounding blanks are ignored. More than four decimals are rounded half
  /// to even. Returns nullopt for text that is not a number or does not fit.
  static std::optional<Money> parse(QStringView text);
  /// Parses text typed in the given locale's form (group separators allowed,
  /// that locale's decimal separator). nullopt when it is not a number.
  static std::optional<Money> parseLocale(QStringView text, const QLocale& locale);
  /// Reads a value from a database or a settings store: integers, text in the
  /// C locale (what drivers give under high precision), Money itself, and
  /// doubles (rounded to four decimals through their shortest exact text).
  /// nullopt for null, empty or non-numeric values.
  static std::optional<Money> fromVariant(const QVariant& value);
  /// A double as fromVariant() reads one: rounded to four decimals through
  /// its shortest exact text. nullopt for infinities, NaN and what does not fit.
  static std::optional<Money> fromDouble(double value);

  constexpr std::int64_t raw() const { return m_raw; }
  constexpr bool isZero() const { return m_raw == 0; }
  constexpr bool isNegative() const { return m_raw < 0; }
  /// The whole units, cut toward zero.
  constexpr std::int64_t wholeUnits() const { return m_raw / kScale; }

  /// Rounds to `decimals` places (0 to 4).
  Money rounded(int decimals, Rounding mode = Rounding::HalfEven) const;

  /// SQL number text: "-1234.5000" (always four decimals, a point, no grouping).
  QString toSqlText() const;
  /// Text for display in the given locale with `decimals` places (rounded half
  /// to even) and group separators.
  QString toDisplay(const QLocale& locale, int decimals = 2) const;
  /// Plain text with the given number of decimals and a point ("1234.50").
  QString toPlainText(int decimals = 2) const;
  /// Room for the longest plain text (a sign, fifteen whole digits, the point
  /// and four decimals) and then some.
  static constexpr int kPlainTextChars = 32;
  /// The text of toPlainText() written into `out` without making a string,
  /// for writers of many amounts (files, bulk statements, where a string for
  /// each amount would cost most of the time); returns its length.
  int toPlainChars(char (&out)[kPlainTextChars], int decimals = 2) const;

  /// A QVariant holding this amount as SQL text, for binding to a statement.
  QVariant toSqlValue() const { return toSqlText(); }

  // The operators every sum of a payslip goes through are inline: a call per
  // addition would cost more than the addition and its overflow check.
  Money operator-() const {
    std::int64_t raw = 0;
    if (__builtin_sub_overflow(std::int64_t{0}, m_raw, &raw)) overflow("Money negation overflow");
    return Money(raw);
  }
  Money& operator+=(Money other) {
    if (__builtin_add_overflow(m_raw, other.m_raw, &m_raw)) overflow("Money addition overflow");
    return *this;
  }
  Money& operator-=(Money other) {
    if (__builtin_sub_overflow(m_raw, other.m_raw, &m_raw)) overflow("Money subtraction overflow");
    return *this;
  }
  friend Money operator+(Money a, Money b) { return a += b; }
  friend Money operator-(Money a, Money b) { return a -= b; }

  /// Amount times an integer count; throws on overflow.
  Money operator*(std::int64_t factor) const {
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(m_raw, factor, &raw)) overflow("Money multiplication overflow");
    return Money(raw);
  }
  /// Product of two four-decimal values (an amount and a rate or coefficient),
  /// rounded back to four decimals.
  Money multiplied(Money factor, Rounding mode = Rounding::HalfEven) const;
  /// Quotient rounded to four decimals; throws MoneyOverflow on division by
  /// zero or when the result does not fit.
  Money divided(Money divisor, Rounding mode = Rounding::HalfEven) const;
  /// Amount times percent / 100, rounded to four decimals.
  Money percent(Money rate, Rounding mode = Rounding::HalfEven) const;

  friend constexpr auto operator<=>(Money, Money) = default;

 private:
  constexpr explicit Money(std::int64_t raw) : m_raw(raw) {}
  /// Throws MoneyOverflow; out of line so the inline operators stay small.
  [[noreturn, gnu::cold, gnu::noinline]] static void overflow(const char* what);
  std::int64_t m_raw = 0;
};

}  // namespace orsek

Q_DECLARE_METATYPE(orsek::Money)
