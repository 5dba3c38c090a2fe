/*
 * Checks the conversion between net and gross pay under two regimes: the three-band tax scale of a
 * 2024 run and the 2021 rates with a crisis tax above a threshold. Both fixtures build a rate set
 * from the options, and the tests hand it to the conversion functions with those options and the
 * current run. Where a test alters a rate or an option, it recalculates the factors afterwards,
 * because the conversions work from the stored factors.
 */
#include "calculation/NetoBruto.h"

#include "ObracunTestPomoc.h"

#include <gtest/gtest.h>

namespace orsek {
namespace {

using test::novac;

struct Konverzija {
  const char* iznos;
  const char* prethodno;
  const char* rezultat;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Konverzija; otherwise a failed case would print as raw bytes.
void PrintTo(const Konverzija& k, std::ostream* os) {
  *os << k.iznos << " on top of " << k.prethodno;
}

class NetoBrutoSkala : public ::testing::Test {
 protected:
  // Has to be declared before m_stope, whose initializer reads it.
  Podesavanja m_podesavanja = test::podrazumevanaPodesavanja();
  Stope m_stope = test::stopeOktobar2024(m_podesavanja);
  TekuciObracun m_tekuci = test::obracun("2024", "10");
};

TEST_F(NetoBrutoSkala, FactorsStartEachBandAtTheRoundedNetOfTheBandBelow) {
  const Koeficijenti& k = m_stope.koeficijenti;
  EXPECT_EQ(k.gKoeficijent0, novac("0.895"));
  EXPECT_EQ(k.gKoeficijent1, novac("0.895"));
  EXPECT_EQ(k.gKoeficijent2, novac("0.805"));
  EXPECT_EQ(k.gKoeficijent3, novac("0.745"));
  EXPECT_EQ(k.gNetoGranica1, novac("626.50"));
  EXPECT_EQ(k.gNetoGranica2, novac("626.50"));
  EXPECT_EQ(k.gNetoGranica3, novac("868.00"));
  EXPECT_EQ(k.gNetoKonstanta1, novac("0"));
  // The constants make the bands meet at their limits: 700 × 0.805 + 63 = 626.50, and 1000 × 0.745
  // + 123 = 868.00.
  EXPECT_EQ(k.gNetoKonstanta2, novac("63"));
  EXPECT_EQ(k.gNetoKonstanta3, novac("123"));

  // Computed for a given rate, the second gross limit is the tax-free part again.
  IzracunajKoeficijenteZaStopu(m_stope, novac("10.5"));
  EXPECT_EQ(k.gBrutoGranica2, novac("700"));
  EXPECT_EQ(k.gKoeficijent2, novac("0.805"));
  EXPECT_EQ(k.gNetoGranica3, novac("868.00"));
}

// Above a limit the band's constant comes off before dividing: (800 − 63) / 0.805 = 915.53. For
// 100 on top of 700 the difference is rounded once, 915.528 − 791.304 = 124.22; rounding both
// grosses first would give 124.23.
TEST_F(NetoBrutoSkala, NetoUBrutoByTheNetLimits) {
  const Konverzija cases[] = {
      {"500", "0", "558.66"},
      {"626.50", "0", "700.00"},
      {"626.51", "0", "700.01"},
      {"800", "0", "915.53"},
      {"868", "0", "1000.00"},
      {"1000", "0", "1177.18"},
      {"100", "700", "124.22"},  // the gross of the sum less the
                                 // gross of the earlier net
      {"0", "700", "0"},
  };
  for (const Konverzija& c : cases) {
    EXPECT_EQ(NetoUBruto(m_stope, m_podesavanja, m_tekuci, novac(c.iznos), novac(c.prethodno)), novac(c.rezultat))
        << testing::PrintToString(c);
    EXPECT_EQ(NetoUBruto2(m_stope, m_podesavanja, m_tekuci, novac(c.iznos), novac(c.prethodno)), novac(c.rezultat))
        << testing::PrintToString(c);
  }
}

TEST_F(NetoBrutoSkala, BrutoUNetoByTheGrossLimits) {
  const Konverzija cases[] = {
      {"600", "0", "537.00"},   {"700", "0", "626.50"},   {"915.53", "0", "800.00"}, {"1000", "0", "868.00"},
      {"2000", "0", "1613.00"}, {"200", "800", "161.00"}, {"0", "0", "0"},
  };
  for (const Konverzija& c : cases) {
    EXPECT_EQ(BrutoUNeto(m_stope, m_podesavanja, m_tekuci, novac(c.iznos), novac(c.prethodno)), novac(c.rezultat))
        << testing::PrintToString(c);
  }
}

TEST_F(NetoBrutoSkala, RatesOfAHundredPercentGiveZeroInsteadOfDividingByZero) {
  // Contributions of 100 % leave a first factor of 1 − 1 = 0. The first net limit is then 700 × 0
  // = 0 as well, so the negative nets fall below it.
  IzracunajKoeficijenteZaStopu(m_stope, novac("100"));
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent0, novac("0"));
  EXPECT_EQ(NetoUBruto(m_stope, m_podesavanja, m_tekuci, novac("-10")), novac("0"));
  EXPECT_EQ(NetoUBruto(m_stope, m_podesavanja, m_tekuci, novac("-10"), novac("5")), novac("0"));

  // Until 2021 every amount below the crisis threshold goes through k1 = 0.
  const TekuciObracun tekuci2021 = test::obracun("2021", "05");
  Stope stope = test::stope2021(m_podesavanja);
  stope.gPorezStopa2 = novac("0");
  IzracunajKoeficijenteZaStopu(stope, novac("91"));
  EXPECT_EQ(stope.koeficijenti.gKoeficijent1, novac("0"));
  EXPECT_EQ(NetoUBruto(stope, m_podesavanja, tekuci2021, novac("500")), novac("0"));
  EXPECT_EQ(BrutoUNeto(stope, m_podesavanja, tekuci2021, novac("500")), novac("0"));
}

class NetoBrutoKrizni : public ::testing::Test {
 protected:
  Podesavanja m_podesavanja = test::podrazumevanaPodesavanja();
  Stope m_stope = test::stope2021(m_podesavanja);
  TekuciObracun m_tekuci = test::obracun("2021", "12");
};

TEST_F(NetoBrutoKrizni, FactorsCarryTheCrisisTaxInTheSecondBand) {
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent1, novac("0.67"));
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent2, novac("0.61"));
  // For a given rate the income tax stays out of the second factor: 1 − 0.24 − 0.06 = 0.70.
  IzracunajKoeficijenteZaStopu(m_stope, novac("24"));
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent2, novac("0.70"));

  // Without a crisis threshold the second band has the second rate alone.
  Podesavanja bezPraga = m_podesavanja;
  bezPraga.gOsnovicaBrutoKrizni = Money();
  IzracunajKoeficijente(m_stope, bezPraga);
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent2, novac("0.70"));
}

// The second band starts from a gross of 766.01, whose net 513.2267 rounds to 513.23. A net of
// 513.23 is still divided by 0.67, while 513.24 gives 766.01 + 0.01 / 0.61 = 766.0264.
TEST_F(NetoBrutoKrizni, NetoUBrutoAroundTheThreshold) {
  const Konverzija cases[] = {
      {"500", "0", "746.2687"}, {"513.23", "0", "766.0149"}, {"513.24", "0", "766.0264"},
      {"600", "0", "908.2559"}, {"100", "500", "161.9872"},  // the gross of the sum less that of 500
      {"100", "0", "149.2537"},
  };
  for (const Konverzija& c : cases) {
    EXPECT_EQ(NetoUBruto(m_stope, m_podesavanja, m_tekuci, novac(c.iznos), novac(c.prethodno)), novac(c.rezultat))
        << testing::PrintToString(c);
  }
}

// Above the threshold the same joint is used: 1000 gives 513.23 + 233.99 × 0.61 = 655.96.
TEST_F(NetoBrutoKrizni, BrutoUNetoAroundTheThreshold) {
  const Konverzija cases[] = {
      {"766", "0", "513.22"},  {"766.01", "0", "513.23"}, {"908.2559", "0", "600.00"},
      {"1000", "0", "655.96"}, {"100", "800", "594.96"},  // above: the net of the sum
      {"100", "500", "67.00"},                            // below: the net of the amount alone
  };
  for (const Konverzija& c : cases) {
    EXPECT_EQ(BrutoUNeto(m_stope, m_podesavanja, m_tekuci, novac(c.iznos), novac(c.prethodno)), novac(c.rezultat))
        << testing::PrintToString(c);
  }
}

TEST_F(NetoBrutoKrizni, WithoutCrisisTaxOnlyTheFirstFactorApplies) {
  m_stope.gPorezStopa2 = Money();
  // The threshold of 766 stays set but has no effect: 600 / 0.67 = 895.5224, whereas a calculation
  // through the joint at 766.01 would end at 895.5175.
  IzracunajKoeficijente(m_stope, m_podesavanja);
  EXPECT_EQ(NetoUBruto(m_stope, m_podesavanja, m_tekuci, novac("600")), novac("895.5224"));
  EXPECT_EQ(BrutoUNeto(m_stope, m_podesavanja, m_tekuci, novac("1000")), novac("670.00"));
}

}  // namespace
}  // namespace orsek
