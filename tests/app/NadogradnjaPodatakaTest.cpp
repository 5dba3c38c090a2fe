// The data opening on an older company database: the ordered upgrades with
// their restarts, a second opening that changes nothing, the municipality
// merge, the net-pay accounts and the health-rate question.
#include "../database/NadogradnjaTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "app/NadogradnjaPodataka.h"
#include "app/PodaciObracuna.h"
#include "app/SastavBaze.h"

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

  bool otvori() {
    PodaciObracuna podaci({m_podesavanja, m_stope, m_tekuci, m_pitanja});
    return podaci.OtvoriPodatkeObracuna(db());
  }

  Podesavanja m_podesavanja = podrazumevanaPodesavanja();
  Stope m_stope;
  TekuciObracun m_tekuci;
  SkriptaProzora m_pitanja;
};

TEST_P(NadogradnjaPodatakaTest, AnOldDatabaseIsUpgradedAtOpeningAndASecondOpeningChangesNothing) {
  staraBaza();
  m_podesavanja.gStazDodaj = true;
  ASSERT_TRUE(otvori()) << db().lastErrorText().toStdString();
  for (const auto& [tabela, kolona] :
       {std::pair{"Obracun0", "KrizniPorez"}, {"Obracun0", "StazDodajOsnov"}, {"Obracun0", "Od"},
        {"Obracun0", "DatumIsplate"}, {"Obracun0", "BrutoOsnov"}, {"Obracun", "Porez2"}, {"Obracun", "BrutoTelefon"},
        {"Obracun", "FondRada"}, {"Obracun", "PIO_posl"}, {"Obracun", "Status"}, {"Radnik", "NetoPlata"},
        {"Radnik", "Status"}, {"Opstine", "Naziv"}, {"Firma", "Firma"}}) {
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
  EXPECT_TRUE(tableIndexes(db(), QStringLiteral("IOPDobr")).contains(QStringLiteral("ix_iopdobr_broj"))) << "the headers";
}

TEST_P(NadogradnjaPodatakaTest, MunicipalitiesMergeIntoOneGroupWithoutTakingAKeyTwice) {
  staraBaza();
  doprinos("009", "101", "12");
  doprinos("009", "800", "1");
  doprinos("011", "800", "2");
  izvrsi(QStringLiteral("ALTER TABLE Obracun ADD COLUMN Opstina VARCHAR(3)"));
  izvrsi(QStringLiteral("UPDATE Obracun SET Opstina = '009' WHERE Radnik = '0001'"));
  ASSERT_TRUE(otvori()) << db().lastErrorText().toStdString();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina < '100' AND Opstina <> '003'")).toInt(), 0);
  // '003' keeps its own row; a code only other groups had comes from the lowest of them.
  EXPECT_EQ(Money::fromVariant(vrednost(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND "
                                                       "Doprinos = '101'"))),
            Money::fromUnits(10));
  EXPECT_EQ(Money::fromVariant(vrednost(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND "
                                                       "Doprinos = '800'"))),
            Money::fromUnits(1));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Opstina FROM Obracun WHERE Radnik = '0001'")).toString(),
            QStringLiteral("003"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Naziv FROM Opstine WHERE Opstina = '003'")).toString(), QStringLiteral("."));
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
  } redovi[] = {{"001", "10"}, {"101", "10"}, {"102", "5"}, {"103", "10"},
                {"201", "0"},  {"202", "0"},  {"203", "10"}, {"507", "13"}};
  for (const char* grupa : {"150", "160", "164"}) {
    for (const auto& r : redovi) {
      SCOPED_TRACE(std::string(grupa) + "/" + r.doprinos);
      Recordset rs;
      ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Stopa, ziro_rac, k2, Iznos FROM Doprinosi WHERE Opstina = ? AND "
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
  m_pitanja.odgovori(vbYes);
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

ORSEK_ON_EVERY_DATABASE(NadogradnjaPodatakaTest);

}  // namespace
}  // namespace orsek::test
