/*
 * Creates the employee, rate and run tables with the program's own statements and checks what the
 * database itself enforces: column defaults, keys, and the tie between a run and its lines. The
 * fixture makes four tables before each test; the two run tables are made only in the test that
 * needs them. Rows that break a rule must make execute return false, and the tests go on using the
 * same connection afterwards.
 */
#include "calculation/TabeleObracuna.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlIdentifier.h"
#include "support/DatabaseTest.h"

namespace orsek {
namespace {

using test::DatabaseTest;

class TabeleObracunaBaza : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    for (const QString& sql : {SqlTabeleRadnik(kind()), SqlTabeleDoprinosi(kind()), SqlTabeleDoprinosiSifre(kind()),
                               SqlTabelePorezGodisnji(kind())}) {
      ASSERT_TRUE(db().execute(sql)) << sql.toStdString() << ": " << db().lastErrorText().toStdString();
    }
  }

  // Reads a flag whether the column comes back as a bool or as a number, so one check serves every
  // database.
  bool istina(const Recordset& rs, QStringView kolona) {
    const QVariant v = rs.value(kolona);
    return v.metaType().id() == QMetaType::Bool ? v.toBool() : v.toInt() != 0;
  }
};

// The insert names only the code and the surname, so the other values read back come from the
// table definition.
TEST_P(TabeleObracunaBaza, ANewEmployeeRowTakesTheColumnDefaults) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime) VALUES ('0001', 'Petrović')")));
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Radnik")));
  EXPECT_EQ(rs.money(u"Koeficijent"), Money::fromUnits(1));
  EXPECT_EQ(rs.money(u"NetoPlata"), Money());
  EXPECT_EQ(rs.money(u"StartniOsnovProcenat"), Money());
  EXPECT_FALSE(istina(rs, u"Minimalna800"));
  EXPECT_FALSE(istina(rs, u"StazObracunaj"));
  EXPECT_TRUE(istina(rs, u"Aktivan"));
  EXPECT_EQ(rs.integer(u"NedeljnoRadnoVreme"), 40);
  EXPECT_EQ(rs.integer(u"Beneficirani"), 0);
  EXPECT_EQ(rs.integer(u"Status"), 1);
  EXPECT_TRUE(rs.isNull(u"DatumDo"));

  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO Radnik (Radnik) VALUES ('0001')"))) << "the code is the key";
  // A column that is merely unique could accept NULL, so the key is checked for this separately.
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO Radnik (Radnik) VALUES (NULL)")));
}

TEST_P(TabeleObracunaBaza, KeysAndDefaultsOfTheRateTables) {
  ASSERT_TRUE(
      db().execute(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('003', '101', 15)")));
  // The same code in another group must be accepted: the key is the pair of Opstina and Doprinos,
  // not the code alone.
  ASSERT_TRUE(
      db().execute(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('150', '101', 15)")));
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos) VALUES ('003', '101')")))
      << "one row per group and code";
  ASSERT_TRUE(
      db().execute(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES ('507', "
                                  "'Prirez porezu na dohodak fizickih lica')")));
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos) VALUES ('507')")));

  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO PorezGodisnji (Oslobodjen, DonjaGranica, GornjaGranica, "
                                          "Stopa1, Stopa2, Stopa3) VALUES (?, ?, ?, 0, 9, 15)"),
                           {QVariant::fromValue(Money::fromUnits(700)), QVariant::fromValue(*Money::parse(u"700.01")),
                            QVariant::fromValue(Money::fromUnits(1000))}));
  // The seventh column is OslobodjenClan, which the insert above leaves out.
  EXPECT_EQ(tableColumns(db(), QStringLiteral("PorezGodisnji")).size(), 7);
  Recordset skala;
  ASSERT_TRUE(skala.open(db(), QStringLiteral("SELECT * FROM PorezGodisnji")));
  // The hundredth must survive storage; a column that rounded to whole units would give 700.
  EXPECT_EQ(skala.money(u"DonjaGranica"), *Money::parse(u"700.01"));
}

TEST_P(TabeleObracunaBaza, ARunsLinesBelongToItsHeader) {
  // The header table comes first, because the lines refer to it.
  for (const QString& sql : {SqlTabeleObracun0(kind()), SqlTabeleObracun(kind())})
    ASSERT_TRUE(db().execute(sql)) << db().lastErrorText().toStdString();
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec) VALUES (1, '2024', '05')")));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec) VALUES (2, '2024', '06')")));
  // Employee 0001 appears in both runs, so the employee's code alone cannot be the key of a line.
  for (const char* sql : {"INSERT INTO Obracun (Broj, Radnik) VALUES (1, '0001')",
                          "INSERT INTO Obracun (Broj, Radnik) VALUES (1, '0002')",
                          "INSERT INTO Obracun (Broj, Radnik) VALUES (2, '0001')"})
    ASSERT_TRUE(db().execute(QString::fromLatin1(sql))) << db().lastErrorText().toStdString();
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO Obracun (Broj, Radnik) VALUES (3, '0001')")))
      << "a line needs its run";

  // Deleting a run takes its lines, so a new run of the same number starts empty.
  ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obracun0 WHERE Broj = 1")));
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 1"))->toInt(), 0);
  // The line of run 2 shows that the delete reaches only the lines of the deleted run.
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 2"))->toInt(), 1);
}

ORSEK_ON_EVERY_DATABASE(TabeleObracunaBaza);

}  // namespace
}  // namespace orsek
