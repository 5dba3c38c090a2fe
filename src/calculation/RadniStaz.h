#pragma once

#include <QDate>

#include <cstdint>
#include <stdexcept>

namespace orsek {

/// Thrown when a length-of-service value leaves the range of its 16-bit
/// fields. The service arithmetic never wraps around silently.
class PrekoracenjeStaza : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

/// A length of service as years, months and days, each a signed 16-bit
/// number. A new value is 0 years, 0 months, 0 days. The fields are stored as
/// given: only `Add` carries days into months and months into years.
class RadniStazModel {
 public:
  /// Sets the three fields.
  void Init(std::int16_t mYears, std::int16_t mMonth, std::int16_t mDays);
  /// Adds a span, then carries 30 days or more into one month and 12 months
  /// or more into one year (each carry once). Throws PrekoracenjeStaza when a
  /// field leaves the 16-bit range.
  void Add(std::int16_t mYears, std::int16_t mMonth, std::int16_t mDays);

  std::int16_t Years() const { return m_years; }
  void setYears(std::int16_t vData) { m_years = vData; }
  std::int16_t Month() const { return m_month; }
  void setMonth(std::int16_t vData) { m_month = vData; }
  std::int16_t Days() const { return m_days; }
  void setDays(std::int16_t vData) { m_days = vData; }

  /// Years × 12 + months, plus one month for 16 days or more. Throws
  /// PrekoracenjeStaza beyond the 16-bit range.
  std::int16_t TotalMonths() const;
  /// TotalMonths / 12 rounded to 2 decimals.
  double TotalYears() const;
  /// The whole years of TotalMonths (rounded toward minus infinity).
  double YearsStaz() const;

 private:
  std::int16_t m_years = 0;
  std::int16_t m_month = 0;
  std::int16_t m_days = 0;
};

/// The days of a month (1 to 12) of a year; February has 29 days in a leap
/// year of the Gregorian calendar (2100 is not one). Any month number other
/// than the eleven long and short months counts as February.
std::int16_t DanaUMesecu(std::int16_t mesec, std::int16_t godina);

/// The service from `pocetak` to `kraj`, both days counted, as the
/// length-of-service allowance counts it: 30 or 31 counted days make a month,
/// a borrowed month has the length of the start's month. An end before the
/// start gives a negative span (callers that need none clamp it). An invalid
/// date gives 0 years, 0 months, 0 days. Throws PrekoracenjeStaza when the
/// years do not fit 16 bits.
RadniStazModel RadniStazIzmedjuDatuma(const QDate& pocetak, const QDate& kraj);

/// The service from `pocetak` to `kraj` in whole calendar months and left-over
/// days, as the annual pension-insurance form counts it: a span of exactly
/// twelve whole months is 12 months (the form's full year); a longer one
/// carries its whole years into Years. The result never has negative fields,
/// months above 12 or days above 30: an end before the start, or an invalid
/// date, gives 0 years, 0 months, 0 days. Throws PrekoracenjeStaza when the
/// months between the dates do not fit 16 bits.
RadniStazModel RadniStazIzmedjuDatuma2(const QDate& pocetak, const QDate& kraj);

}  // namespace orsek
