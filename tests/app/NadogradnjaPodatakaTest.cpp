// The data opening on an older company database: the ordered upgrades with
// their restarts and the values they give the rows present, a second opening
// that changes nothing, a failed pass undone, the municipality merge, the
// net-pay accounts and the health-rate question.
#include "../database/NadogradnjaTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "app/NadogradnjaPodataka.h"
#include "app/PodaciObracuna.h"
#include "app/SastavBaze.h"
#include "database/Nadogradnja.h"
#include "database/NadogradnjaDoprinosa.h"
#include "database/PraznaBaza.h"
#include "foundation/SqlDialect.h"
#include "support/BezPitanja.h"
#include "support/PovratnaPutovanja.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class NadogradnjaPodatakaTest : public StaraBaza {
 protected:
  void SetUp() override {
    StaraBaza::SetUp();
    RegistrujTabeleKompanije();
  }

  /// The oldest layout: old run tables, and employees without NetoPlata.
  void staraBaza() {
    napraviMaticneTabele();
    napraviStareTabeleObracuna();
    izvrsi(QStringLiteral("ALTER TABLE Radnik DROP COLUMN NetoPlata"));
    for (const char* sifra : {"001", "101", "102", "103", "201", "202", "203", "506", "204", "999"})
      doprinos("003", sifra, "10");
    radnik("0001");
    radnik("0002");
    zaglavlje(1, "2010", "05");
    linija(1, "0001", "500");
    linija(1, "0002", "600");
  }

  /// What the opening does to the database before it reads it: the tables
  /// it lacks, then the upgrades.
  bool nadogradi() {
    return DodajNedostajuceTabele(db(), {}, m_pitanja) &&
           NadogradiPodatkeObracuna({db(), m_podesavanja, m_pitanja, {}});
  }

  bool otvori() {
    PodaciObracuna podaci({m_podesavanja, m_stope, m_tekuci, m_pitanja});
    return podaci.OtvoriPodatkeObracuna(db());
  }

  /// The opening's checks of a current database: on the server one round
  /// trip, on either engine nothing written, asked or reported.
  void samoCitanjem() {
    const QStringList pre = dump();
    clearRecordedMessages();
    const auto priprema = [&] {
      EXPECT_TRUE(PripremiZaOtvaranje({db(), m_podesavanja, m_pitanja, {}})) << db().lastErrorText().toStdString();
    };
    if (kind() == DbKind::Server)
      EXPECT_EQ(PovratnaPutovanja(db(), priprema), 1);
    else
      priprema();
    EXPECT_EQ(dump(), pre);
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty());
  }

  Podesavanja m_podesavanja = podrazumevanaPodesavanja();
  StopePoGodinama m_stope;
  TekuciObracun m_tekuci;
  SkriptaProzora m_pitanja;
};

TEST_P(NadogradnjaPodatakaTest, AnOldDatabaseIsUpgradedAtOpeningAndASecondOpeningChangesNothing) {
  staraBaza();
  m_podesavanja.gStazDodaj = true;
  ASSERT_TRUE(otvori()) << db().lastErrorText().toStdString();
  for (const auto& [tabela, kolona] : {std::pair{"Obracun0", "KrizniPorez"},
                                       {"Obracun0", "StazDodajOsnov"},
                                       {"Obracun0", "Od"},
                                       {"Obracun0", "DatumIsplate"},
                                       {"Obracun0", "BrutoOsnov"},
                                       {"Obracun", "Porez2"},
                                       {"Obracun", "BrutoTelefon"},
                                       {"Obracun", "FondRada"},
                                       {"Obracun", "PIO_posl"},
                                       {"Obracun", "Status"},
                                       {"Radnik", "NetoPlata"},
                                       {"Radnik", "Status"},
                                       {"Opstine", "Naziv"},
                                       {"Firma", "Firma"}}) {
    EXPECT_TRUE(ima(tabela, kolona)) << tabela << "." << kolona;
  }
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT StazDodajOsnov FROM Obracun0 WHERE Broj = 1")).toBool());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Opis FROM IOPPDOsnov WHERE OsnovID = 97")).toString(),
            QStringLiteral("lična primanja čiji ukupni bruto iznos je iznad iznosa od 700€ - Evropa Sad"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 1")).toInt(), 2);

  const QStringList posle = dump();
  m_pitanja.obrisi();
  ASSERT_TRUE(otvori());
  EXPECT_EQ(dump(), posle);
}

TEST_P(NadogradnjaPodatakaTest, ReportRowsThatCarryTheirRunGetTheIndexOfTheRunAtOpening) {
  staraBaza();
  izvrsi(QStringLiteral("ALTER TABLE IOPPD ADD Broj INTEGER NULL"));
  EXPECT_TRUE(tableIndexes(db(), QStringLiteral("IOPPD")).filter(QStringLiteral("broj")).isEmpty());
  EXPECT_FALSE(tableIndexes(db(), QStringLiteral("IOPDobr")).contains(QStringLiteral("ix_iopdobr_broj")));
  ASSERT_TRUE(otvori()) << db().lastErrorText().toStdString();
  EXPECT_TRUE(tableIndexes(db(), QStringLiteral("IOPPD")).contains(QStringLiteral("ix_ioppd_broj")));
  EXPECT_TRUE(tableIndexes(db(), QStringLiteral("IOPDobr")).contains(QStringLiteral("ix_iopdobr_broj")))
      << "the headers";
}

TEST_P(NadogradnjaPodatakaTest, TheFormHistoryKeepsOneRowPerMonthAndRunDateOnABlankAndAnUpgradedDatabase) {
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));
  const QString kljuc = QStringLiteral("rekgodpk");
  for (const bool nadograden : {false, true}) {
    SCOPED_TRACE(nadograden ? "an older database without the key, upgraded at opening" : "a blank database");
    if (nadograden) {
      izvrsi(QStringLiteral("DELETE FROM Rekgod"));
      izvrsi(QStringLiteral("DROP INDEX RekgodPK"));
      ASSERT_FALSE(tableIndexes(db(), QStringLiteral("Rekgod")).contains(kljuc));
      ASSERT_TRUE(nadogradi()) << db().lastErrorText().toStdString();
    }
    EXPECT_TRUE(tableIndexes(db(), QStringLiteral("Rekgod")).contains(kljuc));
    const QString upis = QStringLiteral("INSERT INTO Rekgod (godina, mesec, datum) VALUES ('2024', '05', ?)");
    izvrsi(upis, {QDate(2024, 6, 10)});
    izvrsi(upis, {QDate(2024, 6, 20)});
    EXPECT_FALSE(db().execute(upis, {QDate(2024, 6, 10)})) << "a second row of one month and run date";
    EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Rekgod")).toInt(), 2);
  }
}

TEST_P(NadogradnjaPodatakaTest, MunicipalitiesMergeIntoOneGroupWithoutTakingAKeyTwice) {
  staraBaza();
  doprinos("009", "101", "12");
  doprinos("009", "800", "1");
  doprinos("011", "800", "2");
  izvrsi(QStringLiteral("ALTER TABLE Obracun ADD COLUMN Opstina VARCHAR(3)"));
  izvrsi(QStringLiteral("UPDATE Obracun SET Opstina = '009' WHERE Radnik = '0001'"));
  ASSERT_TRUE(otvori()) << db().lastErrorText().toStdString();
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina < '100' AND Opstina <> '003'")).toInt(), 0);
  // '003' keeps its own row; a code only other groups had comes from the lowest of them.
  EXPECT_EQ(Money::fromVariant(vrednost(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND "
                                                       "Doprinos = '101'"))),
            Money::fromUnits(10));
  EXPECT_EQ(Money::fromVariant(vrednost(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND "
                                                       "Doprinos = '800'"))),
            Money::fromUnits(1));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Opstina FROM Obracun WHERE Radnik = '0001'")).toString(),
            QStringLiteral("003"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Naziv FROM Opstine WHERE Opstina = '003'")).toString(),
            QStringLiteral("."));
}

TEST_P(NadogradnjaPodatakaTest, NetPayRowsWithoutAccountsGetThemOnlyWhenThereAreSeveral) {
  staraBaza();
  // The upgrades give group 170 a copy of the municipality's rows, 999 among them.
  ASSERT_TRUE(otvori());
  izvrsi(QStringLiteral("UPDATE Doprinosi SET k2 = '' WHERE Doprinos = '999' AND Opstina = '003'"));
  ASSERT_TRUE(otvori());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT k2 FROM Doprinosi WHERE Doprinos = '999' AND Opstina = '003'")).toString(),
            QString());

  izvrsi(QStringLiteral("UPDATE Doprinosi SET k2 = '' WHERE Doprinos = '999'"));
  ASSERT_TRUE(otvori());
  // Every group's net-pay row: the municipality's, 170 and the group of basis 97.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '999' AND k2 = '4500' AND "
                                    "k4 = '5200'"))
                .toInt(),
            3);
}

// The recapitulation from the run lines writes the tax, surtax and
// contributions of sick and maternity leave to their groups' rows; an older
// database whose groups have only the health row gets the others at opening.
TEST_P(NadogradnjaPodatakaTest, TheLeaveGroupsGetEveryRowTheirShareIsWrittenTo) {
  staraBaza();
  doprinos("003", "507", "13", "POREZ", "820-1-99", "21", "2430", "5230");
  doprinos("150", "102", "5");
  ASSERT_TRUE(otvori()) << db().lastErrorText().toStdString();
  const struct {
    const char* doprinos;
    const char* stopa150;  // the rate of group 150; 160 and 164 have the same except 102
  } redovi[] = {{"001", "10"}, {"101", "10"}, {"102", "5"},  {"103", "10"},
                {"201", "0"},  {"202", "0"},  {"203", "10"}, {"507", "13"}};
  for (const char* grupa : {"150", "160", "164"}) {
    for (const auto& r : redovi) {
      SCOPED_TRACE(std::string(grupa) + "/" + r.doprinos);
      Recordset rs;
      ASSERT_TRUE(rs.open(db(),
                          QStringLiteral("SELECT Stopa, ziro_rac, k2, Iznos FROM Doprinosi WHERE Opstina = ? AND "
                                         "Doprinos = ?"),
                          {QString::fromLatin1(grupa), QString::fromLatin1(r.doprinos)}));
      ASSERT_EQ(rs.recordCount(), 1);
      const bool svojaZdravstva = qstrcmp(r.doprinos, "102") == 0 && qstrcmp(grupa, "150") != 0;
      EXPECT_EQ(rs.money(u"Stopa"), *Money::parse(QString::fromLatin1(svojaZdravstva ? "0" : r.stopa150)));
      // Paid to the municipality's account of the code.
      EXPECT_EQ(rs.value(u"ziro_rac"),
                vrednost(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '%1'")
                             .arg(QLatin1String(r.doprinos))));
      EXPECT_FALSE(rs.text(u"k2").isEmpty());
    }
  }
  // The health row the group had keeps its own amount; new rows start at 0.
  EXPECT_EQ(Money::fromVariant(vrednost(QStringLiteral("SELECT Iznos FROM Doprinosi WHERE Opstina = '150' AND "
                                                       "Doprinos = '102'"))),
            *Money::parse(u"7"));
  EXPECT_EQ(Money::fromVariant(vrednost(QStringLiteral("SELECT Iznos FROM Doprinosi WHERE Opstina = '160' AND "
                                                       "Doprinos = '001'"))),
            Money());
}

TEST_P(NadogradnjaPodatakaTest, TheHealthRateQuestionComesAgainUntilItIsAnsweredYes) {
  staraBaza();
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 4.3 WHERE Doprinos = '202'"));
  const QString pitanje = QStringLiteral("Promena stope doprinosa za Zdravstvo na 2.3%");
  ASSERT_TRUE(otvori());
  EXPECT_TRUE(m_pitanja.tekstovi().contains(pitanje));
  m_pitanja.obrisi();
  ASSERT_TRUE(otvori());
  EXPECT_EQ(m_pitanja.tekstovi().count(pitanje), 1);

  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  ASSERT_TRUE(otvori());
  EXPECT_EQ(Money::fromVariant(
                vrednost(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '202'"))),
            *Money::parse(u"2.3"));
  m_pitanja.obrisi();
  ASSERT_TRUE(otvori());
  EXPECT_FALSE(m_pitanja.tekstovi().contains(pitanje));
}

TEST_P(NadogradnjaPodatakaTest, AFailingUpgradeEndsTheOpeningWithItsMessage) {
  staraBaza();
  // The employees' table refuses the new column's fill: the pass is rolled back.
  odbij(QStringLiteral("Radnik"), QStringLiteral("UPDATE"));
  EXPECT_FALSE(otvori());
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromLatin1(kGreskaOtvaranja)));
  EXPECT_FALSE(ima("Radnik", "NetoPlata"));
}

TEST_P(NadogradnjaPodatakaTest, AnOldDatabaseGetsEveryColumnAndRowWithTheValuesOfItsRows) {
  napraviStaruBazu();
  clearRecordedMessages();
  ASSERT_TRUE(nadogradi()) << db().lastErrorText().toStdString();
  EXPECT_TRUE(recordedMessages().empty());

  struct Kolone {
    const char* tabela;
    std::vector<const char*> imena;
  };
  for (const Kolone& k :
       {Kolone{"Obracun", {"BrutoTopliObrok",    "BrutoRegres",          "UpravniOdbor",      "Status",
                           "Pio_posl",           "Pio_posl_izn",         "Zdravstvo_posl",    "Zdravstvo_posl_izn",
                           "Nezaposleni_posl",   "Nezaposleni_posl_izn", "PutniTroskoviDana", "PutniTroskoviCena",
                           "TopliObrokDani",     "BrutoPutniTroskovi",   "NetoPutniTroskovi", "FondRada",
                           "FondRada_izn",       "BrutoTelefon",         "Telefon",           "SatiRadNedeljom",
                           "DodatakRadNedeljom", "RazlikaDoMinimalca",   "Sindikat"}},
        Kolone{"Obracun0", {"Od", "Do", "UMesecu", "UGodini", "BrutoOsnov", "ZaglavljeID", "DatumIsplate"}},
        Kolone{"Radnik", {"Status", "DatumDo"}}, Kolone{"IOPPD", {"KontirId"}}}) {
    for (const char* ime : k.imena) EXPECT_TRUE(ima(k.tabela, ime)) << k.tabela << "." << ime;
  }

  // Run headers: period of the month, pay-out month and year, pay-out date.
  struct Zaglavlje {
    int broj;
    QDate od, doDana;
    const char *umesecu, *ugodini;
  };
  for (const Zaglavlje& z :
       {Zaglavlje{1, {2004, 5, 1}, {2004, 5, 31}, "05", "2004"},
        Zaglavlje{4, {2004, 12, 1}, {2004, 12, 31}, "12", "2004"},
        Zaglavlje{5, {2008, 2, 1}, {2008, 2, 29}, "02", "2008"}, Zaglavlje{7, {}, {}, "13", "20x8"}}) {
    Recordset rs = red(QStringLiteral("SELECT * FROM Obracun0 WHERE Broj = ?"), {z.broj});
    EXPECT_EQ(kaoDatum(rs.value(u"Od")).value_or(QDate()), z.od) << z.broj;
    EXPECT_EQ(kaoDatum(rs.value(u"Do")).value_or(QDate()), z.doDana) << z.broj;
    EXPECT_EQ(rs.text(u"UMesecu"), QLatin1String(z.umesecu)) << z.broj;
    EXPECT_EQ(rs.text(u"UGodini"), QLatin1String(z.ugodini)) << z.broj;
    EXPECT_EQ(rs.integer(u"ZaglavljeID"), 0);
    EXPECT_EQ(rs.integer(u"BrutoOsnov"), 0);
  }
  EXPECT_EQ(kaoDatum(vrednost(QStringLiteral("SELECT DatumIsplate FROM Obracun0 WHERE Broj = 1"))), QDate(2004, 6, 3));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Radnik WHERE Status = 1 AND DatumDo IS NULL")).toInt(), 2);

  // Run lines: employer rates by the run's period, amounts rounded half to even.
  struct Linija {
    int broj;
    const char *pio, *zdr, *nez, *pioIzn, *zdrIzn, *nezIzn;
  };
  for (const Linija& l :
       {Linija{1, "15", "8.5", "1", "150", "85", "10"},  // May 2004: the employee rates
        Linija{2, "10.8", "6.5", "1", "108", "65", "10"}, Linija{3, "9.6", "6", "1", "96.05", "60.03", "10.01"},
        Linija{4, "9.6", "6", "1", "118.51", "74.07", "12.34"}, Linija{5, "9", "5.5", "1", "90", "55", "10"},
        Linija{6, "0", "0", "0", "0", "0", "0"},  // no gross
        Linija{7, "15", "8.5", "1", "150", "85", "10"}}) {
    Recordset rs = red(QStringLiteral("SELECT * FROM Obracun WHERE Broj = ?"), {l.broj});
    EXPECT_EQ(rs.money(u"PIO_posl"), iznosM(l.pio)) << l.broj;
    EXPECT_EQ(rs.money(u"Zdravstvo_posl"), iznosM(l.zdr)) << l.broj;
    EXPECT_EQ(rs.money(u"Nezaposleni_posl"), iznosM(l.nez)) << l.broj;
    EXPECT_EQ(rs.money(u"Pio_posl_izn"), iznosM(l.pioIzn)) << l.broj;
    EXPECT_EQ(rs.money(u"Zdravstvo_posl_izn"), iznosM(l.zdrIzn)) << l.broj;
    EXPECT_EQ(rs.money(u"Nezaposleni_posl_izn"), iznosM(l.nezIzn)) << l.broj;
    EXPECT_EQ(rs.integer(u"Status"), 1);
    for (const char16_t* nula : {u"BrutoTopliObrok", u"BrutoRegres", u"UpravniOdbor", u"PutniTroskoviDana",
                                 u"TopliObrokDani", u"NetoPutniTroskovi", u"FondRada", u"FondRada_izn", u"BrutoTelefon",
                                 u"Telefon", u"SatiRadNedeljom", u"RazlikaDoMinimalca", u"Sindikat"}) {
      EXPECT_FALSE(rs.isNull(nula)) << QStringView(nula).toString().toStdString();
      EXPECT_EQ(rs.money(nula), Money()) << QStringView(nula).toString().toStdString();
    }
  }
  // Sunday-work hours take a fraction of an hour, as every other hours column.
  izvrsi(QStringLiteral("UPDATE Obracun SET SatiRadNedeljom = ? WHERE Broj = 1"), {iznosV("7.5")});
  EXPECT_EQ(red(QStringLiteral("SELECT SatiRadNedeljom FROM Obracun WHERE Broj = 1")).money(u"SatiRadNedeljom"),
            iznosM("7.5"));

  // Contribution codes: the municipalities merged into 003 (its own income-tax
  // row kept, that of 007 dropped), 506 once, 204 for every income-tax group
  // left, group 170 as a copy of the first group, crisis tax of group 204; on
  // the embedded kind the work fund brought the common payee account.
  const QString zajednicki = QStringLiteral("820-30000-74");
  auto ziro = [&](const char* izvorni) { return kind() == DbKind::Server ? QString::fromLatin1(izvorni) : zajednicki; };
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Naziv FROM DoprinosiSifre WHERE Doprinos = '506'")).toString(),
            QStringLiteral("Fond za zapošljavanje invalida"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Naziv FROM DoprinosiSifre WHERE Doprinos = '204'")).toString(),
            QStringLiteral("Fond rada"));
  struct Doprinos {
    const char *opstina, *sifra, *stopa, *osnovica, *ziro, *k2, *k4;
  };
  for (const Doprinos& d :
       {Doprinos{"003", "506", "1", "FIXNO", "820-83141-22", "537511", "762191"},
        Doprinos{"003", "204", "0.2", "BRUTO2", "", "5380", "7621"},
        Doprinos{"204", "204", "0.2", "BRUTO2", "", "5380", "7621"},
        Doprinos{"204", "006", "2", "BRUTO2", "", "2411", "5211"}, Doprinos{"170", "001", "9", "", "", "2410", "5210"},
        Doprinos{"170", "101", "15", "", "", "2410", "5210"}, Doprinos{"170", "201", "5.5", "", "", "2410", "5210"},
        Doprinos{"170", "204", "0.2", "", "", "5380", "7621"},
        Doprinos{"170", "506", "1", "", "820-83141-22", "537511", "762191"}}) {
    Recordset rs = red(QStringLiteral("SELECT * FROM Doprinosi WHERE Opstina = ? AND Doprinos = ?"),
                       {QString::fromLatin1(d.opstina), QString::fromLatin1(d.sifra)});
    const std::string kljuc = std::string(d.opstina) + "/" + d.sifra;
    EXPECT_EQ(rs.money(u"Stopa"), iznosM(d.stopa)) << kljuc;
    EXPECT_EQ(rs.text(u"Osnovica"), QLatin1String(d.osnovica)) << kljuc;
    EXPECT_EQ(rs.text(u"k2"), QLatin1String(d.k2)) << kljuc;
    EXPECT_EQ(rs.text(u"k4"), QLatin1String(d.k4)) << kljuc;
    if (*d.ziro != '\0') {
      EXPECT_EQ(rs.text(u"ziro_rac"), QLatin1String(d.ziro)) << kljuc;
    }
  }
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina < '100' AND Opstina <> '003'")).toInt(), 0);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '204'")).toInt(), 3)
      << "003, 204 and the copy in 170";
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '204'")).toString(),
      ziro("820-84111-22"));
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Opstina = '170' AND Doprinos = '001'")).toString(),
      ziro("510-1-11"));
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Opstina = '204' AND Doprinos = '006'")).toString(),
      ziro("520-2-22"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '506'")).toInt(), 2)
      << "one for the first municipality, one copied into group 170";
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '170'")).toInt(), 5);
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT Iznos FROM Doprinosi WHERE Opstina = '170' AND Doprinos = '101'"))
                  .toString()
                  .toDouble() == 0.0);

  // IOPPD rows: the group of their payment basis, empty when it has none.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPD WHERE OsnovID = 1")).toString(), QStringLiteral("003"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE KontirId IS NULL")).toInt(), 2);
}

TEST_P(NadogradnjaPodatakaTest, EachUpgradeOfAnUpgradedDatabaseFindsNothingToDo) {
  napraviStaruBazu();
  ASSERT_TRUE(nadogradi());
  const QStringList posle = dump();
  clearRecordedMessages();

  // Each upgrade probes for itself, even when called outside the sequence.
  for (auto* nadogradi : {&NadogradiObracunTopliObrok, &NadogradiStatus, &NadogradiDoprinosePoslodavca,
                          &NadogradiPeriodObracuna, &NadogradiPutneTroskove, &NadogradiFondRada, &NadogradiTelefon,
                          &NadogradiRadNedeljom, &NadogradiDatumIsplate, &NadogradiKontirId}) {
    EXPECT_TRUE(nadogradi(db(), m_pitanja));
  }
  EXPECT_EQ(dump(), posle);
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_P(NadogradnjaPodatakaTest, AFailedPassIsUndoneAndTheNextOpeningMakesItsUpgrades) {
  napraviStaruBazu();
  ASSERT_TRUE(DodajNedostajuceTabele(db(), {}, m_pitanja));
  // The first pass merges the municipalities, adds code 506 and the headers'
  // period, then fails on the run lines: none of it may stay.
  odbij(QStringLiteral("Obracun"), QStringLiteral("UPDATE"));
  const QStringList pre = dump();
  clearRecordedMessages();
  EXPECT_FALSE(otvori());
  EXPECT_EQ(dump(), pre);
  EXPECT_FALSE(ima("Obracun0", "Od"));
  EXPECT_FALSE(ima("Obracun0", "DatumIsplate"));
  // The step's failure is the main window's to tell, under the step's name.
  ASSERT_EQ(m_pitanja.greske().size(), 1u);
  EXPECT_EQ(m_pitanja.greske()[0].procedura, QStringLiteral("NadogradiDatumIsplate"));
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromLatin1(kGreskaOtvaranja)));
  ASSERT_EQ(recordedMessages().size(), 1u);
  EXPECT_TRUE(recordedMessages()[0].text.contains(QStringLiteral("NadogradiDatumIsplate")))
      << recordedMessages()[0].text.toStdString();
  izvrsi(kind() == DbKind::Server ? QStringLiteral("DROP TRIGGER odbij ON Obracun")
                                  : QStringLiteral("DROP TRIGGER odbij"));
  EXPECT_TRUE(nadogradi()) << db().lastErrorText().toStdString();
  EXPECT_TRUE(ima("Obracun", "Pio_posl_izn"));
}

TEST_P(NadogradnjaPodatakaTest, ContributionCodesWithoutTheGroupsTheyNeed) {
  // Only group 204 has an income-tax row, and no run tables exist yet.
  napraviMaticneTabele();
  doprinos("204", "001", "9");
  ASSERT_TRUE(nadogradi());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '506'")).toInt(), 0);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Naziv FROM DoprinosiSifre WHERE Doprinos = '506'")).toString(),
            QStringLiteral("Fond za zapošljavanje invalida"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Opstina FROM Doprinosi WHERE Doprinos = '204'")).toString(),
            QStringLiteral("204"));
  EXPECT_FALSE(vrednost(QStringLiteral("SELECT 1 FROM Doprinosi WHERE Doprinos = '006'")).isValid());

  // Code 506 has still no row, so it is due at every opening: it changes nothing.
  const QStringList posle = dump();
  clearRecordedMessages();
  ASSERT_TRUE(nadogradi());
  EXPECT_EQ(dump(), posle);
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_P(NadogradnjaPodatakaTest, ABlankDatabaseHasNothingToUpgrade) {
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));
  const QStringList pre = dump();
  clearRecordedMessages();
  ASSERT_TRUE(nadogradi()) << db().lastErrorText().toStdString();
  EXPECT_TRUE(recordedMessages().empty());
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty());
  EXPECT_EQ(dump(), pre);
}

// A current database is recognised by reading alone, on the server in one
// round trip for every probe of the opening (the tables, their columns and
// indexes, the rows the upgrades would give); a database that one upgrade of
// its rows is due in still gets it after such a reading.
TEST_P(NadogradnjaPodatakaTest, ACurrentDatabaseIsOnlyReadOnTheServerInOneRoundTrip) {
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));
  const KontekstNadogradnje kontekst{db(), m_podesavanja, m_pitanja, {}};
  ASSERT_TRUE(PripremiZaOtvaranje(kontekst)) << db().lastErrorText().toStdString();
  const QStringList pre = dump();
  ASSERT_NO_FATAL_FAILURE(samoCitanjem());

  // The leave groups' rows, one of them deleted as a user may: read with the
  // rest, then written as before.
  izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Opstina = '160' AND Doprinos = '202'"));
  ASSERT_TRUE(PripremiZaOtvaranje(kontekst)) << db().lastErrorText().toStdString();
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '160' AND Doprinos = '202'")).toInt(), 1);
  EXPECT_EQ(dump(), pre);
}

// A company whose codes 506 and 204 have no group to go to (no municipality
// has an income-tax row) has nothing of them to upgrade: it is current too.
TEST_P(NadogradnjaPodatakaTest, ACompanyWhoseCodesHaveNoGroupToGoToIsCurrentToo) {
  napraviMaticneTabele();
  doprinos("204", "001", "9");
  ASSERT_TRUE(PripremiZaOtvaranje({db(), m_podesavanja, m_pitanja, {}})) << db().lastErrorText().toStdString();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '506'")).toInt(), 0);
  ASSERT_NO_FATAL_FAILURE(samoCitanjem());
}

ORSEK_ON_EVERY_DATABASE(NadogradnjaPodatakaTest);

}  // namespace
}  // namespace orsek::test
