/*
 * Exercises the form helpers: month names, path and text trimming, focus and sent keys, closing
 * windows, starting a calculator, the stored font of a grid, and lists or selections tied to a
 * recordset. The value tests need no window, while the later ones run on fixtures that build their
 * state anew for each test. In the font tests one choice has to agree in three places: the grid,
 * the global font variables and the settings file under gPutBaze. A modal dialog blocks its
 * caller, so the callback that answers it is registered before the call that opens it. The
 * recordset tests are parameterised by database.
 */
#include "dialogs/FormHelpers.h"
#include "support/ModalWindow.h"
#include "support/TwoFieldWindow.h"

#include "foundation/Globals.h"
#include "foundation/Settings.h"
#include "support/DatabaseTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------
// Month names.

struct MesecCase {
  // Label for test output; it is not compared with anything.
  const char* opis;
  // A QVariant, because whole numbers, fractions, dates, text and nulls all go through the same
  // parameter.
  QVariant mesec;
  // Expected name; an empty string stands for a value that names no month.
  const char* naziv;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MesecCase; without it a failing case is printed as raw bytes.
void PrintTo(const MesecCase& c, std::ostream* os) {
  *os << c.opis;
}

class NazivMesecaCases : public ::testing::TestWithParam<MesecCase> {};

// Both sides are compared as std::string, so a null QString and an empty one pass alike for "no
// month".
TEST_P(NazivMesecaCases, NamesTheMonth) {
  EXPECT_EQ(NazivMeseca(GetParam().mesec).toStdString(), GetParam().naziv);
}

INSTANTIATE_TEST_SUITE_P(
    Meseci, NazivMesecaCases,
    ::testing::Values(MesecCase{"3", 3, "mart"}, MesecCase{"1", 1, "januar"}, MesecCase{"12", 12, "decembar"},
                      MesecCase{"date in December", QDate(2024, 12, 31), "decembar"},
                      MesecCase{"date time in May", QDateTime(QDate(2024, 5, 1), QTime(23, 59)), "maj"},
                      MesecCase{"text 7", u"7"_s, "jul"}, MesecCase{"text 08", u" 08 "_s, "avgust"},
                      MesecCase{"2.5 half to even", 2.5, "februar"}, MesecCase{"3.5 half to even", 3.5, "april"},
                      MesecCase{"12.4", 12.4, "decembar"}, MesecCase{"12.5 rounds to 12", 12.5, "decembar"},
                      MesecCase{"13", 13, ""}, MesecCase{"0", 0, ""}, MesecCase{"0.5 rounds to 0", 0.5, ""},
                      MesecCase{"-1", -1, ""}, MesecCase{"absent", QVariant(), ""},
                      MesecCase{"null", QVariant(QMetaType::fromType<int>()), ""}, MesecCase{"text", u"mart"_s, ""},
                      MesecCase{"empty text", u""_s, ""}));

// ---------------------------------------------------------------------------
// Path and text helpers.

TEST(DodajKosuCrtu, EndsAFolderWithOneSeparator) {
  // A backslash at the end counts as a separator too. Trailing blanks go before the end is looked
  // at, so "/tmp/plate/  " does not end up with two slashes.
  const std::pair<QString, QString> cases[] = {
      {u"/tmp/plate"_s, u"/tmp/plate/"_s},    {u"/tmp/plate/"_s, u"/tmp/plate/"_s},
      {u"C:\\Temp\\"_s, u"C:\\Temp\\"_s},     {u"C:/Temp/"_s, u"C:/Temp/"_s},
      {u"/tmp/plate   "_s, u"/tmp/plate/"_s}, {u"/tmp/plate/  "_s, u"/tmp/plate/"_s},
  };
  for (const auto& [ulaz, izlaz] : cases) {
    // The helper changes its argument in place, so it gets a copy and the case stays intact for
    // the failure message.
    QString putanja = ulaz;
    DodajKosuCrtu(putanja);
    EXPECT_EQ(putanja, izlaz) << ulaz.toStdString();
  }
}

// The _s literals take their length from the literal and so keep the embedded NULs. The first text
// is cut after the ten characters of C:\WINDOWS, and one that begins with a NUL becomes empty.
TEST(OdseciNaNuli, CutsAtTheFirstNul) {
  EXPECT_EQ(OdseciNaNuli(QString(u"C:\\WINDOWS\0xx\0"_s)), u"C:\\WINDOWS"_s);
  EXPECT_EQ(OdseciNaNuli(u"bez nule"_s), u"bez nule"_s);
  EXPECT_EQ(OdseciNaNuli(QString(u"\0abc"_s)), QString());
}

// ---------------------------------------------------------------------------
// Fields and windows.

using FormWindow = test::TwoFieldWindow;

// The call without highlighting goes first, while the field still has its usual base colour to
// compare with.
TEST_F(FormWindow, SelektujTekstSelectsAllAndMayHighlight) {
  m_second->setText(u"Petar Petrović"_s);
  const QColor obicna = m_second->palette().color(QPalette::Base);
  SelektujTekst(*m_second, false);
  EXPECT_EQ(m_second->selectedText(), u"Petar Petrović"_s);
  EXPECT_EQ(m_second->palette().color(QPalette::Base), obicna);

  // Drops the first selection, so that the second call has to make its own.
  m_second->deselect();
  SelektujTekst(*m_second, true);
  EXPECT_EQ(m_second->selectedText(), u"Petar Petrović"_s);
  EXPECT_EQ(m_second->palette().color(QPalette::Base), QColor(0, 255, 255));
}

// The helper is given no field, so the move starts from whatever has the focus.
TEST_F(FormWindow, SledecePoljeMovesToTheNextField) {
  SledecePolje();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), m_second);
  EXPECT_TRUE(m_first->text().isEmpty()) << "a tab moves the focus and types nothing";
}

// The part in braces is one key, the rest is typed: "12{TAB}ab" leaves 12 in the first field,
// moves on, and puts ab in the second. A lone "%" is refused with false.
TEST_F(FormWindow, PosaljiTasterTypesIntoTheFocusedField) {
  EXPECT_TRUE(PosaljiTaster(u"12{TAB}ab"_s, false));
  QCoreApplication::processEvents();
  EXPECT_EQ(m_first->text(), u"12"_s);
  EXPECT_EQ(m_second->text(), u"ab"_s);
  EXPECT_FALSE(PosaljiTaster(u"%"_s, false));
}

// Each round shows three top-level windows: one named frmMain, one named MDIForm1 and an unnamed
// dialog. With the flag false all three go; with true MDIForm1 alone stays visible.
TEST(ZatvoriForme, ClosesEveryWindowAndKeepsOnlyMdiForm1WhenAsked) {
  for (const bool zadrzi : {false, true}) {
    QWidget glavna;
    glavna.setObjectName(u"frmMain"_s);
    QWidget mdi;
    mdi.setObjectName(u"MDIForm1"_s);
    // The QPointer becomes null when the dialog is destroyed, which is how the test sees that
    // closing also deleted it.
    QPointer<QDialog> sama = new QDialog;
    sama->setAttribute(Qt::WA_DeleteOnClose);
    for (QWidget* w : {&glavna, &mdi, static_cast<QWidget*>(sama.data())}) w->show();

    ZatvoriForme(zadrzi);
    // Closing a WA_DeleteOnClose window only posts its deletion. No event loop runs here, so the
    // event is delivered by hand; without this the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(glavna.isVisible()) << "keep flag " << zadrzi << ": the main window is closed";
    EXPECT_TRUE(sama.isNull()) << "keep flag " << zadrzi << ": a window that deletes itself on close is gone";
    EXPECT_EQ(mdi.isVisible(), zadrzi);
    // Deletes null, which does nothing, unless the check above failed and the dialog is still
    // alive.
    delete sama.data();
  }
}

// A fake calculator on the search path proves that the first known one is started.
TEST(PokreniKalkulator, StartsTheCalculatorFoundOnThePath) {
  QTemporaryDir folder;
  // PATH belongs to the whole process, so the old value is kept and put back for the tests that
  // follow.
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", folder.path().toUtf8());
  // The still empty temporary folder is the only entry on PATH at this point.
  PokreniKalkulator();  // none there: nothing happens

  const QString marker = folder.filePath(u"started"_s);
  const QString script = folder.filePath(u"galculator"_s);
  {
    // The file lives in its own block, so that its text is flushed and the file closed before the
    // script is started.
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The shell is named by its full path and echo is built into it, so the script works although
    // PATH holds nothing but the test folder.
    file.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
  }
  // A newly written file has no execute permission, and without it the script could not be
  // started.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  PokreniKalkulator();
  qputenv("PATH", oldPath);

  // The calculator is a separate process that may finish after the call returns, so the marker is
  // polled every 20 ms for at most 10 seconds.
  QElapsedTimer waited;
  waited.start();
  while (!QFileInfo::exists(marker) && waited.elapsed() < 10000) QThread::msleep(20);
  EXPECT_TRUE(QFileInfo::exists(marker));
}

// ---------------------------------------------------------------------------
// The font of a grid, kept in the shared settings of the data folder.

// Runs act on the modal font dialog once it is shown; one that leaves it open
// fails the test and closes it.
void whenFontDialogShown(std::function<void(QFontDialog&)> act) {
  test::whenModalShown<QFontDialog>(std::move(act));
}

// Gives each test an empty data folder, cleared font globals and a grid called "grid" in DejaVu
// Sans 11. The globals outlive a test, so they are reset on both sides of it.
class GridFont : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the global is pointed at the temporary folder, since TearDown needs it.
    m_oldPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
    gFontIme.clear();
    gFontVelicina = 0;
    gFontBold = 0;
    // The object name matters: the settings of this grid are in the section "Font grid".
    m_grid.setObjectName(u"grid"_s);
    m_grid.setFont(QFont(u"DejaVu Sans"_s, 11));
  }
  // The temporary folder is removed together with the fixture, right after this, so gPutBaze must
  // no longer point to it.
  void TearDown() override {
    gPutBaze = m_oldPutBaze;
    gFontIme.clear();
    gFontVelicina = 0;
    gFontBold = 0;
  }

  // Replaces the whole vrk.ini. A failed ASSERT here leaves only this helper; the calling test
  // goes on.
  void writeIni(const QByteArray& text) {
    QFile file(QDir(m_folder.path()).filePath(u"vrk.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // Reads back through the program's own settings function. Values come as text, so sizes are
  // compared as strings such as "14".
  static QString stored(const QString& key) { return IniVrk(u"GET"_s, u"Font grid"_s, key); }

  QTemporaryDir m_folder;
  QString m_oldPutBaze;
  QTableView m_grid;
};

// Bold is stored as -1. The headers take the stored family but not its size: the grid gets 13
// points, both headers 8.
TEST_F(GridFont, StoredFontIsAppliedWithSmallHeaders) {
  writeIni("[Font grid]\nFontName=DejaVu Serif\nFontSize=13\nFontBold=-1\n");
  IzborFonta(m_grid, false);
  EXPECT_EQ(m_grid.font().family(), u"DejaVu Serif"_s);
  EXPECT_EQ(m_grid.font().pointSize(), 13);
  EXPECT_TRUE(m_grid.font().bold());
  for (QHeaderView* header : {m_grid.horizontalHeader(), m_grid.verticalHeader()}) {
    EXPECT_EQ(header->font().family(), u"DejaVu Serif"_s);
    EXPECT_EQ(header->font().pointSize(), 8);
  }
}

// The file holds only another section, so nothing is applied, and the headers are not brought down
// to 8 points either.
TEST_F(GridFont, WithoutAStoredFontTheGridKeepsItsFont) {
  writeIni("[Font Browse]\nFontName=DejaVu Serif\n");
  const QFont before = m_grid.font();
  const QFont headerBefore = m_grid.horizontalHeader()->font();
  IzborFonta(m_grid, false);
  EXPECT_EQ(m_grid.font(), before);
  EXPECT_EQ(m_grid.horizontalHeader()->font(), headerBefore);
}

// With true the dialog opens, and the choice must then reach the globals, the grid and the
// settings file.
TEST_F(GridFont, ChosenFontGoesToTheGridAndTheSettings) {
  whenFontDialogShown([](QFontDialog& dialog) {
    EXPECT_EQ(dialog.currentFont().family(), u"DejaVu Sans"_s) << "the dialog starts at the grid's font";
    QFont izbor(u"DejaVu Serif"_s, 14);
    izbor.setBold(true);
    dialog.setCurrentFont(izbor);
    dialog.accept();
  });
  IzborFonta(m_grid, true);
  EXPECT_EQ(gFontIme, u"DejaVu Serif"_s);
  EXPECT_EQ(gFontVelicina, 14);
  EXPECT_EQ(gFontBold, -1);
  EXPECT_EQ(m_grid.font().family(), u"DejaVu Serif"_s);
  EXPECT_EQ(m_grid.font().pointSize(), 14);
  EXPECT_TRUE(m_grid.font().bold());
  EXPECT_EQ(stored(u"FontName"_s), u"DejaVu Serif"_s);
  EXPECT_EQ(stored(u"FontSize"_s), u"14"_s);
  EXPECT_EQ(stored(u"FontBold"_s), u"-1"_s);
}

// Cancelling still writes something: the grid's own font, DejaVu Sans 11, goes to the globals and
// the file, and the 20 points set in the dialog are dropped.
TEST_F(GridFont, CancelledDialogStoresThePresetFont) {
  whenFontDialogShown([](QFontDialog& dialog) {
    dialog.setCurrentFont(QFont(u"DejaVu Serif"_s, 20));
    dialog.reject();
  });
  IzborFonta(m_grid, true);
  EXPECT_EQ(gFontIme, u"DejaVu Sans"_s);
  EXPECT_EQ(gFontVelicina, 11);
  EXPECT_EQ(gFontBold, 0);
  EXPECT_EQ(m_grid.font().family(), u"DejaVu Sans"_s);
  EXPECT_EQ(stored(u"FontName"_s), u"DejaVu Sans"_s);
  EXPECT_EQ(stored(u"FontSize"_s), u"11"_s);
}

// ---------------------------------------------------------------------------
// Lists filled from a recordset, and the rows selected in a grid.

using test::DatabaseTest;

// Three records cover the cases that matter: a numeric text code with leading zeros, a false flag,
// and a code that is no number with a null name and null Broj.
class RecordsetLists : public DatabaseTest {
 protected:
  void SetUp() override {
    // The base goes first because db() is used in the very next step.
    DatabaseTest::SetUp();
    ASSERT_TRUE(db().execute(
        u"CREATE TABLE Pozicije (RadnoMesto VARCHAR(10), Naziv VARCHAR(50), Aktivan BOOLEAN, Broj INTEGER)"_s))
        << db().lastErrorText().toStdString();
    add(u"007"_s, u"Kuvar"_s, true, 7);
    add(u"012"_s, u"Konobar"_s, false, 12);
    add(u"A1"_s, QVariant(), true, QVariant());
    // Opened after the inserts and ordered by code, so positions 0, 1 and 2 are 007, 012 and A1;
    // the tests count on those places.
    ASSERT_TRUE(m_rs.open(db(), u"SELECT * FROM Pozicije ORDER BY RadnoMesto"_s));
  }

  // The values are bound as parameters, so an invalid QVariant is written as a null.
  void add(const QString& code, const QVariant& name, bool active, const QVariant& number) {
    ASSERT_TRUE(db().execute(u"INSERT INTO Pozicije (RadnoMesto, Naziv, Aktivan, Broj) VALUES (?, ?, ?, ?)"_s,
                             {code, name, active, number}))
        << db().lastErrorText().toStdString();
  }

  static QStringList texts(const QComboBox& box) {
    QStringList all;
    for (int i = 0; i < box.count(); ++i) all << box.itemText(i);
    return all;
  }

  Recordset m_rs;
};

TEST_P(RecordsetLists, FillsTextsDataAndSelection) {
  QComboBox box;
  PuniListuIzRs(box, u"RadnoMesto"_s, m_rs, 12, {u"RadnoMesto"_s, u"Naziv"_s});
  // A null shows nothing but keeps its blank.
  EXPECT_EQ(texts(box), (QStringList{u"007 Kuvar"_s, u"012 Konobar"_s, u"A1 "_s}));
  EXPECT_EQ(box.itemData(0), QVariant(7LL)) << "a numeric text code counts by its value";
  EXPECT_EQ(box.itemData(1), QVariant(12LL));
  EXPECT_FALSE(box.itemData(2).isValid()) << "a code that is no number gives no data";
  // The wanted id 12 was matched with the text code "012" by value.
  EXPECT_EQ(box.currentIndex(), 1);

  // Selected id 0: no entry; an id that no record has: the first entry.
  PuniListuIzRs(box, u"RadnoMesto"_s, m_rs, 0, {u"Naziv"_s});
  // Still 3 and not 6, because a fill replaces the entries of the one before.
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), -1);
  PuniListuIzRs(box, u"RadnoMesto"_s, m_rs, 99, {u"Naziv"_s});
  EXPECT_EQ(box.currentIndex(), 0);

  // A numeric id gives its value as data.
  PuniListuIzRs(box, u"Broj"_s, m_rs, 7, {u"Naziv"_s});
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.itemData(0).toInt(), 7);
  // A null number stays null as data and does not turn into 0.
  EXPECT_TRUE(box.itemData(2).isNull());
}

// A boolean is shown as + or - with two blanks before it, and they remain when the name is null. A
// list widget keeps the id under Qt::UserRole and shows the selection as its current row.
TEST_P(RecordsetLists, BooleanFieldShowsSign) {
  QListWidget list;
  PuniListuIzRs(list, u"RadnoMesto"_s, m_rs, 7, {u"Naziv"_s, u"Aktivan"_s});
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(0)->text(), u"Kuvar  +"_s);
  EXPECT_EQ(list.item(1)->text(), u"Konobar  -"_s);
  EXPECT_EQ(list.item(2)->text(), u"  +"_s);
  EXPECT_EQ(list.currentRow(), 0);
  EXPECT_EQ(list.item(1)->data(Qt::UserRole), QVariant(12LL));
}

TEST_P(RecordsetLists, EmptyClosedAndPositionedRecordsets) {
  QComboBox box;
  box.addItems({u"staro"_s});

  Recordset closed;
  PuniListuIzRs(box, u"RadnoMesto"_s, closed, 0, {u"Naziv"_s});
  EXPECT_EQ(texts(box), QStringList{u"staro"_s}) << "a closed recordset leaves the box alone";

  Recordset empty;
  ASSERT_TRUE(empty.open(db(), u"SELECT * FROM Pozicije WHERE 1 = 0"_s));
  PuniListuIzRs(box, u"RadnoMesto"_s, empty, 0, {u"Naziv"_s});
  EXPECT_EQ(box.count(), 0);

  box.addItems({u"staro"_s});
  PuniListuIzRs(box, u"RadnoMesto"_s, m_rs, 0, {u"NemaTakvog"_s});
  EXPECT_EQ(box.count(), 0) << "an unknown field stops before the first entry";

  // The recordset comes back to its record; from past the end, to the first.
  m_rs.moveTo(2);
  PuniListuIzRs(box, u"RadnoMesto"_s, m_rs, 0, {u"Naziv"_s});
  EXPECT_EQ(m_rs.position(), 2);
  // Stepping on from the last record leaves no current record to come back to.
  m_rs.moveLast();
  m_rs.moveNext();
  ASSERT_TRUE(m_rs.eof());
  PuniListuIzRs(box, u"RadnoMesto"_s, m_rs, 0, {u"Naziv"_s});
  EXPECT_EQ(m_rs.position(), 0);
}

// The proxy shows model rows 0, 1, 2 as 2, 1, 0, so each selected view row must be mapped back to
// its source row before it is used as a recordset position.
TEST_P(RecordsetLists, SelectedRowsGiveBookmarksThroughSortedGrid) {
  QStandardItemModel model(3, 1);
  for (int row = 0; row < 3; ++row) model.setItem(row, 0, new QStandardItem(QString::number(row)));
  QSortFilterProxyModel sorted;
  sorted.setSourceModel(&model);
  sorted.sort(0, Qt::DescendingOrder);
  QTableView grid;
  grid.setModel(&sorted);
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  // In this mode each selectRow adds to the selection; in single selection the second call would
  // replace the first.
  grid.setSelectionMode(QAbstractItemView::MultiSelection);

  // An empty selection is a valid, empty result, distinct from the missing value checked at the
  // end.
  auto none = SelektovaniRedovi(m_rs, grid);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  m_rs.moveTo(1);
  grid.selectRow(0);  // the recordset's last row, shown first
  grid.selectRow(2);  // its first row
  const auto selected = SelektovaniRedovi(m_rs, grid);
  ASSERT_TRUE(selected.has_value());
  // The expected bookmarks are taken through a copy, so that moving to them leaves the position of
  // m_rs untouched for the check below.
  Recordset probe = m_rs;
  probe.moveTo(2);
  const auto last = probe.bookmark();
  probe.moveTo(0);
  const auto first = probe.bookmark();
  EXPECT_EQ(*selected, (std::vector<Recordset::Bookmark>{last, first}));
  EXPECT_EQ(m_rs.position(), 1) << "the recordset itself does not move";

  // A row the recordset does not have.
  model.appendRow(new QStandardItem(u"9"_s));
  // "9" sorts first, so view row 0 is now source row 3, while the recordset ends at position 2.
  // The old selection is cleared so that this row is the only one tested.
  grid.clearSelection();
  grid.selectRow(0);
  EXPECT_FALSE(SelektovaniRedovi(m_rs, grid).has_value());
}

// A TEST_P runs only once its suite is instantiated, which this line does for the tests above.
ORSEK_ON_EVERY_DATABASE(RecordsetLists);

}  // namespace
}  // namespace orsek
