#include "calculation/IznosiIzSati.h"

#include "LinijeObracunaTest.h"
#include "ObracunTestPomoc.h"
#include "foundation/GlavniProzor.h"

#include <QLabel>

#include <memory>

namespace orsek {
namespace {

using test::novac;

const QString kRadnik = QStringLiteral("0001");

class IznosiIzSati : public test::LinijeObracuna {
 protected:
  void SetUp() override {
    LinijeObracuna::SetUp();
    if (HasFatalFailure()) return;
    dodajRadnika(kRadnik);
    m_zaglavlje.gTekucaOsnovica = novac("150");
    m_zaglavlje.gTekuciTopliObrok = novac("90");
    m_zaglavlje.gTekuciFond = 176;
  }

  // Adds the line, computes it and counts the calls of the line calculation.
  bool izracunaj(QVariantMap linija) {
    dodajLiniju(1, kRadnik, linija);
    Recordset rs;
    otvoriLiniju(rs, kRadnik);
    return IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlje, [this](Recordset& r, bool& snimi) {
      ++m_preracunato;
      EXPECT_TRUE(snimi);
      EXPECT_EQ(r.editMode(), EditMode::None) << "the line is saved before it is recalculated";
    });
  }

  Money iznos(const char* kolona) { return LinijeObracuna::iznos(1, kRadnik, kolona); }

  Podesavanja m_podesavanja = test::podrazumevanaPodesavanja();
  ZaglavljeObracuna m_zaglavlje;
  int m_preracunato = 0;
};

TEST_P(IznosiIzSati, AmountsAreTheHourValueTimesHoursTimesFactor) {
  ASSERT_TRUE(izracunaj({{"Fond", 176},
                         {"Osnovica", QVariant::fromValue(novac("1000"))},
                         {"GodisnjiSati", 10},
                         {"PraznikSati", 8},
                         {"BolovanjeDo60Sati", 16},
                         {"VanRadaSati", 16},
                         {"SatiRadNocu", 20},
                         {"SatiPrekovremeni", 5}}));
  // Hours off work count among the other hours, and reduce the start earnings.
  EXPECT_EQ(kolona(1, kRadnik, "RedovanRadSati").toInt(), 126);
  EXPECT_EQ(iznos("RedovanRad"), novac("715.909"));
  EXPECT_EQ(iznos("Godisnji"), novac("56.818"));  // 1000 × 10 / 176 = 56.81818…
  EXPECT_EQ(iznos("Praznik"), novac("45.455"));
  EXPECT_EQ(iznos("BolovanjeDo60"), novac("90.909"));
  EXPECT_EQ(iznos("BrutoTopliObrok"), novac("81.8182"));  // 90 × 160 / 176, not rounded to cents
  // At the default of 100 % the bonuses are nothing.
  EXPECT_EQ(iznos("DodatakRadNocu"), novac("0"));
  EXPECT_EQ(iznos("DodatakPrekovremeni"), novac("0"));
  EXPECT_EQ(iznos("Dodaci"), novac("0"));
  EXPECT_EQ(m_preracunato, 1);
}

TEST_P(IznosiIzSati, PercentageOptionsScaleSickLeaveAndBonuses) {
  m_podesavanja.gProcRadNocu = 150;
  m_podesavanja.gProcBolDo60 = 80;
  m_podesavanja.gProcPrekovr = 80;  // below 100: a negative bonus
  m_podesavanja.gProcPraznik = 200;
  ASSERT_TRUE(izracunaj({{"Fond", 176},
                         {"Osnovica", QVariant::fromValue(novac("1000"))},
                         {"BolovanjeDo60Sati", 16},
                         {"SatiRadNocu", 20},
                         {"SatiPrekovremeni", 10},
                         {"SatiRadPraznik", 8}}));
  EXPECT_EQ(iznos("BolovanjeDo60"), novac("72.727"));
  EXPECT_EQ(iznos("DodatakRadNocu"), novac("56.818"));
  EXPECT_EQ(iznos("DodatakPrekovremeni"), novac("-11.364"));
  EXPECT_EQ(iznos("DodatakPraznik"), novac("45.455"));
  EXPECT_EQ(iznos("Dodaci"), novac("90.909"));
}

TEST_P(IznosiIzSati, WithRadioOvertimeIsPaidOnTheBaseWithoutService) {
  m_podesavanja.gProcPrekovr = 150;
  m_podesavanja.gRadio = true;
  ASSERT_TRUE(izracunaj({{"Fond", 176},
                         {"Osnovica", QVariant::fromValue(novac("1000"))},
                         {"StazIznos", QVariant::fromValue(novac("120"))},
                         {"SatiPrekovremeni", 10},
                         {"GodisnjiSati", 10}}));
  EXPECT_EQ(iznos("DodatakPrekovremeni"), novac("25.000"));  // 880 × 10 / 176 × 0.5
  EXPECT_EQ(iznos("Godisnji"), novac("56.818"));
}

TEST_P(IznosiIzSati, StartEarningsFollowTheLargerFundAndTheEmployeePercentage) {
  struct Case {
    int fond;
    const char* procenat;  // nullptr: the employee has none
    const char* ocekivano;
  };
  // Run header: base 150, start earnings 90, fund 176.
  const Case cases[] = {
      {160, nullptr, "81.8182"},  // a smaller fund is measured by the run's: 90 × 160 / 176
      {184, nullptr, "90"},       // a larger one by its own
      {176, "60", "90"},          // 60 % of the run's base of 150
      {176, "0", "90"},
  };
  int broj = 1;
  for (const Case& c : cases) {
    const QString radnik = QStringLiteral("R%1").arg(broj++);
    dodajRadnika(radnik, {{"StartniOsnovProcenat", c.procenat ? QVariant::fromValue(novac(c.procenat)) : QVariant()}});
    dodajLiniju(1, radnik, {{"Fond", c.fond}, {"Osnovica", QVariant::fromValue(novac("1000"))}});
    Recordset rs;
    otvoriLiniju(rs, radnik);
    ASSERT_TRUE(IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlje, {}));
    EXPECT_EQ(LinijeObracuna::iznos(1, radnik, "BrutoTopliObrok"), novac(c.ocekivano))
        << "fund " << c.fond << ", percentage " << (c.procenat ? c.procenat : "none");
  }
  m_zaglavlje.gTekucaOsnovica = novac("200");
  dodajRadnika(QStringLiteral("R9"), {{"StartniOsnovProcenat", QVariant::fromValue(novac("60"))}});
  dodajLiniju(1, QStringLiteral("R9"), {{"Fond", 176}, {"VanRadaSati", 16}});
  Recordset rs;
  otvoriLiniju(rs, QStringLiteral("R9"));
  ASSERT_TRUE(IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlje, {}));
  EXPECT_EQ(LinijeObracuna::iznos(1, QStringLiteral("R9"), "BrutoTopliObrok"), novac("109.0909"));
}

TEST_P(IznosiIzSati, AbsenceBeyondTheFundGivesNegativeRegularWork) {
  ASSERT_TRUE(izracunaj({{"Fond", 176},
                         {"Osnovica", QVariant::fromValue(novac("1000"))},
                         {"GodisnjiSati", 100},
                         {"BolovanjeOd60Sati", 100}}));
  EXPECT_EQ(kolona(1, kRadnik, "RedovanRadSati").toInt(), -24);
  EXPECT_EQ(iznos("RedovanRad"), novac("-136.364"));
}

TEST_P(IznosiIzSati, FundOfZeroOnlyClearsRegularHoursAndSaysSo) {
  auto panel = std::make_unique<QLabel>();
  gStatusPanel = panel.get();
  EXPECT_FALSE(izracunaj({{"Fond", 0},
                          {"Osnovica", QVariant::fromValue(novac("1000"))},
                          {"RedovanRadSati", 150},
                          {"RedovanRad", QVariant::fromValue(novac("500"))},
                          {"GodisnjiSati", 10}}));
  gStatusPanel.clear();
  EXPECT_EQ(panel->text(), QStringLiteral("Sati se ne mogu unositi ako je mesecni fond 0"));
  EXPECT_EQ(kolona(1, kRadnik, "RedovanRadSati").toInt(), 0);
  EXPECT_EQ(iznos("RedovanRad"), novac("500"));
  EXPECT_TRUE(kolona(1, kRadnik, "Godisnji").isNull());
  EXPECT_EQ(m_preracunato, 0);
}

TEST_P(IznosiIzSati, HoursBeyondSixteenBitsChangeNothing) {
  dodajLiniju(1, kRadnik,
              {{"Fond", 176},
               {"Osnovica", QVariant::fromValue(novac("1000"))},
               {"GodisnjiSati", 30000},
               {"PraznikSati", 30000}});
  Recordset rs;
  otvoriLiniju(rs, kRadnik);
  EXPECT_FALSE(IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlje, {}));
  EXPECT_EQ(rs.editMode(), EditMode::None) << "no half-computed edit is left pending";
  EXPECT_TRUE(rs.isNull(u"BrutoTopliObrok"));
  EXPECT_TRUE(kolona(1, kRadnik, "RedovanRadSati").isNull());
}

ORSEK_ON_EVERY_DATABASE(IznosiIzSati);

}  // namespace
}  // namespace orsek
