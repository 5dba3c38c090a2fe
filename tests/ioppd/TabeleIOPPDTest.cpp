#include "ioppd/TabeleIOPPD.h"

#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "support/DatabaseTest.h"

namespace orsek {
namespace {

class TabeleIOPPD : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(db().execute(SqlTabeleIOPPDOsnov(kind()))) << db().lastErrorText().toStdString();
  }
  int broj(const QString& sql) { return db().scalar(sql).value_or(QVariant()).toInt(); }
};

TEST_P(TabeleIOPPD, ABasisIsKeyedByItsCodeAndTakesTheDefaultRates) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (11, 'Putni troskovi')")));
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID) VALUES (11)"))) << "one row per code";
  Recordset osnov;
  ASSERT_TRUE(osnov.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov")));
  EXPECT_EQ(osnov.money(u"Osnovica"), Money::fromUnits(1));
  EXPECT_EQ(osnov.money(u"Porez"), *Money::parse(u"0.09"));
  EXPECT_EQ(osnov.money(u"Prirez"), *Money::parse(u"0.13"));
  EXPECT_EQ(osnov.money(u"Nezaposleni_posl"), Money());
  EXPECT_TRUE(osnov.isNull(u"Skaliran"));
  EXPECT_TRUE(osnov.isNull(u"KontirId"));
}

TEST_P(TabeleIOPPD, TheDefaultBasesAreAddedWhereMissingAndNeverChanged) {
  // A basis the user keeps with rates of his own.
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, PIO) VALUES (6, 'Bolovanje', 0.2)")));
  ASSERT_TRUE(UpisiPodrazumevaneOsnove(db())) << db().lastErrorText().toStdString();
  ASSERT_TRUE(UpisiPodrazumevaneOsnove(db())) << db().lastErrorText().toStdString();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov")), 5);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID IN (1, 2, 6, 7, 8)")), 5);
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT PIO, Opis FROM IOPPDOsnov WHERE OsnovID = 6")));
  EXPECT_EQ(rs.money(u"PIO"), *Money::parse(u"0.2"));
  EXPECT_EQ(rs.text(u"Opis"), QStringLiteral("Bolovanje"));
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Opis FROM IOPPDOsnov WHERE OsnovID = 8")));
  EXPECT_EQ(rs.text(u"Opis"), QStringLiteral("Naknada zarade po osnovu trudničkog, odnosno porodiljskog odsustva"));
}

ORSEK_ON_EVERY_DATABASE(TabeleIOPPD);

}  // namespace
}  // namespace orsek
