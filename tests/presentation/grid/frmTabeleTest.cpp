/*
 * Runs the code-table window on the banks table, through its grid, search box, new-row button and
 * keys. The fixture creates the table and points the global connection string at the test database
 * before any window is built. Steps registered with whenModalShown act on the open window, and
 * Prikaz returns once they have closed it. What was really saved is then read back through the
 * fixture's own connection, and the scripted answers show which questions and notices came up.
 */
#include "database/TabeleBaze.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Transaction.h"
#include "presentation/grid/NesacuvaneCelije.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/frmTabele.h"
#include "support/DatabaseTest.h"
#include "support/ModalWindow.h"
#include "support/StrogaSkripta.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace orsek {
namespace {

using test::DatabaseTest;
using test::StrogaSkripta;

class frmTabeleTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(db().execute(SqlTabeleBanke(kind()))) << db().lastErrorText().toStdString();
    // The connection string is a global shared with other tests, so the old value is kept here and
    // TearDown puts it back.
    m_staraKonekcija = gKonekcijaString;
    gKonekcijaString = connectionString();
    test::clearRecordedMessages();
  }
  void TearDown() override {
    // Restored before the message check, so a failing expectation cannot leave the global pointing
    // at this test's database.
    gKonekcijaString = m_staraKonekcija;
    // The window told and asked through its answers alone.
    EXPECT_TRUE(test::recordedMessages().empty()) << test::recordedMessages().front().text.toStdString();
    DatabaseTest::TearDown();
  }

  QString m_staraKonekcija;
};

// The one question expected when a window is closed over an unfinished new row; Yes writes the
// row, No drops it.
const QString kUpisNovog = QStringLiteral("Da li želite upis promena koje ste uneli u tabelu");

TEST_P(frmTabeleTest, OpensTheBanksAndSavesANewRowOnEsc) {
  StrogaSkripta pitanja{vbYes};  // write the unfinished row
  frmTabele prozor(nullptr, pitanja);
  test::whenModalShown<frmTabele>([](frmTabele& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Maticni podaci Sifarnik banaka"));
    EXPECT_EQ(w.Label1()->text().toLower(), QStringLiteral("traži banka"));
    ASSERT_EQ(w.grid()->model()->columnCount(), 4);
    QTest::mouseClick(w.cmdNovi(), Qt::LeftButton);
    const QModelIndex novi = w.grid()->currentIndex();
    EXPECT_EQ(novi.row(), 0) << "an empty table: the new-row line";
    EXPECT_EQ(novi.column(), 0);
    QAbstractItemModel& m = *w.grid()->model();
    // Setting the cells through the model leaves the row unfinished, since no key or button has
    // moved off it. Esc must therefore ask before closing, and the Yes in the script writes 510.
    ASSERT_TRUE(m.setData(m.index(0, 0), QStringLiteral("510")));
    ASSERT_TRUE(m.setData(m.index(0, 1), QStringLiteral("Crnogorska komercijalna banka")));
    QTest::keyClick(w.grid(), Qt::Key_Escape);
  });
  prozor.Prikaz(QStringLiteral("Banke"), QStringLiteral("Sifarnik banaka"));
  EXPECT_EQ(pitanja.tekstovi(), QStringList{kUpisNovog});
  const auto naziv = db().scalar(QStringLiteral("SELECT Naziv FROM Banke WHERE Banka = ?"), {QStringLiteral("510")});
  ASSERT_TRUE(naziv.has_value());
  EXPECT_EQ(naziv->toString(), QStringLiteral("Crnogorska komercijalna banka"));
}

TEST_P(frmTabeleTest, AnUnfinishedRowCanBeDiscarded) {
  StrogaSkripta pitanja{vbNo};
  frmTabele prozor(nullptr, pitanja);
  test::whenModalShown<frmTabele>([](frmTabele& w) {
    QAbstractItemModel& m = *w.grid()->model();
    ASSERT_TRUE(m.setData(m.index(0, 0), QStringLiteral("520")));
    w.reject();
  });
  // The table name is given in lower case here and in mixed case elsewhere; both must open the
  // same table.
  prozor.Prikaz(QStringLiteral("banke"), QStringLiteral("Sifarnik banaka"));
  EXPECT_EQ(pitanja.tekstovi(), QStringList{kUpisNovog});
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Banke"))->toInt(), 0);
}

TEST_P(frmTabeleTest, EditsAndFindsByTheClickedColumn) {
  // The rows stand in the order 505, 510, 530, so the row numbers expected below are 1 for 510 and
  // 2 for 530.
  ASSERT_TRUE(
      db().execute(QStringLiteral("INSERT INTO Banke (Banka, Naziv) VALUES ('505', 'Lovćen banka'), "
                                  "('510', 'CKB'), ('530', 'NLB')")));
  StrogaSkripta pitanja;
  frmTabele prozor(nullptr, pitanja);
  test::whenModalShown<frmTabele>([](frmTabele& w) {
    // Before any header is clicked the search runs on Banka, and the beginning of a value is
    // enough: 51 finds 510.
    w.Text1()->setText(QStringLiteral("51"));
    EXPECT_EQ(w.grid()->currentIndex().row(), 1);
    w.Text1()->setText(QStringLiteral("9"));
    EXPECT_EQ(w.grid()->currentIndex().row(), 1) << "no match: the row stays";
    // Emitting the header's signal stands in for a click on the second column, which makes Naziv
    // the searched column and changes the label.
    emit w.grid()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(w.kolonaTrazenja().toLower(), QStringLiteral("naziv"));
    EXPECT_EQ(w.Label1()->text().toLower(), QStringLiteral("traži naziv"));
    // Lower-case nl has to find NLB, so letter case does not count in the search.
    w.Text1()->setText(QStringLiteral("nl"));
    EXPECT_EQ(w.grid()->currentIndex().row(), 2);
    QAbstractItemModel& m = *w.grid()->model();
    EXPECT_TRUE(m.setData(m.index(2, 1), QStringLiteral("NLB banka")));
    w.reject();
  });
  prozor.Prikaz(QStringLiteral("Banke"), QStringLiteral("Sifarnik banaka"));
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Naziv FROM Banke WHERE Banka = '530'"))->toString(),
            QStringLiteral("NLB banka"));
}

// A value whose save fails (another workstation holds the row) is told in
// words and stays typed in its cell, marked as not saved; Esc on the cell
// drops it and leaves the window open, the next Esc closes the window.
TEST_P(frmTabeleTest, AValueWhoseSaveFailsStaysTypedUntilEscDropsIt) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Banke (Banka, Naziv) VALUES ('510', 'CKB')")));
  StrogaSkripta pitanja;
  frmTabele prozor(nullptr, pitanja);
  test::whenModalShown<frmTabele>([this, &pitanja](frmTabele& w) {
    QTableView& grid = *w.grid();
    const QModelIndex naziv = grid.model()->index(0, 1);
    {
      // The other workstation writes the row and holds it.
      Transaction drugi(db(), TransactionLock::AtBegin);
      // Setting Naziv to itself holds the row without changing it, so the final check for CKB is
      // valid however this transaction ends. The block must last until Return has been pressed,
      // because the save has to meet the held row.
      ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Banke SET Naziv = Naziv WHERE Banka = '510'")));
      grid.setCurrentIndex(naziv);
      grid.setFocus();
      QTest::keyClick(&grid, Qt::Key_F2);
      QWidget* editor = QApplication::focusWidget();
      ASSERT_TRUE(editor != nullptr && grid.isAncestorOf(editor));
      // Selecting everything first makes the typed text replace CKB instead of being added to it.
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, QStringLiteral("CKB banka"));
      QTest::keyClick(editor, Qt::Key_Return);
    }
    EXPECT_EQ(pitanja.tekstovi(test::Izreceno::Vrsta::Obavestenje),
              QStringList{PorukaNesacuvaneVrednosti(QStringLiteral("CKB banka"), QString::fromUtf8(kPodaciZauzeti))});
    // The check above counts notices only; this one counts every kind, proving that no question
    // was asked besides the single notice.
    EXPECT_EQ(pitanja.tekstovi().size(), 1);
    EXPECT_EQ(naziv.data().toString(), QStringLiteral("CKB banka"));
    EXPECT_EQ(naziv.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // Esc drops the value of the cell it is pressed on, so the current cell and the focus are set
    // again, whatever Return did to them.
    grid.setCurrentIndex(naziv);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible()) << "Esc dropped the value, not the window";
    EXPECT_EQ(naziv.data().toString(), QStringLiteral("CKB"));
    EXPECT_FALSE(naziv.data(Qt::ForegroundRole).isValid());
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  });
  prozor.Prikaz(QStringLiteral("Banke"), QStringLiteral("Sifarnik banaka"));
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Naziv FROM Banke WHERE Banka = '510'"))->toString(),
            QStringLiteral("CKB"));
}

// The first row typed into an empty code table (a new company's banks) is
// written as a row typed into a full one is: Enter or Tab past its last cell,
// or "+ Novi" for the next row. Closing asks nothing then.
TEST_P(frmTabeleTest, TheFirstRowOfAnEmptyTableSavesOnEnterTabAndNew) {
  enum class Kako { Enter, Tab, Novi };
  // Every way of finishing the row starts from an emptied table with a new window and an empty
  // script, so a row saved in one pass cannot satisfy the next.
  for (const Kako kako : {Kako::Enter, Kako::Tab, Kako::Novi}) {
    SCOPED_TRACE(static_cast<int>(kako));
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Banke")));
    StrogaSkripta pitanja;
    frmTabele prozor(nullptr, pitanja);
    test::whenModalShown<frmTabele>([&](frmTabele& w) {
      QTableView* grid = w.grid();
      QTest::mouseClick(w.cmdNovi(), Qt::LeftButton);
      ASSERT_EQ(grid->currentIndex().row(), 0);
      // Typing into the cell: the first key opens its editor, unless Enter or
      // Tab has opened the next cell's already.
      const auto otkucaj = [grid](const QString& tekst) {
        QWidget* fokus = QApplication::focusWidget();
        // An open cell editor is a child of the grid's viewport, while the grid itself is not, so
        // this tells whether typing can go straight into an editor.
        if (fokus != nullptr && grid->viewport()->isAncestorOf(fokus)) {
          QTest::keyClicks(fokus, tekst);
          return;
        }
        // The grid takes only the first character, which opens the editor; the rest goes to the
        // widget that then has the focus. For 510 the grid gets 5 and the editor gets 10. The text
        // must not be empty.
        QTest::keyClick(grid, tekst.at(0).toLatin1());
        QTest::keyClicks(QApplication::focusWidget(), tekst.mid(1));
      };
      const Qt::Key taster = kako == Kako::Tab ? Qt::Key_Tab : Qt::Key_Return;
      otkucaj(QStringLiteral("510"));
      QTest::keyClick(QApplication::focusWidget(), taster);
      otkucaj(QStringLiteral("ckb"));
      if (kako == Kako::Novi) {
        QTest::mouseClick(w.cmdNovi(), Qt::LeftButton);
      } else {
        QTest::keyClick(QApplication::focusWidget(), taster);
        // The table has four columns, so after Naziv the key is repeated until the current cell is
        // back in column 0. The limit of ten ends the loop if the cell never gets there, and the
        // test then fails on its checks instead of hanging.
        for (int i = 0; i < 10 && grid->currentIndex().column() != 0; ++i)
          QTest::keyClick(QApplication::focusWidget(), taster);
      }
      // Read before the window is closed, so the row must have been written by the key or the
      // button and not by closing.
      EXPECT_EQ(db().scalar(QStringLiteral("SELECT Naziv FROM Banke WHERE Banka = '510'"))->toString(),
                QStringLiteral("ckb"));
      w.reject();
    });
    prozor.Prikaz(QStringLiteral("Banke"), QStringLiteral("Sifarnik banaka"));
    // Exactly one row: moving on to the next new-row line must not write an empty one.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Banke"))->toInt(), 1);
    EXPECT_TRUE(pitanja.tekstovi().isEmpty()) << pitanja.tekstovi().join(u'|').toStdString();
  }
}

TEST_P(frmTabeleTest, ATableItCannotOpenIsReportedAndNothingShown) {
  // The second name carries a whole SQL statement. It has to be refused as a name like the others,
  // and the query after the loop shows that Banke still exists.
  for (const char* ime : {"Opstine", "Banke; DROP TABLE Banke", "Radnik"}) {
    SCOPED_TRACE(ime);
    StrogaSkripta pitanja;
    frmTabele prozor(nullptr, pitanja);
    prozor.Prikaz(QString::fromUtf8(ime), QStringLiteral("x"));  // a shown window would never return
    ASSERT_EQ(pitanja.greske().size(), 1u);
    EXPECT_EQ(pitanja.greske()[0].procedura, QStringLiteral("frmTabele.Prikaz"));
    EXPECT_TRUE(pitanja.greske()[0].prikazi);
  }
  EXPECT_TRUE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Banke")).has_value());
}

ORSEK_ON_EVERY_DATABASE(frmTabeleTest);

}  // namespace
}  // namespace orsek
