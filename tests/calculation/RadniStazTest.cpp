/*
 * Checks how a length of service is added, totalled and worked out from two dates. Staz mirrors
 * the years, months and days of a RadniStazModel in a form that can be compared and printed;
 * model() builds the object under test and izModela() reads it back. The two date functions count
 * differently: RadniStazIzmedjuDatuma borrows days and months and may give negative years, while
 * RadniStazIzmedjuDatuma2 counts whole calendar months plus left-over days and gives zero when the
 * end comes before the start.
 */
#include "calculation/RadniStaz.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orsek {
namespace {

struct Staz {
  int godine;
  int meseci;
  int dani;
  friend bool operator==(const Staz&, const Staz&) = default;
  // GoogleTest finds this through argument-dependent lookup and uses it in failure messages;
  // without it the struct would be printed as raw bytes.
  friend void PrintTo(const Staz& s, std::ostream* os) { *os << s.godine << "y " << s.meseci << "m " << s.dani << "d"; }
};

Staz izModela(const RadniStazModel& m) {
  return {m.Years(), m.Month(), m.Days()};
}

// The casts wrap silently, so arguments must lie within -32768 to 32767 to reach the model
// unchanged.
RadniStazModel model(int godine, int meseci, int dani) {
  RadniStazModel m;
  m.Init(static_cast<std::int16_t>(godine), static_cast<std::int16_t>(meseci), static_cast<std::int16_t>(dani));
  return m;
}

// Thirty days carry one month, then twelve months carry one year. Negative sums are not borrowed:
// 3 months 10 days plus -5 months -20 days stays at -2 months -10 days.
TEST(RadniStazModel, AddCarriesDaysAndMonthsOnce) {
  struct Case {
    Staz pocetni;
    Staz dodat;
    Staz ocekivan;
  };
  const Case cases[] = {
      {{5, 11, 20}, {2, 1, 15}, {8, 1, 5}},  // 35 days carry a month, 13 months a year
      {{0, 0, 25}, {0, 0, 10}, {0, 1, 5}},      {{0, 0, 30}, {0, 0, 30}, {0, 1, 30}},  // the carry is made once
      {{1, 11, 29}, {0, 0, 1}, {2, 0, 0}},  // a day carry that makes 12 months carries on
      {{0, 3, 10}, {0, -5, -20}, {0, -2, -10}},
  };
  for (const Case& c : cases) {
    RadniStazModel m = model(c.pocetni.godine, c.pocetni.meseci, c.pocetni.dani);
    m.Add(static_cast<std::int16_t>(c.dodat.godine), static_cast<std::int16_t>(c.dodat.meseci),
          static_cast<std::int16_t>(c.dodat.dani));
    EXPECT_EQ(izModela(m), c.ocekivan) << "from " << testing::PrintToString(c.pocetni);
  }
}

TEST(RadniStazModel, TotalsRoundSixteenDaysUpToAMonth) {
  struct Case {
    Staz staz;
    int totalMonths;
    double totalYears;
    double yearsStaz;
  };
  // 8 years 1 month is 97 months and the 16 days make it 98; 98 / 12 = 8.1667 is given as 8.17,
  // and the whole years are 8. In the last row -12 + 11 = -1 month is -0.08 years, which
  // truncation would turn into 0 whole years instead of -1.
  const Case cases[] = {
      {{8, 1, 16}, 98, 8.17, 8}, {{8, 1, 15}, 97, 8.08, 8},    {{9, 11, 16}, 120, 10.0, 10},
      {{0, 0, 0}, 0, 0.0, 0},    {{-1, 11, 1}, -1, -0.08, -1},  // whole years round toward minus infinity
  };
  for (const Case& c : cases) {
    const RadniStazModel m = model(c.staz.godine, c.staz.meseci, c.staz.dani);
    EXPECT_EQ(m.TotalMonths(), c.totalMonths) << testing::PrintToString(c.staz);
    EXPECT_DOUBLE_EQ(m.TotalYears(), c.totalYears) << testing::PrintToString(c.staz);
    EXPECT_DOUBLE_EQ(m.YearsStaz(), c.yearsStaz) << testing::PrintToString(c.staz);
  }
}

TEST(RadniStazModel, ArithmeticBeyondSixteenBitsFailsInsteadOfWrapping) {
  constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();
  RadniStazModel godine = model(kMax, 0, 0);
  EXPECT_THROW(godine.Add(1, 0, 0), PrekoracenjeStaza);
  RadniStazModel meseci = model(kMax, 11, 29);
  EXPECT_THROW(meseci.Add(0, 0, 1), PrekoracenjeStaza);  // the carry overflows the years
  // 3000 × 12 = 36000 is above the 16-bit limit of 32767, while 2730 × 12 = 32760 below still
  // fits.
  EXPECT_THROW(model(3000, 0, 0).TotalMonths(), PrekoracenjeStaza);
  EXPECT_EQ(model(2730, 0, 0).TotalMonths(), 32760);
}

TEST(DanaUMesecu, FollowsTheGregorianCalendar) {
  struct Case {
    int mesec;
    int godina;
    int dana;
  };
  const Case cases[] = {
      {2, 2024, 29}, {2, 2023, 28}, {2, 2100, 28},  {2, 2000, 29},
      {1, 2023, 31}, {4, 2023, 30}, {12, 2023, 31}, {11, 2023, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DanaUMesecu(static_cast<std::int16_t>(c.mesec), static_cast<std::int16_t>(c.godina)), c.dana)
        << c.mesec << "/" << c.godina;
  }
}

struct Raspon {
  QDate pocetak;
  QDate kraj;
  Staz ocekivan;
};

// Leaves out the expected span, which EXPECT_EQ prints itself and the loop over a whole year does
// not have.
void PrintTo(const Raspon& r, std::ostream* os) {
  *os << r.pocetak.toString(Qt::ISODate).toStdString() << " .. " << r.kraj.toString(Qt::ISODate).toStdString();
}

// From 20 March 2015 to 10 May 2024, counting both ends gives 10 - 20 + 1 = -9 days; the 31 days
// of March make that 22, and the borrowed month leaves 5 - 3 - 1 = 1. An invalid date gives zero.
TEST(RadniStazIzmedjuDatuma, CountsBothDaysAndBorrowsTheStartMonth) {
  const Raspon cases[] = {
      {QDate(2020, 1, 1), QDate(2020, 12, 31), {1, 0, 0}},
      {QDate(2015, 3, 15), QDate(2015, 4, 14), {0, 1, 0}},
      {QDate(2024, 3, 1), QDate(2024, 3, 30), {0, 1, 0}},  // 30 counted days make a month
      {QDate(2015, 3, 16), QDate(2024, 1, 31), {8, 10, 16}},
      {QDate(2015, 3, 20), QDate(2024, 5, 10), {9, 1, 22}},   // borrows the 31 days of March
      {QDate(2024, 6, 10), QDate(2024, 5, 10), {-1, 11, 1}},  // an end before the start
      {QDate(2024, 2, 10), QDate(2024, 2, 10), {0, 0, 1}},
      {QDate(), QDate(2024, 2, 10), {0, 0, 0}},
  };
  for (const Raspon& c : cases) {
    EXPECT_EQ(izModela(RadniStazIzmedjuDatuma(c.pocetak, c.kraj)), c.ocekivan) << testing::PrintToString(c);
  }
}

// Once a span leaves a month begun after its first day, the start day is not counted: 15 March to
// 20 October has 16 days of March, six whole months and 20 days of October. The 36 days make one
// more month and 6 days.
TEST(RadniStazIzmedjuDatuma2, CountsWholeCalendarMonthsAndLeftOverDays) {
  const Raspon cases[] = {
      {QDate(2024, 1, 1), QDate(2024, 12, 31), {0, 12, 0}},
      {QDate(2024, 1, 1), QDate(2024, 6, 30), {0, 6, 0}},
      {QDate(2024, 3, 1), QDate(2024, 10, 31), {0, 8, 0}},
      {QDate(2024, 3, 15), QDate(2024, 12, 31), {0, 9, 16}},
      {QDate(2024, 3, 10), QDate(2024, 12, 31), {0, 9, 21}},
      {QDate(2024, 3, 15), QDate(2024, 10, 20), {0, 7, 6}},
      {QDate(2023, 2, 15), QDate(2023, 12, 31), {0, 10, 13}},
      {QDate(2024, 3, 10), QDate(2024, 3, 31), {0, 0, 22}},
      {QDate(2024, 3, 10), QDate(2024, 3, 20), {0, 0, 11}},
      {QDate(2023, 2, 9), QDate(2023, 3, 9), {0, 1, 0}},  // 19 + 9 days fill February
      {QDate(2024, 12, 1), QDate(2024, 11, 30), {0, 0, 0}},
  };
  for (const Raspon& c : cases) {
    EXPECT_EQ(izModela(RadniStazIzmedjuDatuma2(c.pocetak, c.kraj)), c.ocekivan) << testing::PrintToString(c);
  }
}

// Periods for which the plain month count gave spans that cannot be: a month
// too few, negative years or months, or twelve months for less than a year.
TEST(RadniStazIzmedjuDatuma2, GivesNoImpossibleSpan) {
  // Exactly twelve months stay as 12 months, but with days over they become a year: 10 March 2023
  // to 20 March 2024 is 11 whole months and 21 + 20 = 41 days, so 12 months and 11 days.
  const Raspon cases[] = {
      {QDate(2024, 1, 1), QDate(2024, 5, 20), {0, 4, 20}},     // was 3 months 20 days
      {QDate(2024, 3, 5), QDate(2024, 3, 20), {0, 0, 16}},     // was -1 year 12 months 6 days
      {QDate(2024, 3, 1), QDate(2024, 3, 30), {0, 1, 0}},      // 30 days in one month
      {QDate(2024, 1, 15), QDate(2024, 12, 31), {0, 11, 16}},  // was 12 months
      {QDate(2024, 12, 15), QDate(2024, 3, 10), {0, 0, 0}},    // start after end: was -1 year 2 months 26 days
      {QDate(2023, 3, 10), QDate(2024, 3, 20), {1, 0, 11}},    // across a year: years no longer counted twice
      {QDate(2023, 3, 15), QDate(2024, 3, 14), {0, 12, 0}},
  };
  for (const Raspon& c : cases) {
    EXPECT_EQ(izModela(RadniStazIzmedjuDatuma2(c.pocetak, c.kraj)), c.ocekivan) << testing::PrintToString(c);
  }

  // Every pair of dates of a leap year, as the pension form passes them.
  int losih = 0;
  for (QDate p(2024, 1, 1); p.year() == 2024; p = p.addDays(1)) {
    // Starts at 1 January and not at p, so ends before the start are covered too.
    for (QDate k(2024, 1, 1); k.year() == 2024; k = k.addDays(1)) {
      const RadniStazModel s = RadniStazIzmedjuDatuma2(p, k);
      // Within one year no full year can be reported, and twelve months leave no room for further
      // days.
      const bool moguc = s.Years() == 0 && s.Month() >= 0 && s.Month() <= 12 && s.Days() >= 0 && s.Days() < 31 &&
                         (s.Month() < 12 || s.Days() == 0);
      // Only the first five bad pairs are printed, but losih counts them all for the check after
      // the loops.
      if (!moguc && ++losih <= 5) {
        ADD_FAILURE() << testing::PrintToString(Raspon{p, k, {}}) << " gives " << testing::PrintToString(izModela(s));
      }
    }
  }
  EXPECT_EQ(losih, 0);
}

}  // namespace
}  // namespace orsek
