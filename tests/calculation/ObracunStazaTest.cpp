/*
 * Checks the length-of-service allowance of a run line: counted years, percentage and amount. The
 * helper inserts a line, opens it as a recordset, lets the calculation write into it and reads the
 * three columns back, so storage is tested along with the arithmetic. Years come from the
 * employment up to the end of the period plus earlier service, the percentage follows from the
 * years, and the amount is the share already contained in the base.
 */
#include "calculation/ObracunStaza.h"

#include "LinijeObracunaTest.h"
#include "ObracunTestPomoc.h"
#include "calculation/RadniStaz.h"

#include <QDate>

namespace orsek {
namespace {

using test::novac;

const QDate kKraj(2024, 10, 31);

class ObracunStaza : public test::LinijeObracuna {
 protected:
  // Adds a line of employee `radnik`, sets its allowance and reads it back.
  struct Rezultat {
    int godine;
    Money procenat;
    Money iznos;
  };
  // Lines stay in the table for the whole test and are looked up by employee, so each call within
  // one test needs its own radnik. The map is taken by value because a missing Fond is filled in
  // here.
  Rezultat obracunaj(const QString& radnik, QVariantMap linija, const QDate& pocetak, RanijiStaz raniji = {}) {
    if (!linija.contains(QStringLiteral("Fond"))) linija.insert(QStringLiteral("Fond"), 184);
    dodajLiniju(1, radnik, linija);
    Recordset rs;
    otvoriLiniju(rs, radnik);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(ObracunajStaz(rs, pocetak, kKraj, raniji, m_stope, m_podesavanja, m_tekuci));
    return {kolona(1, radnik, "StazGodina").toInt(), iznos(1, radnik, "StazProcenat"), iznos(1, radnik, "StazIznos")};
  }

  Podesavanja m_podesavanja = test::podrazumevanaPodesavanja();
  Stope m_stope = test::stopeOktobar2024(m_podesavanja);
  TekuciObracun m_tekuci = test::obracun("2024", "10");
};

QVariant iznosV(const char* tekst) {
  return QVariant::fromValue(novac(tekst));
}

// The meal allowance leaves the base first: 1200 − 200 = 1000.
TEST_P(ObracunStaza, AStartedYearCountsAndTheAllowanceIsContainedInTheGross) {
  // 9 years 3 months count as 10 years: 5 %, of which 1000 × 5 / 105 is the allowance.
  const Rezultat r = obracunaj(QStringLiteral("A"),
                               {{"Koeficijent", iznosV("2")},
                                {"Bruto", iznosV("1200")},
                                {"Neto", iznosV("1000")},
                                {"BrutoTopliObrok", iznosV("200")}},
                               QDate(2015, 8, 1));
  EXPECT_EQ(r.godine, 10);
  EXPECT_EQ(r.procenat, novac("5"));
  EXPECT_EQ(r.iznos, novac("47.62"));
}

// Three days beyond exactly ten years start the eleventh. With started years switched off, 9 years
// 11 months remain 9, and 9 × 0.5 = 4.5 %.
TEST_P(ObracunStaza, EarlierServiceDaysStartAYear) {
  const QDate desetGodina(2014, 11, 1);  // exactly 10 years to the end of October 2024
  EXPECT_EQ(obracunaj(QStringLiteral("A"), {{"Bruto", iznosV("1000")}}, desetGodina).procenat, novac("5"));
  EXPECT_EQ(obracunaj(QStringLiteral("B"), {{"Bruto", iznosV("1000")}}, desetGodina, {0, 0, 3}).godine, 11);
  m_podesavanja.gZapocetaGodina = false;
  const Rezultat r = obracunaj(QStringLiteral("C"), {{"Bruto", iznosV("1000")}}, QDate(2014, 12, 1));
  EXPECT_EQ(r.godine, 9);  // 9 years 11 months
  EXPECT_EQ(r.procenat, novac("4.5"));
}

// A year adds 0.5 up to the 10th, 0.75 from the 11th to the 20th and 1 from the 21st: 5 + 10 ×
// 0.75 = 12.5, then 13.5.
TEST_P(ObracunStaza, ScaleAtItsJoints) {
  m_podesavanja.gZapocetaGodina = false;
  struct Case {
    int godine;
    const char* procenat;
  };
  const Case cases[] = {{0, "0"}, {1, "0.5"}, {10, "5"}, {11, "5.75"}, {20, "12.5"}, {21, "13.5"}, {30, "22.5"}};
  // A start on the day after the end counts nothing: the earlier service is all.
  const QDate nista = kKraj.addDays(1);
  for (const Case& c : cases) {
    const QString radnik = QStringLiteral("G%1").arg(c.godine);
    const Rezultat r =
        obracunaj(radnik, {{"Bruto", iznosV("1000")}}, nista, {static_cast<std::int16_t>(c.godine), 0, 0});
    EXPECT_EQ(r.godine, c.godine);
    EXPECT_EQ(r.procenat, novac(c.procenat)) << c.godine << " years";
  }
  EXPECT_EQ(iznos(1, QStringLiteral("G0"), "StazIznos"), novac("0"));
}

TEST_P(ObracunStaza, AnEmploymentAfterTheEndCountsNoYears) {
  const Rezultat r = obracunaj(QStringLiteral("A"), {{"Bruto", iznosV("1000")}}, QDate(2024, 12, 15));
  EXPECT_EQ(r.godine, 0);
  EXPECT_EQ(r.procenat, novac("0"));
  EXPECT_EQ(r.iznos, novac("0"));
}

// Coefficient 1 with a stored gross takes the net unconverted, giving 38.10. A gross of 0 is
// replaced by the converted net: 915.53 × 5 / 105 = 43.60. In the remaining cases the stored gross
// counts: 1200 × 5 / 105 = 57.14.
TEST_P(ObracunStaza, GrossBaseByCoefficient) {
  struct Case {
    const char* radnik;
    QVariant koeficijent;
    const char* bruto;
    const char* iznos;
  };
  // 10 years: 5 %; net 800 converts to a gross of 915.53.
  const Case cases[] = {
      {"K1", iznosV("1"), "915.53", "38.10"},  // the net stands for the gross: 800 × 5 / 105
      {"K1B0", iznosV("1"), "0", "43.60"},     // the gross of the net
      {"K0", iznosV("0"), "0", "43.60"},      {"K2", iznosV("2"), "1200", "57.14"},   // the gross itself
      {"K2B0", iznosV("2"), "0", "43.60"},    {"PRAZ", QVariant(), "1200", "57.14"},  // no coefficient: as any other
  };
  for (const Case& c : cases) {
    const Rezultat r = obracunaj(QString::fromLatin1(c.radnik),
                                 {{"Koeficijent", c.koeficijent}, {"Neto", iznosV("800")}, {"Bruto", iznosV(c.bruto)}},
                                 QDate(2014, 11, 1));
    EXPECT_EQ(r.iznos, novac(c.iznos)) << c.radnik;
  }
}

// The old 99 and 7 must be overwritten with zeros, although there is service since 1990.
TEST_P(ObracunStaza, FundOfZeroGivesNoAllowance) {
  const Rezultat r = obracunaj(QStringLiteral("A"),
                               {{"Fond", 0}, {"Bruto", iznosV("1000")}, {"StazIznos", iznosV("99")}, {"StazGodina", 7}},
                               QDate(1990, 1, 1));
  EXPECT_EQ(r.godine, 0);
  EXPECT_EQ(r.procenat, novac("0"));
  EXPECT_EQ(r.iznos, novac("0"));
}

// The 24 years since 2000 on top of 32767 exceed a 16-bit number. The exception must leave no edit
// open on the recordset, and the stored 7 shows that the row is untouched.
TEST_P(ObracunStaza, ServiceBeyondSixteenBitsFailsWithNothingWritten) {
  dodajLiniju(1, QStringLiteral("A"), {{"Fond", 184}, {"Bruto", iznosV("1000")}, {"StazGodina", 7}});
  Recordset rs;
  otvoriLiniju(rs, QStringLiteral("A"));
  EXPECT_THROW(ObracunajStaz(rs, QDate(2000, 1, 1), kKraj, {32767, 0, 0}, m_stope, m_podesavanja, m_tekuci),
               PrekoracenjeStaza);
  EXPECT_EQ(rs.editMode(), EditMode::None);
  EXPECT_EQ(kolona(1, QStringLiteral("A"), "StazGodina").toInt(), 7);
}

ORSEK_ON_EVERY_DATABASE(ObracunStaza);

}  // namespace
}  // namespace orsek
