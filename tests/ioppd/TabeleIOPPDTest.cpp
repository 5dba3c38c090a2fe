/*
 * Checks the tables behind the IOPPD report: their keys, defaults and references, the bases a
 * company starts with, and the indexes that its reads depend on. One fixture creates the table of
 * bases alone and so sees its bare defaults; the other works on a blank company database, where
 * headers, rows and bases refer to each other. The checks of query plans read SQLite's own
 * description of a query, so they are skipped on the server. They compare that wording and the
 * index names, and a renamed index or a reordered key fails them even when the results stay the
 * same.
 */
#include "ioppd/TabeleIOPPD.h"

#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "ioppd/DodatniRedoviIOPPD.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "recap/PoglediIOPPD.h"
#include "support/DatabaseTest.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QRegularExpression>

namespace orsek {
namespace {

// The table starts without rows, so a test sees just the bases it inserts or has
// UpisiPodrazumevaneOsnove add.
class TabeleIOPPD : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(db().execute(SqlTabeleIOPPDOsnov(kind()))) << db().lastErrorText().toStdString();
  }
  // A query that yields no value, or NULL, counts as 0.
  int broj(const QString& sql) { return db().scalar(sql).value_or(QVariant()).toInt(); }
};

TEST_P(TabeleIOPPD, ABasisIsKeyedByItsCodeAndTakesTheDefaultRates) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (11, 'Putni troskovi')")));
  // The same code again must be refused by the table itself, with no check made beforehand.
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID) VALUES (11)"))) << "one row per code";
  Recordset osnov;
  ASSERT_TRUE(osnov.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov")));
  // The insert named just the code and the description, so these amounts are the column defaults.
  // Skaliran and KontirId have none and stay NULL until someone sets them.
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
  // The second call finds all the bases present and must still succeed without adding a row.
  ASSERT_TRUE(UpisiPodrazumevaneOsnove(db())) << db().lastErrorText().toStdString();
  // Eight bases are added to the user's basis 6. Nine rows in all and nine with the listed codes
  // together mean that exactly these codes are there.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov")), 9);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID IN (1, 2, 6, 7, 8, 11, 42, 82, 97)")),
            9);
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT PIO, Opis FROM IOPPDOsnov WHERE OsnovID = 6")));
  EXPECT_EQ(rs.money(u"PIO"), *Money::parse(u"0.2"));
  EXPECT_EQ(rs.text(u"Opis"), QStringLiteral("Bolovanje"));
  // The description has letters outside ASCII, so this also shows that the text comes through the
  // database unchanged.
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Opis FROM IOPPDOsnov WHERE OsnovID = 8")));
  EXPECT_EQ(rs.text(u"Opis"), QStringLiteral("Naknada zarade po osnovu trudničkog, odnosno porodiljskog odsustva"));
}

ORSEK_ON_EVERY_DATABASE(TabeleIOPPD);

/// The tables as the blank company database has them.
class TabeleIOPPDKompanije : public test::PraznaKompanijaTest {
 protected:
  int broj(const QString& sql) { return db().scalar(sql).value_or(QVariant()).toInt(); }
};

// Each statement that must fail breaks a single rule and is otherwise valid, so a refusal points
// to that rule.
TEST_P(TabeleIOPPDKompanije, DeletingAHeaderDeletesItsRowsAndARowNeedsAKnownBasis) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO IOPDobr (Mjesec, Godina) VALUES ('03', '2025')")));
  const int z = broj(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr"));
  EXPECT_GT(z, 0) << "the database numbers the headers";
  const QString red = QStringLiteral(
      "INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID) "
      "VALUES (?, '2025', '03', '0001', ?)");
  ASSERT_TRUE(db().execute(red, {z, 1})) << db().lastErrorText().toStdString();
  ASSERT_TRUE(db().execute(red, {z, 97})) << db().lastErrorText().toStdString();
  EXPECT_FALSE(db().execute(red, {z, 55})) << "no basis 55";
  // Basis 2 exists, which leaves the header number as the one thing wrong.
  EXPECT_FALSE(db().execute(red, {z + 1, 2})) << "no such header";
  // Has to come while the row of basis 1 is still stored; once the header is deleted, nothing
  // would hold the basis any more.
  EXPECT_FALSE(db().execute(QStringLiteral("DELETE FROM IOPPDOsnov WHERE OsnovID = 1"))) << "a basis in use";
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO IOPDobr (Godina) VALUES ('2025')"))) << "no month";
  // The two rows, of bases 1 and 97, are not deleted by hand; the count of 0 below shows that they
  // went with their header.
  ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM IOPDobr WHERE ZaglavljeID = ?"), {z}));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM IOPPD")), 0);
}

TEST_P(TabeleIOPPDKompanije, ANewCompanyHasEveryBasisTheFillWritesInItsGroup) {
  struct Osnov {
    int id;
    const char* grupa;
    bool skaliran;
  };
  // Basis 97 is not scaled: it holds the sum of the scaled rows and would otherwise count itself.
  // An empty group stands for a basis that belongs to none.
  for (const Osnov& o :
       {Osnov{1, "003", true}, Osnov{2, "", true}, Osnov{6, "003", true}, Osnov{7, "003", true}, Osnov{8, "003", true},
        Osnov{11, "", true}, Osnov{42, "170", false}, Osnov{82, "", false}, Osnov{97, "297", false}}) {
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov WHERE OsnovID = ?"), {o.id}));
    ASSERT_FALSE(rs.eof()) << o.id;
    EXPECT_EQ(rs.text(u"KontirId"), QLatin1String(o.grupa)) << o.id;
    EXPECT_EQ(rs.value(u"Skaliran").toBool(), o.skaliran) << o.id;
  }
  Recordset plata;
  ASSERT_TRUE(plata.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov WHERE OsnovID = 1")));
  EXPECT_EQ(plata.money(u"PIO"), *Money::parse(u"0.1"));
  EXPECT_EQ(plata.money(u"FondRada"), *Money::parse(u"0.002")) << "the municipality's work fund";
  Recordset novi;
  ASSERT_TRUE(novi.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov WHERE OsnovID = 42")));
  // Zero has to be written explicitly for this basis, because the column's own default is 0.09.
  EXPECT_EQ(novi.money(u"Porez"), Money());
  EXPECT_EQ(novi.money(u"Nezaposleni_posl"), Money());
}

TEST_P(TabeleIOPPDKompanije, TheRowsOfARunAndOfAMonthHaveIndexesThatAnOlderTableGetsOnceTheOldestLayoutGoesWithout) {
  // The report's rows and its headers are both found by their run, the rows
  // also by their month.
  for (const auto& [tabela, indeks] : {std::pair{"IOPPD", "ix_ioppd_broj"}, std::pair{"IOPDobr", "ix_iopdobr_broj"},
                                       std::pair{"IOPPD", "ix_ioppd_mjesec"}}) {
    SCOPED_TRACE(tabela);
    const QString t = QLatin1String(tabela);
    EXPECT_TRUE(test::tableIndexes(db(), t).contains(QLatin1String(indeks))) << "a new company";
    izvrsi(QStringLiteral("DROP INDEX ") + QLatin1String(indeks));
    // The first pass puts back the dropped index; the second, as at a later opening, must neither
    // fail on the existing index nor add another.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(NapraviIndeksIOPPD(db())) << db().lastErrorText().toStdString();
      EXPECT_EQ(test::tableIndexes(db(), t).count(QLatin1String(indeks)), 1) << "opening " << i + 1;
    }
  }
  // Rows without their run have nothing to be found by.
  const QString indeks = QStringLiteral("ix_ioppd_broj");
  // The index goes first because SQLite refuses to drop a column that an index still uses.
  izvrsi(QStringLiteral("DROP INDEX IX_IOPPD_Broj"));
  izvrsi(QStringLiteral("ALTER TABLE IOPPD DROP COLUMN Broj"));
  // A table without the column is no error: the call succeeds and leaves this index out.
  ASSERT_TRUE(NapraviIndeksIOPPD(db())) << db().lastErrorText().toStdString();
  EXPECT_FALSE(test::tableIndexes(db(), QStringLiteral("IOPPD")).contains(indeks));
}

TEST_P(TabeleIOPPDKompanije, TheSumsOfOneRunReadOnlyThatRunsRowsNotEveryMonthsBefore) {
  if (kind() == DbKind::Server) GTEST_SKIP() << "the server plans by the table's statistics";
  // The plans below are of reads through these views, so the views must exist first.
  ASSERT_TRUE(NapraviPogledeIOPPD(db())) << db().lastErrorText().toStdString();
  // SQLite's plan of the read the recapitulation makes of the run's sums.
  for (const QString& pogled : kPoglediIOPPD) {
    SCOPED_TRACE(pogled.toStdString());
    Recordset plan;
    // The 7 need not match any run, since EXPLAIN QUERY PLAN describes the read without carrying
    // it out.
    ASSERT_TRUE(plan.open(db(), QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE Broj = ?").arg(pogled), {7}));
    QStringList koraci;
    for (; !plan.eof(); plan.moveNext()) koraci << plan.text(u"detail");
    // SCAN means going through the whole table or index, SEARCH going straight to matching rows.
    // The space or end of text after the name lets a scan of IOPPDOsnov pass, whose name begins
    // the same way.
    EXPECT_TRUE(koraci.filter(QRegularExpression(QStringLiteral("^SCAN IOPPD( |$)"))).isEmpty())
        << koraci.join(u'\n').toStdString();
  }
}

TEST_P(TabeleIOPPDKompanije, AMonthsRowsAreFoundByTheirMonthAndOneEmployeesRowByItsKey) {
  if (kind() == DbKind::Server) GTEST_SKIP() << "the server plans by the table's statistics";
  // Holds the condition together with its parameters, which must be bound first and in their own
  // order; the employee and the basis follow them in the second read.
  const UslovMesecaIOPPD mesec = RedoviMesecaIOPPD(QStringLiteral("2025"), QStringLiteral("01"));
  // sta labels a failure, and trazenje is the step that the plan must contain, word for word.
  struct Citanje {
    const char* sta;
    QString upit;
    QVariantList parametri;
    const char* trazenje;
  };
  // The window's rows, its print and the file read the month; before the
  // window adds a recipient's row it asks whether he has one of that basis
  // in the month, which the key answers at once under each header, where the
  // month's index would go through all of the month's rows.
  for (const Citanje& c :
       {Citanje{"the month's rows", QStringLiteral("SELECT * FROM IOPPD WHERE ") + mesec.uslov, mesec.parametri,
                "SEARCH IOPPD USING INDEX IX_IOPPD_Mjesec (Mjesec=? AND Godina=?)"},
        Citanje{"an employee's basis in the month", SqlRedaOsnovaUMesecu(mesec),
                mesec.parametri + QVariantList{QStringLiteral("0001"), 1},
                "SEARCH IOPPD USING INDEX sqlite_autoindex_IOPPD_1 (ZaglavljeID=? AND Radnik=? AND OsnovID=?)"}}) {
    SCOPED_TRACE(c.sta);
    Recordset plan;
    ASSERT_TRUE(plan.open(db(), QStringLiteral("EXPLAIN QUERY PLAN ") + c.upit, c.parametri))
        << db().lastErrorText().toStdString();
    QStringList koraci;
    for (; !plan.eof(); plan.moveNext()) koraci << plan.text(u"detail");
    // Compares whole steps, so a plan that uses the right index but fewer of its columns fails
    // too.
    EXPECT_TRUE(koraci.contains(QLatin1String(c.trazenje))) << koraci.join(u'\n').toStdString();
  }
}

ORSEK_ON_EVERY_DATABASE(TabeleIOPPDKompanije);

}  // namespace
}  // namespace orsek
