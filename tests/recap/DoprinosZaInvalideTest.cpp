/*
 * Checks with one table how the disabled persons' contribution follows from headcount, period and
 * an average gross of 766: the rate, the base and the amount.
 */
#include "recap/DoprinosZaInvalide.h"

#include <gtest/gtest.h>

namespace orsek {
namespace {

TEST(DoprinosZaInvalide, BandsByHeadcountAndMonthOnTheAverageGross) {
  struct Slucaj {
    int zaposleni;
    const char* godina;
    const char* mesec;
    int stopa;
    const char* osnovica;
    const char* iznos;
  };
  // From a certain headcount the base is the average gross times a twentieth of the staff,
  // rounded: 51 / 20 = 2.55 gives 3, so 3 times 766 is 2298, and 20 % of that is 459.60. This
  // starts at 51 people from September 2011 and at 50 before; under that the base is a single 766.
  const Slucaj slucajevi[] = {
      // From September 2011.
      {10, "2024", "03", 0, "766", "0"},
      {11, "2024", "03", 5, "766", "38.30"},
      {19, "2011", "09", 5, "766", "38.30"},
      {20, "2024", "03", 20, "766", "153.20"},
      {50, "2024", "03", 20, "766", "153.20"},
      {51, "2024", "03", 20, "2298", "459.60"},  // 2.55 gives 3
      {90, "2024", "03", 20, "3830", "766.00"},  // 4.5 gives 5: halves up
      {0, "", "", 1, "766", "7.66"},             // no run yet: the older bands
      // Up to August 2011.
      {4, "2011", "07", 1, "766", "7.66"},
      {4, "2011", "08", 1, "766", "7.66"},
      {5, "2010", "12", 5, "766", "38.30"},
      {49, "2010", "12", 20, "766", "153.20"},
      {50, "2011", "07", 20, "1532", "306.40"},  // 2.5 gives 2: halves to even
      {70, "2011", "07", 20, "3064", "612.80"},
      {90, "2011", "07", 20, "3064", "612.80"},
      {4, "2011", "09", 0, "766", "0"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(testing::Message() << s.zaposleni << " " << s.godina << "/" << s.mesec);
    const DoprinosInvalida d = DoprinosZaInvalide(s.zaposleni, QString::fromLatin1(s.godina),
                                                  QString::fromLatin1(s.mesec), Money::fromUnits(766));
    EXPECT_EQ(d.stopa, s.stopa);
    EXPECT_EQ(d.osnovica, *Money::parse(QString::fromLatin1(s.osnovica)));
    EXPECT_EQ(d.iznos, *Money::parse(QString::fromLatin1(s.iznos)));
  }
}

}  // namespace
}  // namespace orsek
