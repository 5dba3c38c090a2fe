/*
 * Runs the browse window against a small table holding a money column and a whole-number column.
 * Each test opens a recordset, scripts the answers to the questions it expects, registers the
 * steps to run once the window appears, and only then calls Prikaz, which holds control until
 * those steps close the window. Checks placed after Prikaz therefore see what the window left
 * behind in the recordset and the database.
 */
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlTipovi.h"
#include "presentation/grid/frmBrows.h"
#include "support/DatabaseTest.h"
#include "support/ModalWindow.h"
#include "support/StrogaSkripta.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace orsek {
namespace {

using test::DatabaseTest;
using test::StrogaSkripta;

class frmBrowsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // TearDown expects the recorded list to be empty, so messages left from before this test have
    // to go first.
    test::clearRecordedMessages();
    ASSERT_TRUE(
        db().execute(QStringLiteral("CREATE TABLE Isplate (Radnik VARCHAR(6) PRIMARY KEY, Neto %1, Kom INTEGER)")
                         .arg(TipNovcaSql(kind()))));
  }

  // Keys are padded to six digits so that ordering by the text column is also numeric order: 1000
  // becomes 001000 and sorts after 000999. Pass at least 1: the recursive query inserts its
  // starting row before it looks at the limit.
  void napuni(int redova) {
    ASSERT_TRUE(db().execute(
        kind() == DbKind::Server
            ? QStringLiteral("INSERT INTO Isplate SELECT lpad(g::text, 6, '0'), 0.1, 1 FROM generate_series(1, %1) g")
                  .arg(redova)
            : QStringLiteral("WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < %1) "
                             "INSERT INTO Isplate SELECT substr('00000' || g, -6), 0.1, 1 FROM n")
                  .arg(redova)))
        << db().lastErrorText().toStdString();
  }
  void TearDown() override {
    // The browser asked through its answers alone.
    EXPECT_TRUE(test::recordedMessages().empty()) << test::recordedMessages().front().text.toStdString();
    DatabaseTest::TearDown();
  }
};

TEST_P(frmBrowsTest, StarSumsTheMoneyColumnsOfAllRowsTheSameEachTime) {
  napuni(1000);
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Radnik, Neto, Kom FROM Isplate ORDER BY Radnik")));
  // Ten of the thousand rows pass this filter. A sum over the visible rows would be 1,00, so the
  // expected 100,00 can only come from all of them.
  rs.setFilter([](const RecordView& r) { return r.value(u"Radnik").toString() <= QLatin1String("000010"); });
  StrogaSkripta pitanja;  // a thousand rows are summed without asking
  frmBrows prozor(nullptr, pitanja);
  test::whenModalShown<frmBrows>([](frmBrows& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Spisak radnika za banku"));
    EXPECT_EQ(w.Browse()->model()->rowCount(), 10) << "the grid shows the filtered rows";
    EXPECT_FALSE(w.mnuUnos()->isEnabled());
    EXPECT_FALSE(w.mnuBrisanje()->isEnabled());
    QTest::keyClick(w.Browse(), '*');
    EXPECT_EQ(w.podnozje(1), QStringLiteral("100,00")) << "1000 rows of 0.10, filtered ones too";
    EXPECT_EQ(w.podnozje(2), QString()) << "whole numbers are not summed";
    QTest::keyClick(w.Browse(), '*');
    EXPECT_EQ(w.podnozje(1), QStringLiteral("100,00")) << "the same sum, not its double";
    w.close();
  });
  prozor.Prikaz(rs, QStringLiteral("Spisak radnika za banku"));
}

TEST_P(frmBrowsTest, AboveAThousandRowsTheSumAsksFirst) {
  napuni(1001);
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Radnik, Neto FROM Isplate ORDER BY Radnik")));
  // One answer for each call of SumirajKolone: after No the footer stays empty, after Yes it shows
  // 1001 times 0.10, which is 100,10.
  StrogaSkripta pitanja{vbNo, vbYes};
  frmBrows prozor(nullptr, pitanja);
  test::whenModalShown<frmBrows>([&pitanja](frmBrows& w) {
    w.SumirajKolone();
    EXPECT_EQ(w.podnozje(1), QString());
    w.SumirajKolone();
    ASSERT_EQ(pitanja.pitanja().size(), 2u);
    for (const test::Izreceno& p : pitanja.pitanja()) {
      EXPECT_EQ(p.tekst, QStringLiteral("Tabela je dugacka, da li stvarno zelite sumiranje numerickih kolona"));
      EXPECT_EQ(p.naslov, QStringLiteral("Sumiranje"));
      EXPECT_EQ(p.stil, vbQuestion + vbYesNo);
    }
    EXPECT_EQ(w.podnozje(1), QStringLiteral("100,10"));
    w.close();
  });
  prozor.Prikaz(rs, QString());
  EXPECT_EQ(prozor.windowTitle(), QStringLiteral("Tabela"));
}

TEST_P(frmBrowsTest, MenuDeleteAsksAndLeavesTheCallerOnTheLastRow) {
  napuni(3);
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Radnik, Neto FROM Isplate ORDER BY Radnik")));
  // Names the table and key column for the delete. The first test sets no target and passes no
  // permissions to Prikaz, and finds both menu entries disabled.
  rs.setUpdateTarget(QStringLiteral("Isplate"), {QStringLiteral("Radnik")});
  StrogaSkripta pitanja{vbNo, vbYes};
  frmBrows prozor(nullptr, pitanja);
  test::whenModalShown<frmBrows>([&pitanja](frmBrows& w) {
    ASSERT_TRUE(w.mnuBrisanje()->isEnabled());
    w.Browse()->setCurrentIndex(w.Browse()->model()->index(1, 0));
    w.mnuBrisanje()->trigger();
    EXPECT_EQ(w.Browse()->model()->rowCount(), 4) << "three rows and the new-row line";
    w.mnuBrisanje()->trigger();
    EXPECT_EQ(pitanja.tekstovi(), QStringList(2, QStringLiteral("Brisanje tekućeg reda tabele")));
    EXPECT_EQ(w.Browse()->model()->rowCount(), 3);
    // With 000002 gone, index 1 is 000003, the row the caller's recordset must stand on after
    // closing.
    w.Browse()->setCurrentIndex(w.Browse()->model()->index(1, 0));
    w.close();
  });
  prozor.Prikaz(rs, QString(), {true, true, true});
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Isplate"))->toInt(), 2);
  EXPECT_EQ(rs.text(u"Radnik"), QStringLiteral("000003")) << "the caller stands where the user stood";
}

ORSEK_ON_EVERY_DATABASE(frmBrowsTest);

}  // namespace
}  // namespace orsek
