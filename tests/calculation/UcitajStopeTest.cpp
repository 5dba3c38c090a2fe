/*
 * These tests run UcitajStope against a database that the inherited helpers fill with contribution
 * rates, a tax scale and bases. Each load goes through ucitaj, which sets the run's year and
 * month, hands over a script of answers and keeps the returned rates in the fixture. The tests
 * then compare three things: the rates handed back, the questions and messages the script
 * recorded, and the rows left in the tables. The last test calls StopePoslodavcaZaOpstinu directly
 * instead and leaves the fixture's rates alone. Rows must be in place before the load, since a
 * load may itself rewrite them.
 */
#include "StopeBazaPomoc.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/UcitajStope.h"

#include <QDate>

namespace orsek {
namespace {

using test::iznos;
using test::StrogaSkripta;

// Holds the inputs and the result of the latest load, so a test that loads repeatedly must check
// its expectations before the next call replaces them.
class UcitajStopeBaza : public test::StopeBaza {
 protected:
  // True means the load completed. A declined change or an unreadable rate comes back as false
  // through nepotpune, with the message left in the script for the test to inspect.
  bool ucitaj(const char* godina, const char* mesec, StrogaSkripta& pitanja) {
    m_tekuci.gTekucaGodina = QString::fromLatin1(godina);
    m_tekuci.gTekuciMesec = QString::fromLatin1(mesec);
    m_stope = UcitajStope(m_tekuci, m_podesavanja, db(), pitanja);
    return !m_stope.nepotpune;
  }

  // Assigned as a whole by each load, so no rate of an earlier load can pass for one of the
  // current load.
  Stope m_stope;
  TekuciObracun m_tekuci;
  Podesavanja m_podesavanja;
};

// Code 002 stands in two groups with different rates, 15 in 003 and 13 in 297. The surtax must
// come from 003, while the renaming to 507 must reach both rows.
TEST_P(UcitajStopeBaza, LoadsTheRatesOfAnOlderDatabaseAndRenamesTheSurtaxCode) {
  for (const auto& [s, st] : {std::pair{"101", "15"},
                              {"102", "8.5"},
                              {"103", "0.5"},
                              {"201", "5.5"},
                              {"202", "3.8"},
                              {"203", "0.5"},
                              {"204", "0.2"},
                              {"002", "15"},
                              {"001", "9"}})
    doprinos("003", s, st);
  doprinos("150", "102", "6.25");
  doprinos("164", "102", "4");
  doprinos("297", "002", "13");
  sifra("002", "Prirez");
  // Yearly amounts for 2021: 8400 / 12 = 700, 8400.01 / 12 = 700.0008, which rounds to 700 as
  // well, and 12000 / 12 = 1000.
  skala("8400", "8400.01", "12000", "9", "6", "0");

  StrogaSkripta pitanja;
  ASSERT_TRUE(ucitaj("2021", "12", pitanja));
  EXPECT_TRUE(pitanja.pitanja().empty()) << pitanja.tekstovi().join(u'|').toStdString();

  EXPECT_EQ(m_stope.gStopaPIO, iznos("15"));
  EXPECT_EQ(m_stope.gStopaZdravstvo, iznos("8.5"));
  EXPECT_EQ(m_stope.gStopaNezaposleni, iznos("0.5"));
  // The employee's total is the sum of the three rates above: 15 + 8.5 + 0.5 = 24.
  EXPECT_EQ(m_stope.gStopaRadnikUkupno, iznos("24"));
  EXPECT_EQ(m_stope.gStopaPIOPoslodavac, iznos("5.5"));
  EXPECT_EQ(m_stope.gStopaZdravstvoPoslodavac, iznos("3.8"));
  EXPECT_EQ(m_stope.gStopaNezaposleniPoslodavac, iznos("0.5"));
  EXPECT_EQ(m_stope.gStopaFondRada, iznos("0.2"));
  EXPECT_EQ(m_stope.gStopaPrireza, iznos("15")) << "the renamed code 002 is the surtax";
  EXPECT_EQ(m_stope.gStopaZdravstvo150, iznos("6.25"));
  EXPECT_EQ(m_stope.gStopaZdravstvo160, Money()) << "a special group without a row has no health rate";
  EXPECT_EQ(m_stope.gStopaZdravstvo164, iznos("4"));

  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '002'")), 0);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '507'")), 2)
      << "every group's 002 row becomes 507";
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM DoprinosiSifre WHERE Doprinos = '507'")), 1);

  // Yearly amounts before 2022, divided by 12.
  EXPECT_EQ(m_stope.gPorezOslobodjen, iznos("700"));
  EXPECT_EQ(m_stope.gPorezDonjaGranica, iznos("700"));
  EXPECT_EQ(m_stope.gPorezGornjaGranica, iznos("1000"));
  EXPECT_EQ(m_stope.gPorezStopa1, iznos("9"));
  EXPECT_EQ(m_stope.gPorezStopa2, iznos("6"));
  EXPECT_EQ(m_stope.gPorezStopa3, iznos("0"));

  // The general factors, with the gross limits at the scale's three amounts.
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent0, iznos("0.76"));
  // Both factors follow from the employee's 24 % and the first tax rate of 9 %: 1 - 0.24 = 0.76
  // without tax, and 0.76 - 0.09 = 0.67 with it.
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent1, iznos("0.67"));
  EXPECT_EQ(m_stope.koeficijenti.gBrutoGranica1, iznos("700"));
  EXPECT_EQ(m_stope.koeficijenti.gBrutoGranica2, iznos("700"));
  EXPECT_EQ(m_stope.koeficijenti.gBrutoGranica3, iznos("1000"));
}

// The only contribution row is 101, so neither 002 nor 507 exists and 13 has to come from the load
// itself. The other absent codes do not end the load either; a row whose rate is NULL does.
TEST_P(UcitajStopeBaza, WithoutAnySurtaxRowTheSurtaxIs13) {
  doprinos("003", "101", "15");
  skala("8400", "8400", "8400", "9", "0", "0");
  StrogaSkripta pitanja;
  ASSERT_TRUE(ucitaj("2021", "01", pitanja));
  EXPECT_EQ(m_stope.gStopaPrireza, iznos("13"));
}

TEST_P(UcitajStopeBaza, ScaleAmountsByYear) {
  // The small amounts pin down the rounding. 0.06 / 12 = 0.005 is an exact half and goes to the
  // even 0, and 100.14 / 12 = 8.345 goes to 8.34. 0.0606 / 12 = 0.00505 lies just above the half
  // and gives 0.01; rounding it to 0.0050 first would lose that and give 0.
  struct Slucaj {
    const char* godina;
    const char* oslobodjen;
    const char* mesecno;
  };
  // Yearly amounts until 2021 (divided by 12 and rounded once, half to
  // even), monthly amounts from 2022 (rounded to cents).
  const Slucaj slucajevi[] = {
      {"2021", "8400", "700"},    {"2021", "1000", "83.33"}, {"2021", "0.06", "0"},      {"2021", "0.0606", "0.01"},
      {"2021", "100.14", "8.34"}, {"2022", "700", "700"},    {"2023", "700.004", "700"},
  };
  doprinos("003", "201", "0");
  for (const auto& s : slucajevi) {
    skala(s.oslobodjen, "0", "0", "9", "0", "0");
    StrogaSkripta pitanja;
    ASSERT_TRUE(ucitaj(s.godina, "05", pitanja)) << s.godina << " " << s.oslobodjen;
    EXPECT_EQ(m_stope.gPorezOslobodjen, iznos(s.mesecno)) << s.godina << " " << s.oslobodjen;
    EXPECT_TRUE(pitanja.pitanja().empty()) << "a tax-free part of 700 offers no change";
  }
}

TEST_P(UcitajStopeBaza, The2022ChangeAcceptedDuringTheLoad) {
  stopePre2022();
  // From 2022 the amounts are monthly and taken as they stand, so the tax-free part is 699.99.
  // Being other than 700, it makes the load offer the change.
  skala("699.99", "699.99", "1000", "9", "0", "0");
  osnov(1);
  osnov(45);
  osnov(46, "0.2");

  StrogaSkripta pitanja{vbYes};
  ASSERT_TRUE(ucitaj("2022", "01", pitanja));
  ASSERT_EQ(pitanja.pitanja().size(), 1u);
  EXPECT_EQ(pitanja.pitanja()[0].tekst, QStringLiteral("Izmena stopa poreza i doprinosa posle 1.1.2022 - EVROPA SAD"));
  EXPECT_EQ(pitanja.pitanja()[0].stil, vbYesNo + vbQuestion);

  // The rates handed back are those after the change, not the ones found at the start: the
  // tax-free part rises to 700, and the tax rates 9, 0, 0 become 0, 9, 15.
  EXPECT_EQ(m_stope.gPorezOslobodjen, iznos("700"));
  EXPECT_EQ(m_stope.gPorezDonjaGranica, iznos("700.01"));
  EXPECT_EQ(m_stope.gPorezGornjaGranica, iznos("1000"));
  EXPECT_EQ(m_stope.gPorezStopa1, iznos("0"));
  EXPECT_EQ(m_stope.gPorezStopa2, iznos("9"));
  EXPECT_EQ(m_stope.gPorezStopa3, iznos("15"));
  EXPECT_EQ(m_stope.gStopaZdravstvo, Money());
  EXPECT_EQ(m_stope.gStopaZdravstvoPoslodavac, Money());
  EXPECT_EQ(m_stope.gStopaZdravstvo150, Money()) << "the special groups lose their health rate too";
  // With the health rate gone, 15 + 0 + 0.5 = 15.5.
  EXPECT_EQ(m_stope.gStopaRadnikUkupno, iznos("15.5"));
  EXPECT_EQ(m_stope.koeficijenti.gBrutoGranica2, iznos("700.01"));
  EXPECT_EQ(osnovKolona(1, "Zdravstvo"), Money());
  EXPECT_EQ(osnovKolona(45, "Porez"), iznos("0.15")) << "unscaled bases taxed at 9 % move to 15 %";
}

TEST_P(UcitajStopeBaza, ADeclined2022ChangeEndsTheLoadWithoutAskingAgain) {
  stopePre2022();
  skala("699.99", "699.99", "1000", "9", "0", "0");

  StrogaSkripta pitanja{vbNo};
  EXPECT_FALSE(ucitaj("2022", "03", pitanja));
  // The script records messages along with questions: one entry is the declined question, the
  // other the notice that the rates were not loaded. Asking again would make a third.
  ASSERT_EQ(pitanja.pitanja().size(), 2u) << pitanja.tekstovi().join(u'|').toStdString();
  EXPECT_EQ(pitanja.pitanja()[1].tekst, kStopeNisuUcitane);
  EXPECT_EQ(pitanja.pitanja()[1].stil, vbOKOnly);
  EXPECT_EQ(stopaU("003", "102"), iznos("8.5")) << "nothing changed";
  EXPECT_TRUE(m_stope.nepotpune);
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent0, Money()) << "nothing of the failed load is calculated by";
}

TEST_P(UcitajStopeBaza, TheOctober2024ChangeIsOfferedFromOctober2024) {
  struct Slucaj {
    const char* godina;
    const char* mesec;
    bool ponudjena;
  };
  // September and October 2024 are the two sides of the limit. The other two cases show that year
  // and month count together: month 12 of 2023 is too early although 12 is above 10, and month 01
  // of 2025 is due although 1 is below 10.
  const Slucaj slucajevi[] = {{"2024", "09", false}, {"2023", "12", false}, {"2024", "10", true}, {"2025", "01", true}};
  // Filled once for all cases, because a declined change leaves the stored rates alone and the
  // next case finds the same database.
  stope2022();
  for (const auto& s : slucajevi) {
    StrogaSkripta pitanja{vbNo};
    if (!s.ponudjena) pitanja = StrogaSkripta{};
    EXPECT_TRUE(ucitaj(s.godina, s.mesec, pitanja)) << "a declined change completes the load";
    EXPECT_EQ(pitanja.pitanja().size(), s.ponudjena ? 1u : 0u) << s.godina << "/" << s.mesec;
    EXPECT_EQ(m_stope.gStopaPIOPoslodavac, iznos("5.5")) << "declined: the old rates stay";
  }
}

TEST_P(UcitajStopeBaza, TheOctober2024ChangeAcceptedDuringTheLoad) {
  stope2022();
  osnov(1, "0.09", "0.15", "0.055");
  StrogaSkripta pitanja{vbYes};
  ASSERT_TRUE(ucitaj("2024", "10", pitanja));
  ASSERT_EQ(pitanja.pitanja().size(), 1u) << "once made, the change is not offered again";
  EXPECT_EQ(pitanja.pitanja()[0].tekst, QStringLiteral("Izmena stopa doprinosa posle 1.10.2024 - EVROPA SAD 2"));
  EXPECT_EQ(m_stope.gStopaPIO, iznos("10"));
  EXPECT_EQ(m_stope.gStopaPIOPoslodavac, Money());
  // Pension 10, health 0 and unemployment 0.5 make 10.5.
  EXPECT_EQ(m_stope.gStopaRadnikUkupno, iznos("10.5"));
  EXPECT_EQ(stopaU("150", "201"), Money()) << "every group loses the employer pension rate";

  // With the rate at 0 the next load asks nothing.
  StrogaSkripta opet;
  // The offer depends on the stored employer pension rate as well as on the date, so the accepted
  // change, which set it to 0, also stops later offers.
  EXPECT_TRUE(ucitaj("2025", "02", opet));
  EXPECT_TRUE(opet.pitanja().empty());
}

TEST_P(UcitajStopeBaza, AnEmptyScaleEndsTheLoadAfterTheContributionRates) {
  stopePre2022();
  StrogaSkripta pitanja;
  // The year 2021 keeps the 2022 question out of the way, so the failure notice is the only text
  // expected.
  EXPECT_FALSE(ucitaj("2021", "01", pitanja));
  EXPECT_EQ(pitanja.tekstovi(), QStringList{kStopeNisuUcitane});
  // The contribution rates read before the failure are not handed out with it.
  EXPECT_TRUE(m_stope.nepotpune);
  EXPECT_EQ(m_stope.gStopaPIO, Money());
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent1, Money());
}

TEST_P(UcitajStopeBaza, EmptyValuesAndImpossibleRatesNeverCrash) {
  // An empty rate ends the load with its message.
  stope2022();
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = NULL WHERE Doprinos = '103'"));
  // Each failing load gets a script of its own, since the recorded texts would otherwise add up
  // and the exact comparison would fail.
  StrogaSkripta prazna;
  EXPECT_FALSE(ucitaj("2022", "05", prazna));
  EXPECT_EQ(prazna.tekstovi(), QStringList{kStopeNisuUcitane});

  // So does an empty amount of the scale.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 0.5 WHERE Doprinos = '103'"));
  izvrsi(QStringLiteral("UPDATE PorezGodisnji SET GornjaGranica = NULL"));
  StrogaSkripta praznaSkala;
  EXPECT_FALSE(ucitaj("2022", "05", praznaSkala));
  EXPECT_EQ(praznaSkala.tekstovi(), QStringList{kStopeNisuUcitane});

  // Employee rates of 100 % load; the factor of the lowest band is 0.
  izvrsi(QStringLiteral("UPDATE PorezGodisnji SET GornjaGranica = 1000"));
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 84.5 WHERE Doprinos = '101'"));
  StrogaSkripta sto;
  EXPECT_TRUE(ucitaj("2022", "05", sto));
  // 84.5 + 0 + 0.5 = 85; the 2022 rates carry no health part.
  EXPECT_EQ(m_stope.gStopaRadnikUkupno, iznos("85"));
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 99.5 WHERE Doprinos = '101'"));
  EXPECT_TRUE(ucitaj("2022", "05", sto));
  // 99.5 + 0.5 = 100, so 1 - 1 leaves a factor of exactly 0.
  EXPECT_EQ(m_stope.koeficijenti.gKoeficijent0, Money());
}

// A database without a run has neither year nor month: the load takes
// today's, so that a new company starts without a false warning.
TEST_P(UcitajStopeBaza, AnEmptyRunYearAndMonthBecomeTodaysAndTheLoadCompletes) {
  ASSERT_GE(QDate::currentDate().year(), 2025) << "the cases below assume the October 2024 change is due";
  struct Slucaj {
    const char* naziv;
    const char* stopaPioPoslodavca;
    std::initializer_list<int> odgovori;  ///< to the October 2024 change, when offered
    int pitanja;
    const char* stopaPioPoslodavcaPosle;
  };
  for (const Slucaj& c : {Slucaj{"rates from October 2024, as a new company's", "0", {}, 0, "0"},
                          Slucaj{"an older database, the change accepted", "5.5", {vbYes}, 1, "0"},
                          Slucaj{"an older database, the change declined", "5.5", {vbNo}, 1, "5.5"}}) {
    SCOPED_TRACE(c.naziv);
    stope2022();
    izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = ? WHERE Doprinos = '201'"),
           {QVariant::fromValue(iznos(c.stopaPioPoslodavca))});
    StrogaSkripta pitanja(c.odgovori);
    EXPECT_TRUE(ucitaj("", "", pitanja));
    // Today's year is worked out on request from the empty field, which itself stays empty as the
    // next check shows.
    EXPECT_EQ(GodinaStopa(m_tekuci), QString::number(QDate::currentDate().year()));
    EXPECT_TRUE(m_tekuci.gTekucaGodina.isEmpty()) << "the run's year is not written back";
    EXPECT_FALSE(pitanja.tekstovi().contains(kStopeNisuUcitane)) << pitanja.tekstovi().join(u'|').toStdString();
    EXPECT_EQ(static_cast<int>(pitanja.pitanja().size()), c.pitanja) << pitanja.tekstovi().join(u'|').toStdString();
    EXPECT_EQ(m_stope.koeficijenti.gBrutoGranica1, iznos("700")) << "the factors are computed";
    EXPECT_EQ(m_stope.gStopaPIOPoslodavac, iznos(c.stopaPioPoslodavcaPosle));
    EXPECT_TRUE(m_tekuci.gTekuciMesec.isEmpty()) << "the run's month is not written back";
    // Each case fills both tables anew, so the rows of this one must go first.
    izvrsi(QStringLiteral("DELETE FROM Doprinosi"));
    izvrsi(QStringLiteral("DELETE FROM PorezGodisnji"));
  }
}

TEST_P(UcitajStopeBaza, EmployerRatesOfOneGroup) {
  doprinos("160", "201", "5.5");
  doprinos("160", "203", "0.5");
  doprinos("160", "204", "0.2");
  // A health rate in another group only: a query that ignored the group would return 3.8 where the
  // test expects the rate to be kept.
  doprinos("003", "202", "3.8");
  // Distinct starting values show which fields the call wrote and which it left alone.
  StopePoslodavca stope{iznos("1"), iznos("2"), iznos("3")};
  ASSERT_TRUE(StopePoslodavcaZaOpstinu(db(), QStringLiteral("160"), stope));
  EXPECT_EQ(stope.pStopaPIO, iznos("5.5"));
  EXPECT_EQ(stope.pStopaZdravstvo, iznos("2")) << "a code without a row keeps its rate";
  EXPECT_EQ(stope.pStopaNezaposleni, iznos("0.5"));

  // No group has this code, so the call succeeds and changes nothing. Pasted into the SQL text,
  // the condition would hold for every row and bring in the 3.8 of group 003.
  ASSERT_TRUE(StopePoslodavcaZaOpstinu(db(), QStringLiteral("160' OR '1'='1"), stope));
  EXPECT_EQ(stope.pStopaZdravstvo, iznos("2")) << "the group code is a value, never SQL";

  // Finding no rows is a success, but a query that cannot run must return false. This step stays
  // last because it removes the table the earlier ones read.
  izvrsi(QStringLiteral("DROP TABLE Doprinosi"));
  EXPECT_FALSE(StopePoslodavcaZaOpstinu(db(), QStringLiteral("160"), stope));
}

ORSEK_ON_EVERY_DATABASE(UcitajStopeBaza);

}  // namespace
}  // namespace orsek
