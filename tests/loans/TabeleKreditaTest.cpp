/*
 * Tests the loan tables against the database itself: the first creditor and the column defaults,
 * the keys and relations, and the making of tables that are missing. Each test starts from an
 * empty company with two employees, changes rows by plain SQL and checks the result mostly by
 * counting rows. Statements that break a relation are expected to fail, so the helpers return
 * their outcome instead of asserting it.
 */
#include "loans/TabeleKredita.h"

#include "KreditiTestPomoc.h"
#include "foundation/Connection.h"
#include "support/BezPitanja.h"
#include "support/kompanija/PraznaKompanija.h"

namespace orsek {
namespace {

class TabeleKredita : public test::PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    if (HasFatalFailure()) return;
    // The employees must be there first, because a loan of an unknown employee is refused.
    ASSERT_TRUE(test::dodajRadnike(db()));
  }
  // A failed query gives -1, so it cannot pass for an expected count of 0.
  int broj(const QString& sql) { return test::broj(db(), sql); }
  // Returns whether the insert went through, since some tests expect a refusal. The default
  // creditor '001' is the one a new company already has.
  bool dodajKredit(const char* radnik, const char* kreditor = "001") {
    return db().execute(QStringLiteral("INSERT INTO Kredit (Radnik, Kreditor, Iznos) VALUES (?, ?, 1000)"),
                        {QString::fromLatin1(radnik), QString::fromLatin1(kreditor)});
  }
};

TEST_P(TabeleKredita, NewCompanyHasTheLoanTablesWithTheFirstCreditor) {
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kreditor")), 1);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kreditor WHERE Kreditor = '001' AND Naziv = 'KREDITOR BR. 1' "
                                "AND Stopa = 0")),
            1);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit")), 0);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Rate")), 0);

  // Columns left out take their defaults.
  ASSERT_TRUE(dodajKredit("0001"));
  // The table was empty before, so the highest number is that of the loan just added.
  const int kredit = broj(QStringLiteral("SELECT MAX(Kredit) FROM Kredit"));
  EXPECT_GT(kredit, 0) << "the database numbers the loans";
  // The server's boolean column is compared with FALSE, the other engine's with 0.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit WHERE BrojRata = 3 AND Ostatak = 0 AND Rata = 0 AND "
                                "Zatvoren = ") +
                 (kind() == DbKind::Server ? QStringLiteral("FALSE") : QStringLiteral("0"))),
            1);
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Rate (Kredit, Rata) VALUES (?, 1)"), {kredit}));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Rate WHERE Uplata = 0 AND Iznos = 0 AND Placeno = ") +
                 (kind() == DbKind::Server ? QStringLiteral("FALSE") : QStringLiteral("0"))),
            1);
}

// The relations keep loans, employees, creditors and instalments together.
TEST_P(TabeleKredita, RelationsGuardTheLoans) {
  ASSERT_TRUE(dodajKredit("0001"));
  const int kredit = broj(QStringLiteral("SELECT MAX(Kredit) FROM Kredit"));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Rate (Kredit, Rata, Mesec) VALUES (?, 1, '11'), (?, 2, '12')"),
                           {kredit, kredit}));

  // Instalment 1 of this loan was inserted above; the pair of loan and instalment number must be
  // unique.
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO Rate (Kredit, Rata) VALUES (?, 1)"), {kredit}))
      << "two instalments of one number";
  EXPECT_FALSE(dodajKredit("9999")) << "a loan of an unknown employee";
  EXPECT_FALSE(dodajKredit("0001", "777")) << "a loan of an unknown creditor";
  EXPECT_FALSE(db().execute(QStringLiteral("DELETE FROM Radnik WHERE Radnik = '0001'"))) << "an employee with loans";
  EXPECT_FALSE(db().execute(QStringLiteral("DELETE FROM Kreditor WHERE Kreditor = '001'"))) << "a creditor with loans";
  // Employee 0002 has no loan, which shows that the refusal above comes from the loan and not from
  // a general ban on deleting.
  EXPECT_TRUE(db().execute(QStringLiteral("DELETE FROM Radnik WHERE Radnik = '0002'"))) << "one without";

  // Here the code itself changes while a loan refers to it: the update must succeed and carry the
  // new code into Kredit, unlike the deletes, which are refused.
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Radnik SET Radnik = '0009' WHERE Radnik = '0001'")));
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Kreditor SET Kreditor = '002' WHERE Kreditor = '001'")));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit WHERE Radnik = '0009' AND Kreditor = '002'")), 1)
      << "changed codes follow into the loans";

  ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Kredit WHERE Kredit = ?"), {kredit}));
  // Both instalments inserted above must be gone without a DELETE on Rate.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Rate")), 0) << "the instalments go with their loan";
}

// An older database gets only the loan tables it lacks; what it holds stays.
TEST_P(TabeleKredita, MakesOnlyTheMissingTables) {
  ASSERT_TRUE(dodajKredit("0001"));
  // Rate is the table that refers to Kredit, so it can be dropped while the loan stays.
  ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE Rate")));
  ASSERT_TRUE(NapraviTabeleKredita(db(), test::BezPitanja()));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit")), 1);
  // A count of 0 and not -1 also proves that Rate exists again.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Rate")), 0);
  // Taken when no table is missing any more: the second call must succeed and leave these rows as
  // they are, without adding the first creditor again.
  const QStringList pre = test::tableRows(db(), {QStringLiteral("Kreditor"), QStringLiteral("Kredit")});
  ASSERT_TRUE(NapraviTabeleKredita(db(), test::BezPitanja()));
  EXPECT_EQ(test::tableRows(db(), {QStringLiteral("Kreditor"), QStringLiteral("Kredit")}), pre);
}

ORSEK_ON_EVERY_DATABASE(TabeleKredita);

}  // namespace
}  // namespace orsek
