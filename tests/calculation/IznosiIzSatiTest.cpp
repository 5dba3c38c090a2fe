/*
 * Checks how the hours on a payroll line become money: the base is split over the fund by hours,
 * start earnings come from the run header, and bonuses follow the percentage options. The fixture
 * holds the options and header a test may change, stores a line, opens it in a Recordset, hands
 * both to IzracunajIznoseIzSati and then compares the line's columns with worked amounts. Refusals
 * are checked as well: the step must return false and leave no edit pending. Two groups of tests
 * need no database and call the hour limit message and the cent-exact split directly.
 */
#include "calculation/IznosiIzSati.h"

#include "LinijeObracunaTest.h"
#include "ObracunTestPomoc.h"
#include "dialogs/GlavniProzor.h"

#include <QLabel>

#include <memory>

namespace orsek {
namespace {

using test::novac;

const QString kRadnik = QStringLiteral("0001");

// Tests change m_podesavanja or m_zaglavlje before computing, because both are handed over at the
// moment of the call. GoogleTest builds a new fixture for each test, so such changes and the call
// counter do not carry over.
class IznosiIzSati : public test::LinijeObracuna {
 protected:
  void SetUp() override {
    LinijeObracuna::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // employee would be added to a half-prepared database.
    if (HasFatalFailure()) return;
    dodajRadnika(kRadnik);
    // The expected start earnings rest on these three values: 90 for a full fund of 176 hours, and
    // 150 as the base from which an employee's own percentage is taken.
    m_zaglavlje.gTekucaOsnovica = novac("150");
    m_zaglavlje.gTekuciTopliObrok = novac("90");
    m_zaglavlje.gTekuciFond = 176;
  }

  // Adds the line, computes it and counts the calls of the line calculation.
  bool izracunaj(QVariantMap linija) {
    dodajLiniju(1, kRadnik, linija);
    Recordset rs;
    otvoriLiniju(rs, kRadnik);
    // The callback stands in for the full line calculation. It must find its save flag already
    // true and no edit open, which shows that the amounts were written before it was called.
    return IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlje, [this](Recordset& r, bool& snimi) {
      ++m_preracunato;
      EXPECT_TRUE(snimi);
      EXPECT_EQ(r.editMode(), EditMode::None) << "the line is saved before it is recalculated";
    });
  }

  // This overload hides the three-argument one of the base class, so tests that read another
  // employee's line have to write LinijeObracuna::iznos in full.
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
  // 1000 × 126 / 176 = 715.909…, where 126 is the fund of 176 less 10 leave, 8 holiday, 16 sick
  // and 16 off-work hours. The 20 night and 5 overtime hours are not subtracted.
  EXPECT_EQ(iznos("RedovanRad"), novac("715.91"));
  EXPECT_EQ(iznos("Godisnji"), novac("56.82"));  // 1000 × 10 / 176 = 56.81818…, in cents
  EXPECT_EQ(iznos("Praznik"), novac("45.45"));
  EXPECT_EQ(iznos("BolovanjeDo60"), novac("90.91"));
  // Only the hours off work shorten start earnings: 176 − 16 = 160. Leave, holiday and sick hours
  // leave them whole.
  EXPECT_EQ(iznos("BrutoTopliObrok"), novac("81.82"));  // 90 × 160 / 176, in cents
  // At the default of 100 % the bonuses are nothing.
  EXPECT_EQ(iznos("DodatakRadNocu"), novac("0"));
  EXPECT_EQ(iznos("DodatakPrekovremeni"), novac("0"));
  EXPECT_EQ(iznos("Dodaci"), novac("0"));
  EXPECT_EQ(m_preracunato, 1);
}

TEST_P(IznosiIzSati, PercentageOptionsScaleSickLeaveAndBonuses) {
  // Sick leave is paid at the whole percentage, while a bonus pays only the difference from 100,
  // since the hours themselves are already paid as regular work.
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
  // 1000 × 16 / 176 × 0.80 = 72.727…
  EXPECT_EQ(iznos("BolovanjeDo60"), novac("72.73"));
  // 1000 × 20 / 176 × 0.50 = 56.818…; the overtime below gets 1000 × 10 / 176 × −0.20 = −11.363…
  EXPECT_EQ(iznos("DodatakRadNocu"), novac("56.82"));
  EXPECT_EQ(iznos("DodatakPrekovremeni"), novac("-11.36"));
  EXPECT_EQ(iznos("DodatakPraznik"), novac("45.45"));
  // The negative overtime bonus lowers the total: 56.82 − 11.36 + 45.45 = 90.91.
  EXPECT_EQ(iznos("Dodaci"), novac("90.91"));
}

TEST_P(IznosiIzSati, WithRadioOvertimeIsPaidOnTheBaseWithoutService) {
  m_podesavanja.gProcPrekovr = 150;
  m_podesavanja.gRadio = true;
  ASSERT_TRUE(izracunaj({{"Fond", 176},
                         {"Osnovica", QVariant::fromValue(novac("1000"))},
                         {"StazIznos", QVariant::fromValue(novac("120"))},
                         {"SatiPrekovremeni", 10},
                         {"GodisnjiSati", 10}}));
  // The service amount is taken off the base first: 1000 − 120 = 880.
  EXPECT_EQ(iznos("DodatakPrekovremeni"), novac("25"));  // 880 × 10 / 176 × 0.5
  // Annual leave still uses the full base of 1000; on 880 it would come to 50.00.
  EXPECT_EQ(iznos("Godisnji"), novac("56.82"));
}

TEST_P(IznosiIzSati, StartEarningsFollowTheRunsFundAndTheEmployeePercentage) {
  struct Case {
    int fond;
    const char* procenat;  // nullptr: the employee has none
    const char* ocekivano;
  };
  // Run header: base 150, start earnings 90, fund 176.
  const Case cases[] = {
      {160, nullptr, "81.82"},  // a smaller fund is measured by the run's: 90 × 160 / 176
      {184, nullptr, "94.09"},  // a larger one (a longer week) by the run's too: 90 × 184 / 176
      {176, "60", "90"},        // 60 % of the run's base of 150
      {176, "0", "90"},
  };
  int broj = 1;
  for (const Case& c : cases) {
    // Each case gets its own employee, R1 to R4, so that neither the percentage nor the line of
    // one case meets another's.
    const QString radnik = QStringLiteral("R%1").arg(broj++);
    dodajRadnika(radnik, {{"StartniOsnovProcenat", c.procenat ? QVariant::fromValue(novac(c.procenat)) : QVariant()}});
    dodajLiniju(1, radnik, {{"Fond", c.fond}, {"Osnovica", QVariant::fromValue(novac("1000"))}});
    Recordset rs;
    otvoriLiniju(rs, radnik);
    ASSERT_TRUE(IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlje, {}));
    EXPECT_EQ(LinijeObracuna::iznos(1, radnik, "BrutoTopliObrok"), novac(c.ocekivano))
        << "fund " << c.fond << ", percentage " << (c.procenat ? c.procenat : "none");
  }
  // With a base of 150, 60 % happens to equal the header's 90, so the two sources can't be told
  // apart. A base of 200 separates them: 60 % is 120, and with 16 hours off work 120 × 160 / 176 =
  // 109.09.
  m_zaglavlje.gTekucaOsnovica = novac("200");
  dodajRadnika(QStringLiteral("R9"), {{"StartniOsnovProcenat", QVariant::fromValue(novac("60"))}});
  dodajLiniju(1, QStringLiteral("R9"), {{"Fond", 176}, {"VanRadaSati", 16}});
  Recordset rs;
  otvoriLiniju(rs, QStringLiteral("R9"));
  ASSERT_TRUE(IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlje, {}));
  EXPECT_EQ(LinijeObracuna::iznos(1, QStringLiteral("R9"), "BrutoTopliObrok"), novac("109.09"));
}

// A part-time fund keeps its fraction of an hour, and so do the regular
// hours worked out of it; the amounts are the base split to the cent.
TEST_P(IznosiIzSati, HoursKeepTheirFractions) {
  ASSERT_TRUE(izracunaj({{"Fond", QVariant::fromValue(novac("35.2"))},
                         {"Osnovica", QVariant::fromValue(novac("900"))},
                         {"PraznikSati", QVariant::fromValue(novac("1.6"))}}));
  // 35.2 − 1.6 = 33.6; rounding either the fund or the holiday to whole hours would change this
  // and the amounts below.
  EXPECT_EQ(iznos("RedovanRadSati"), novac("33.6"));
  EXPECT_EQ(iznos("RedovanRad"), novac("859.09"));  // 900 × 33.6 / 35.2 = 859.0909…
  EXPECT_EQ(iznos("Praznik"), novac("40.91"));
  EXPECT_EQ(iznos("RedovanRad") + iznos("Praznik"), novac("900"));
  EXPECT_EQ(iznos("BrutoTopliObrok"), novac("18"));  // 90 × 35.2 / 176
}

// Leave and absence fill the fund at most: regular work never goes below 0
// hours, while overtime and the premium hours are paid on top of the fund.
TEST_P(IznosiIzSati, AbsenceAndLeaveBeyondTheFundAreRefusedAndChangeNothing) {
  // Exactly at the limit: 100 + 60 + 16 = 176 uses up the fund and is still accepted. Counting the
  // 40 overtime or 200 night hours as well would make it a refusal.
  ASSERT_TRUE(izracunaj({{"Fond", 176},
                         {"Osnovica", QVariant::fromValue(novac("1000"))},
                         {"GodisnjiSati", 100},
                         {"BolovanjeOd60Sati", 60},
                         {"VanRadaSati", 16},
                         {"SatiPrekovremeni", 40},
                         {"SatiRadNocu", 200}}));
  EXPECT_EQ(kolona(1, kRadnik, "RedovanRadSati").toInt(), 0);
  EXPECT_EQ(iznos("RedovanRad"), novac("0"));

  // This line starts with its regular hours and pay filled in, so the checks after the refusal can
  // tell untouched values from recomputed ones.
  dodajLiniju(1, QStringLiteral("0002"),
              {{"Fond", 176},
               {"Osnovica", QVariant::fromValue(novac("1000"))},
               {"RedovanRadSati", 176},
               {"RedovanRad", QVariant::fromValue(novac("1000"))},
               {"GodisnjiSati", 1000}});
  Recordset rs;
  otvoriLiniju(rs, QStringLiteral("0002"));
  EXPECT_FALSE(SatiPrekoFonda(rs).isEmpty());
  EXPECT_FALSE(IzracunajIznoseIzSati(rs, m_podesavanja, m_zaglavlje, {}));
  // A refused step must not leave the record in edit mode, or a later save could write part of the
  // computation.
  EXPECT_EQ(rs.editMode(), EditMode::None);
  EXPECT_EQ(kolona(1, QStringLiteral("0002"), "RedovanRadSati").toInt(), 176);
  EXPECT_EQ(LinijeObracuna::iznos(1, QStringLiteral("0002"), "RedovanRad"), novac("1000"));
}

TEST(SatiPrekoFonda, OnlyHoursBeyondAFundAreRefused) {
  struct Slucaj {
    const char* sati;
    const char* fond;
    bool odbijeno;
  };
  // The limit itself is allowed, with fractions too, and half an hour more is refused. A fund of 0
  // gives no message here, because the calculation handles that case on its own, with a status
  // text.
  for (const Slucaj& s : {Slucaj{"176", "176", false}, Slucaj{"176.5", "176", true}, Slucaj{"1000", "176", true},
                          Slucaj{"36.8", "36.8", false}, Slucaj{"10", "0", false}}) {
    const QString poruka = PorukaSatiPrekoFonda(novac(s.sati), novac(s.fond));
    EXPECT_EQ(!poruka.isEmpty(), s.odbijeno) << s.sati << " of " << s.fond;
  }
  EXPECT_EQ(PorukaSatiPrekoFonda(novac("1000"), novac("176")),
            QStringLiteral("Sati odsustva, godišnjeg odmora, praznika, bolovanja i porodiljskog odsustva zajedno "
                           "(1000) su veći od fonda sati linije (176); redovan rad bi imao manje od 0 sati. Sati "
                           "nisu upisani."));
}

TEST_P(IznosiIzSati, FundOfZeroOnlyClearsRegularHoursAndSaysSo) {
  auto panel = std::make_unique<QLabel>();
  // The status text goes to a global panel, so the test puts its own label there and detaches it
  // before the label is destroyed at the end of the scope.
  gStatusPanel = panel.get();
  EXPECT_FALSE(izracunaj({{"Fond", 0},
                          {"Osnovica", QVariant::fromValue(novac("1000"))},
                          {"RedovanRadSati", 150},
                          {"RedovanRad", QVariant::fromValue(novac("500"))},
                          {"GodisnjiSati", 10}}));
  gStatusPanel.clear();
  EXPECT_EQ(panel->text(), QStringLiteral("Sati se ne mogu unositi ako je mesecni fond 0"));
  // A fund of 0 returns false yet still writes one thing: regular hours go from 150 to 0. The old
  // pay of 500 stays, leave gets no amount and the line calculation is not called.
  EXPECT_EQ(kolona(1, kRadnik, "RedovanRadSati").toInt(), 0);
  EXPECT_EQ(iznos("RedovanRad"), novac("500"));
  EXPECT_TRUE(kolona(1, kRadnik, "Godisnji").isNull());
  EXPECT_EQ(m_preracunato, 0);
}

TEST_P(IznosiIzSati, HoursBeyondSixteenBitsChangeNothing) {
  // Each value fits a signed 16-bit integer, whose maximum is 32767, but their sum of 60000 does
  // not. The sum must lead to a refusal, not wrap round to a small or negative number that passes
  // the limit.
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

// Each part is rounded to cents and the cents the rounding gained or lost go
// to the largest part, so that the parts add up to the whole rounded once.
TEST(IznosiPoSatima, PartsAreWholeCentsAndAddUpToTheirWhole) {
  // Two steps are checked together: rounding each part, then moving the difference from the
  // rounded whole onto the largest part.
  struct Slucaj {
    const char* opis;
    const char* osnova;
    std::vector<const char*> sati;
    const char* fond;
    std::vector<const char*> ocekivano;
  };
  // In the second case 954.555 and 45.455 both round up, giving 954.56 + 45.46 = 1000.02 against a
  // whole of 1000.01, so the larger part drops to 954.55. In the third, the hours cover only 160
  // of 176, so the whole is 909.09 and not the base.
  const Slucaj slucajevi[] = {
      {"thirds: the cent lost goes to the first of equal parts",
       "1000",
       {"1", "1", "1"},
       "3",
       {"333.34", "333.33", "333.33"}},
      {"both halves round up: the cent too many comes off the largest",
       "1000.01",
       {"168", "8"},
       "176",
       {"954.55", "45.46"}},
      {"each part rounded to the nearest cent already adds up",
       "1000",
       {"126", "10", "8", "16"},
       "176",
       {"715.91", "56.82", "45.45", "90.91"}},
      {"no regular work: the largest part takes the cent",
       "100",
       {"0", "1", "1", "1"},
       "3",
       {"0", "33.34", "33.33", "33.33"}},
      {"a fund of 0 pays nothing", "1000", {"168", "8"}, "0", {"0", "0"}},
  };
  for (const Slucaj& s : slucajevi) {
    std::vector<DeoPoSatima> delovi;
    for (const char* sati : s.sati) delovi.push_back({novac(s.osnova), novac(sati)});
    const std::vector<Money> iznosi = IznosiPoSatima(delovi, novac(s.fond));
    // The sizes must match before the loop, which indexes the expected amounts by the position of
    // the result.
    ASSERT_EQ(iznosi.size(), s.ocekivano.size()) << s.opis;
    for (size_t i = 0; i < iznosi.size(); ++i) EXPECT_EQ(iznosi[i], novac(s.ocekivano[i])) << s.opis << ", part " << i;
  }
}

}  // namespace
}  // namespace orsek
