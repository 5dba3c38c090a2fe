// The employees' annual cards: the copy of the runs and the upgrade of an
// older table.
#include "M4TestPomoc.h"
#include "annual/KartonRadnika.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// Adds run lines with hours and sick leave to the blank company database, which the base's own
// linija does not fill in.
class KartonRadnikaTest : public M4Baza {
 protected:
  void linijaSati(int broj, const char* radnik, const char* neto, const char* bruto, int sati, int bolovanjeSati,
                  const char* bolovanje) {
    // PraznikSati is fixed at 8 and GodisnjiSati at 0, so each line adds 8 hours on top of `sati`;
    // expected totals must include them.
    izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Neto, Bruto, RedovanRadSati, PraznikSati, "
                          "GodisnjiSati, BolovanjeDo60Sati, BolovanjeDo60, BolovanjeOd60Sati, BolovanjeOd60, "
                          "PorodiljeSati, Porodilje) VALUES (?, ?, ?, ?, ?, 8, 0, ?, ?, 0, 0, 0, 0)"),
           {broj, QString::fromLatin1(radnik), novac(neto).toSqlValue(), novac(bruto).toSqlValue(), sati, bolovanjeSati,
            novac(bolovanje).toSqlValue()});
  }
};

// Runs the copy twice over the same data and compares whole snapshots of Karton, so that sums
// added again instead of replaced would show up as a difference.
TEST_P(KartonRadnikaTest, TheCopyTwiceGivesTheSameCardsAndPassesOverRunsWithoutLines) {
  radnik("0001", "Petrović", "Ana", "1111111111111");
  obracun(1, "2024", "03", 176);
  obracun(2, "2024", "03", 176);  // a second run of the month adds up
  obracun(3, "2025", "01", 168);  // another year, and a header without lines
  obracun(4, "2025", "02", 160);
  linijaSati(1, "0001", "500", "700", 160, 8, "50");
  linijaSati(2, "0001", "100", "140", 0, 0, "0");
  linijaSati(4, "0001", "600", "800", 152, 0, "0");
  // A card typed by hand for a month the runs have is overwritten.
  izvrsi(
      QStringLiteral("INSERT INTO Karton (Radnik, god, mes, sati, iznos, bruto) VALUES ('0001', '2025', '02', 1, "
                     "1, 1)"));
  // And one the runs do not have stays.
  izvrsi(
      QStringLiteral("INSERT INTO Karton (Radnik, god, mes, sati, iznos, bruto) VALUES ('0009', '2023', '05', 1, "
                     "2, 3)"));
  // Takes a snapshot of the table as one joined string per row. The fixed ORDER BY makes two
  // snapshots comparable whatever order the rows were written in. Null and empty text look the
  // same here, since both become an empty string.
  const auto karton = [&] {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT Radnik, god, mes, Sif_sati, sati, iznos, bruto, BolovanjeSati, "
                                             "Bolovanje FROM Karton ORDER BY god, mes, Radnik")));
    QStringList redovi;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      QStringList r;
      for (int i = 0; i < rs.fieldCount(); ++i) r << rs.value(i).toString();
      redovi << r.join(u'|');
    }
    return redovi;
  };
  IshodPrepisa ishod = PrepisUKarton(db());
  ASSERT_TRUE(ishod.uspeh) << ishod.opis.toStdString();
  // Two cards come from the four runs: March 2024, joined from runs 1 and 2, and February 2025
  // from run 4. Run 3 has no lines and is the one passed over.
  EXPECT_EQ(ishod.redova, 2);
  EXPECT_EQ(ishod.preskoceno, 1);
  const QStringList prvi = karton();
  // The two copied cards and the hand-typed one of employee 0009. The size is fixed here because
  // the later comparison alone would also pass on two empty snapshots.
  ASSERT_EQ(prvi.size(), 3);
  ishod = PrepisUKarton(db());
  ASSERT_TRUE(ishod.uspeh);
  EXPECT_EQ(karton(), prvi);
  Recordset mart;
  ASSERT_TRUE(mart.open(db(), QStringLiteral("SELECT * FROM Karton WHERE god = '2024' AND mes = '03'")));
  // Run 1 gives 160 + 8 and run 2 gives 0 + 8, together 176; the 8 hours of sick leave are not in
  // this sum but in BolovanjeSati.
  EXPECT_EQ(mart.money(u"sati"), novac("176")) << "regular, holiday and annual-leave hours of both runs";
  // 500 + 100 from the two runs; the gross below is 700 + 140 in the same way.
  EXPECT_EQ(mart.money(u"iznos"), novac("600"));
  EXPECT_EQ(mart.money(u"bruto"), novac("840"));
  EXPECT_EQ(mart.money(u"BolovanjeSati"), novac("8"));
  EXPECT_EQ(mart.money(u"Bolovanje"), novac("50"));
  EXPECT_EQ(mart.text(u"Sif_sati"), QStringLiteral("001"));
  Recordset feb;
  ASSERT_TRUE(feb.open(db(), QStringLiteral("SELECT * FROM Karton WHERE god = '2025' AND mes = '02'")));
  // The hand-typed card had a gross of 1, so 800 shows that run 4 replaced it; adding to it would
  // have given 801.
  EXPECT_EQ(feb.money(u"bruto"), novac("800"));

  // The views take the year and the code as bound values.
  const UpitKartona u =
      UpitPogledaKartona(PogledKartona::KartonRadnika, QStringLiteral("2024"), QStringLiteral("0001"));
  Recordset pogled;
  ASSERT_TRUE(pogled.open(db(), u.sql, u.parametri));
  EXPECT_EQ(pogled.recordCount(), 1);
  Recordset zbir;
  // The totals query takes the same parameters as the view's rows, so both must keep the same
  // placeholders in the same order.
  ASSERT_TRUE(zbir.open(db(), u.zbirovi, u.parametri));
  EXPECT_EQ(zbir.money(u"BolovanjeBruto"), novac("50"));
}

TEST_P(KartonRadnikaTest, AnOlderTableGetsTheSickLeaveColumnsAndItsEmployeeColumnRenamedOnce) {
  // The row is written before the columns are changed, so the upgrade is tested on a table that
  // holds data.
  izvrsi(QStringLiteral("INSERT INTO Karton (Radnik, god, mes, sati) VALUES ('0001', '2024', '03', 168)"));
  // The table as older databases have it.
  izvrsi(QStringLiteral("ALTER TABLE Karton RENAME COLUMN Radnik TO id"));
  izvrsi(QStringLiteral("ALTER TABLE Karton DROP COLUMN BolovanjeSati"));
  izvrsi(QStringLiteral("ALTER TABLE Karton DROP COLUMN Bolovanje"));
  ASSERT_TRUE(DopuniKarton(db())) << db().lastErrorText().toStdString();
  // Reading the code under the new column name shows that the rename kept the row's value.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Radnik FROM Karton WHERE god = '2024'")).toString(),
            QStringLiteral("0001"));
  // The existing row must get 0 in both new columns: a null would fail the comparison and the
  // count would be 0.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Karton WHERE BolovanjeSati = 0 AND Bolovanje = 0")).toInt(),
            1);
  // On the second call the columns are already there, so it must succeed without renaming or
  // adding them again.
  ASSERT_TRUE(DopuniKarton(db()));
  EXPECT_TRUE(db().execute(QStringLiteral("SELECT Radnik, BolovanjeSati, Bolovanje FROM Karton")));
}

ORSEK_ON_EVERY_DATABASE(KartonRadnikaTest);

}  // namespace
}  // namespace orsek::test
