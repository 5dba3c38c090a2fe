// The OPD1 and OPD1-N rows of a pay-out month as closing a run and the form
// window build them: headcount, gross, tax, contributions, surtax and levy,
// the question of a month with several runs, the frozen row of a closed run,
// the previous pay-out, the authorised person, and the 2009 layout.
#include "ObrasciTestPomoc.h"

#include "forms/KljucOPD1.h"
#include "forms/PopuniOPD1.h"
#include "forms/TabeleObrazaca.h"
#include "foundation/Firma.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class PopuniOPD1Test : public ObrasciTest {
 protected:
  void SetUp() override {
    ObrasciTest::SetUp();
    gFirmaPIBRadnika = QStringLiteral("1234567890123");
    gFirmaDirektor = QStringLiteral("Marko Marković");
  }
  void TearDown() override {
    gFirmaPIBRadnika.clear();
    gFirmaDirektor.clear();
    ObrasciTest::TearDown();
  }

  /// `broj` lines of status 1 at the tax rate `stopa`, numbered from `prvi`.
  void grupa(int run, int prvi, int broj, const char* stopa, const char* bruto, const char* porez) {
    for (int i = 0; i < broj; ++i) {
      const QByteArray radnik = QByteArray::number(prvi + i).rightJustified(4, '0');
      linije(run, {{radnik.constData(), 1, bruto, porez, stopa}});
    }
  }
};

TEST_P(PopuniOPD1Test, AMonthOfOneRunCountsItsLinesTaxContributionsSurtaxAndTheRecapitulationsTotals) {
  zaglavlje(1, "2024", "03");
  grupa(1, 1, 10, "9", "1000", "80");
  grupa(1, 11, 5, "15", "2000", "40");
  // A new hire (status 2) belongs to the OPD1-N; a status-3 line counts but
  // owes no tax here.
  linije(1, {{"0100", 2, "700", "50"}, {"0101", 3, "300", "30"}});
  m_ukupno.gUkupnoPIO1 = iznos("111");
  m_ukupno.gUkupnoZdravstvo1 = iznos("22");
  m_ukupno.gUkupnoNezaposleni1 = iznos("3");
  m_ukupno.gUkupnoFondRada = iznos("4");
  m_ukupno.gUkupnoPrirez = iznos("5");
  m_ukupno.gUkupnoFondInvalidi = iznos("6");

  ASSERT_TRUE(PopuniOPD1(kontekst())) << db().lastErrorText().toStdString();
  EXPECT_TRUE(m_pitanja.opisi().isEmpty()) << "one run: nothing is asked";
  EXPECT_EQ(m_rekapitulacije, QStringList{QString()}) << "the run alone is recapitulated";
  EXPECT_EQ(m_tekuci.gTekuciUGodini, QStringLiteral("2024"));
  EXPECT_EQ(m_tekuci.gTekuciUMesecu, QStringLiteral("03"));
  // Groups by run and rate: 10 lines (and the status-3 line, rate 9) and 5.
  EXPECT_EQ(iznosKolone("OPD1", "BrRadnika", "2024", "03"), iznos("8"));
  EXPECT_EQ(kolona("OPD1", "BrRadnika2", "2024", "03").toInt(), 11);
  EXPECT_EQ(iznosKolone("OPD1", "Bruto", "2024", "03"), iznos("20300"));
  EXPECT_EQ(iznosKolone("OPD1", "Zarade", "2024", "03"), iznos("20300"));
  // With the start month in 2004 the tax is the run's due tax of status 1.
  EXPECT_EQ(iznosKolone("OPD1", "Porez", "2024", "03"), iznos("1000"));
  EXPECT_EQ(iznosKolone("OPD1", "PorezZaUplatu", "2024", "03"), iznos("1000"));
  EXPECT_EQ(iznosKolone("OPD1", "PorezPlacen", "2024", "03"), Money());
  EXPECT_EQ(iznosKolone("OPD1", "Prirez", "2024", "03"), iznos("130"));
  const std::pair<const char*, const char*> poslodavac[] = {{"PIO1", "111"},       {"Zdravstvo1", "22"},
                                                            {"Nezaposleni1", "3"}, {"FondRada", "4"},
                                                            {"Naknada1", "5"},     {"FondInvalidi", "6"}};
  for (const auto& [ime, ocekivano] : poslodavac)
    EXPECT_EQ(iznosKolone("OPD1", ime, "2024", "03"), iznos(ocekivano)) << ime;
  EXPECT_EQ(kolona("OPD1", "PIBRadnika", "2024", "03").toString(), QStringLiteral("1234567890123"));
  EXPECT_EQ(kolona("OPD1", "OvlasteniRadnik", "2024", "03").toString(), QStringLiteral("Marko Marković"));
  EXPECT_EQ(datumKolone("OPD1", "PeriodOd", "2024", "03"), QDate(2024, 3, 1));
  EXPECT_EQ(datumKolone("OPD1", "PeriodDo", "2024", "03"), QDate(2024, 3, 31));
  // Two groups of 10 and 5 lines give the average 7.5.
  izvrsi(QStringLiteral("DELETE FROM Obracun WHERE Radnik = '0101'"));
  ASSERT_TRUE(PopuniOPD1(kontekst()));
  EXPECT_EQ(iznosKolone("OPD1", "BrRadnika", "2024", "03"), iznos("7.5"));
  EXPECT_EQ(kolona("OPD1", "BrRadnika2", "2024", "03").toInt(), 10);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM OPD1")).toInt(), 1) << "a second build adds no row";
}

TEST_P(PopuniOPD1Test, TheQuestionOfSeveralRunsDecidesTheScopeAndOtherPayOutMonthsNeverCount) {
  // Runs 5 and 8 are paid out in May; run 6, numbered between, in June.
  zaglavlje(6, "2024", "06");
  linije(6, {{"0001", 1, "9000", "900"}});
  zaglavlje(5, "2024", "05");
  linije(5, {{"0001", 1, "1000", "100"}, {"0002", 1, "1000", "100"}});
  zaglavlje(8, "2024", "05");
  linije(8, {{"0001", 1, "500", "50"}});

  struct Slucaj {
    int odgovor;
    const char* bruto;
    const char* porez;
    QStringList rekapitulacije;
  } slucajevi[] = {{vbYes, "500", "50", {QString()}}, {vbNo, "2500", "250", {QString(), QStringLiteral("202405")}}};
  for (const Slucaj& s : slucajevi) {
    m_pitanja.odgovor = s.odgovor;
    m_pitanja.zaboravi();
    m_rekapitulacije.clear();
    ASSERT_TRUE(PopuniOPD1(kontekst()));
    ASSERT_EQ(m_pitanja.opisi().size(), 1);
    EXPECT_TRUE(m_pitanja.opisi()[0].endsWith(QStringLiteral("|Jedna;Zbirno")));
    // The run is recapitulated, and for the month the month too.
    EXPECT_EQ(m_rekapitulacije, s.rekapitulacije);
    EXPECT_EQ(iznosKolone("OPD1", "Bruto", "2024", "05"), iznos(s.bruto)) << s.odgovor;
    EXPECT_EQ(iznosKolone("OPD1", "Porez", "2024", "05"), iznos(s.porez)) << s.odgovor;
    EXPECT_EQ(iznosKolone("OPD1", "Zarade", "2024", "05"), iznos(s.bruto)) << s.odgovor;
    // The period spans both runs of the month.
    EXPECT_EQ(datumKolone("OPD1", "PeriodOd", "2024", "05"), QDate(2024, 5, 1));
  }

  // Once the current run is closed its month's row stays as it is; the
  // question is still asked.
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = 8"), {true});
  izvrsi(QStringLiteral("UPDATE Obracun SET Bruto = 7777 WHERE Broj = 8"));
  m_pitanja.zaboravi();
  ASSERT_TRUE(PopuniOPD1(kontekst()));
  EXPECT_EQ(m_pitanja.opisi().size(), 1);
  EXPECT_EQ(iznosKolone("OPD1", "Bruto", "2024", "05"), iznos("2500"));
}

TEST_P(PopuniOPD1Test, ThePreviousPayOutOfTheYearAndTheAuthorisedPersonOfAnEarlierRow) {
  gFirmaPIBRadnika.clear();
  izvrsi(
      QStringLiteral("INSERT INTO OPD1 (Godina, Mesec, Bruto, PIBRadnika, OvlasteniRadnik) "
                     "VALUES ('2023', '12', 1, '7777777777777', 'Ana Anić')"));
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec, Bruto) VALUES ('2024', '02', 2000)"));
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec, Bruto) VALUES ('2024', '03', 3000)"));
  struct Slucaj {
    const char* mesec;
    const char* iznos;
    const char* mjesec;
  } slucajevi[] = {{"04", "3000", "03.2024"}, {"01", "0", ""}};
  int broj = 1;
  for (const Slucaj& s : slucajevi) {
    zaglavlje(broj, "2024", s.mesec);
    linije(broj, {{"0001", 1, "100"}});
    ++broj;
    ASSERT_TRUE(PopuniOPD1(kontekst()));
    EXPECT_EQ(iznosKolone("OPD1", "IznosIsplate", "2024", s.mesec), iznos(s.iznos)) << s.mesec;
    EXPECT_EQ(kolona("OPD1", "MjesecIsplate", "2024", s.mesec).toString(), QString::fromLatin1(s.mjesec)) << s.mesec;
    // Without the company's tax number both come from the latest row that has one.
    EXPECT_EQ(kolona("OPD1", "PIBRadnika", "2024", s.mesec).toString(), QStringLiteral("7777777777777"));
    EXPECT_EQ(kolona("OPD1", "OvlasteniRadnik", "2024", s.mesec).toString(), QStringLiteral("Ana Anić"));
  }
}

TEST_P(PopuniOPD1Test, TheOPD1NCountsTheNewHiresAndIsAddedToOPD1WhenTheOptionSaysSo) {
  zaglavlje(1, "2024", "03");
  linije(1, {{"0001", 1, "1000", "100", "9", "0", "150"}, {"0002", 2, "800", "60", "9", "0", "60"}});
  m_ukupno.gUkupnoPIO1 = iznos("99");

  const std::optional<UkupnoOPDN1> opdn1 = PopuniOPDN1(kontekst());
  ASSERT_TRUE(opdn1);
  EXPECT_EQ(iznosKolone("OPDN1", "Bruto", "2024", "03"), iznos("800"));
  EXPECT_EQ(iznosKolone("OPDN1", "Porez", "2024", "03"), iznos("60"));
  EXPECT_EQ(iznosKolone("OPDN1", "PIO", "2024", "03"), iznos("60"));
  EXPECT_EQ(iznosKolone("OPDN1", "PIO1", "2024", "03"), Money()) << "no employer contributions";
  EXPECT_EQ(opdn1, (UkupnoOPDN1{iznos("60"), Money(), Money(), iznos("800")}));

  // What OPD1 adds is the month's own OPD1-N row.
  m_podesavanja.gUkljuciOPDN1 = true;
  ASSERT_TRUE(PopuniOPD1(kontekst()));
  EXPECT_EQ(iznosKolone("OPD1", "PIO", "2024", "03"), iznos("210"));
  EXPECT_EQ(iznosKolone("OPD1", "Zarade", "2024", "03"), iznos("1800"));
  EXPECT_EQ(iznosKolone("OPD1", "PIO1", "2024", "03"), iznos("99"));
  // With the option on the headcount takes every line of the run.
  EXPECT_EQ(iznosKolone("OPD1", "BrRadnika", "2024", "03"), iznos("2"));
  EXPECT_EQ(iznosKolone("OPD1", "Porez", "2024", "03"), iznos("100"));
}

// A whole month: the tax due of its status 1 lines less the tax their runs
// paid before, the sums of its lines of status 1 and 3 and the headcount by
// run and rate; with the OPD1-N included the headcount takes the current
// run's lines of every status.
TEST_P(PopuniOPD1Test, AWholeMonthsSumsAndHeadcountWithAndWithoutTheOPD1N) {
  zaglavlje(1, "2024", "06");
  linije(1, {{"0001", 1, "1000", "100", "9"}, {"0002", 3, "500", "50", "9"}});
  zaglavlje(2, "2024", "06");
  linije(2, {{"0001", 1, "2000", "200", "11"}, {"0003", 2, "800", "60", "9"}});
  izvrsi(QStringLiteral("UPDATE Obracun SET UplacenPorez = 100 WHERE Broj = 2 AND Radnik = '0001'"));
  m_pitanja.odgovor = vbNo;  // "Zbirno"
  struct Slucaj {
    bool saOPDN1;
    const char *brRadnika, *najvise, *bruto, *zarade;
  } slucajevi[] = {{false, "1.5", "2", "3500", "3500"}, {true, "1", "1", "2800", "4300"}};
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.saOPDN1);
    m_podesavanja.gUkljuciOPDN1 = s.saOPDN1;
    ASSERT_TRUE(PopuniOPD1(kontekst())) << db().lastErrorText().toStdString();
    EXPECT_EQ(iznosKolone("OPD1", "BrRadnika", "2024", "06"), iznos(s.brRadnika));
    EXPECT_EQ(iznosKolone("OPD1", "BrRadnika2", "2024", "06"), iznos(s.najvise));
    EXPECT_EQ(iznosKolone("OPD1", "Bruto", "2024", "06"), iznos(s.bruto));
    EXPECT_EQ(iznosKolone("OPD1", "Zarade", "2024", "06"), iznos(s.zarade));
    EXPECT_EQ(iznosKolone("OPD1", "Porez", "2024", "06"), iznos("200"));
  }
}

TEST_P(PopuniOPD1Test, TheOPD1NTableIsMadeWhenAnOlderDatabaseLacksIt) {
  izvrsi(QStringLiteral("DROP TABLE OPDN1"));
  zaglavlje(1, "2024", "03");
  linije(1, {{"0002", 2, "800", "60"}});
  ASSERT_TRUE(PopuniOPDN1(kontekst()).has_value()) << db().lastErrorText().toStdString();
  EXPECT_EQ(iznosKolone("OPDN1", "Bruto", "2024", "03"), iznos("800"));
}

TEST_P(PopuniOPD1Test, TheLayoutOf2009SplitsEmployeesAndGrossByTheRatesOfTheScale) {
  m_podesavanja.gOdGodina = QStringLiteral("2009");
  m_podesavanja.gOdMesec = QStringLiteral("01");
  m_podesavanja.gKumulativ1 = false;
  zaglavlje(1, "2009", "03");
  linije(1, {{"0001", 1, "400", "0", "0"},
             {"0002", 1, "1000", "90", "9"},
             {"0003", 1, "1000", "90", "9"},
             {"0004", 1, "2000", "220", "11"},
             {"0005", 1, "3000", "450", "15"},
             {"0006", 1, "3000", "390", "13"}});
  ASSERT_TRUE(PopuniOPD1Stari(kontekst())) << db().lastErrorText().toStdString();
  const std::pair<const char*, int> brojevi[] = {
      {"BrRadnika2", 1}, {"BrRadnika3", 2}, {"BrRadnika4", 1}, {"BrRadnika5", 1}, {"BrRadnika", 5}};
  for (const auto& [ime, broj] : brojevi)
    EXPECT_EQ(iznosKolone("OPD1", ime, "2009", "03"), Money::fromUnits(broj)) << ime;
  EXPECT_EQ(iznosKolone("OPD1", "Bruto3", "2009", "03"), iznos("2000"));
  EXPECT_EQ(iznosKolone("OPD1", "Porez3", "2009", "03"), iznos("180"));
  EXPECT_EQ(iznosKolone("OPD1", "Porez5", "2009", "03"), iznos("450"));
  // A rate of none of the scale is in no group but in the wages and taxes.
  EXPECT_EQ(iznosKolone("OPD1", "Bruto", "2009", "03"), iznos("7400"));
  EXPECT_EQ(iznosKolone("OPD1", "Zarade", "2009", "03"), iznos("10400"));
  EXPECT_EQ(iznosKolone("OPD1", "PorezZaUplatu", "2009", "03"), iznos("1240"));
  EXPECT_EQ(datumKolone("OPD1", "PeriodOdUK", "2009", "03"), QDate(2009, 1, 1));
  EXPECT_EQ(datumKolone("OPD1", "PeriodDoPre", "2009", "03"), QDate(2009, 2, 28));
}

TEST_P(PopuniOPD1Test, OPD1IsKeptUniqueByMonthAndAnOlderTableGetsItsKeyOnlyWithoutDuplicates) {
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec) VALUES ('2024', '01')"));
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec) VALUES ('2024', '01')")));

  // An older table: the program's columns without the month's key, once
  // with two rows of one month.
  izvrsi(QStringLiteral("DROP TABLE OPD1"));
  QString bezKljuca = SqlTabeleOPD1(kind());
  const QString kljuc = QStringLiteral(", CONSTRAINT UQ_OPD1 UNIQUE (Godina, Mesec)");
  ASSERT_TRUE(bezKljuca.contains(kljuc)) << bezKljuca.toStdString();
  izvrsi(bezKljuca.remove(kljuc));
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec) VALUES ('2024', '01'), ('2024', '01')"));
  ASSERT_TRUE(NadogradiKljucOPD1(db()));
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec) VALUES ('2024', '01')"));
  izvrsi(QStringLiteral("DELETE FROM OPD1"));
  ASSERT_TRUE(NadogradiKljucOPD1(db()));
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec) VALUES ('2024', '01')"));
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec) VALUES ('2024', '01')")));
  ASSERT_TRUE(NadogradiKljucOPD1(db())) << "a second upgrade changes nothing";
}

ORSEK_ON_EVERY_DATABASE(PopuniOPD1Test);

}  // namespace
}  // namespace orsek::test
