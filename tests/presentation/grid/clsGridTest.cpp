/*
 * Drives a table view through clsGrid against a real database table and checks both what the view
 * then shows and what the table then holds. A fixture creates and fills its table, opens it
 * through a Recordset or a paged query into a TabelaModel, sets that model on a QTableView and
 * hands the view to the helper. The helper puts a TabelaProxy over the model and a FilterZaglavlje
 * on top of the view, so the tests read rows through the view's model and type filters into its
 * header. That attaching must come before any use of the header or the proxy. gGrid is a helper
 * shared by the whole program, so the fixtures that own a view reset it before deleting the view,
 * and the view goes before its model.
 */
#include "../export/IzvozTestPomoc.h"
#include "dialogs/MsgBoxYu.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "presentation/export/IzvozTabele.h"
#include "presentation/grid/FilterZaglavlje.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/UslovFiltera.h"
#include "presentation/grid/clsGrid.h"
#include "support/DatabaseTest.h"
#include "support/ModalWindow.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace orsek {
namespace {

using test::DatabaseTest;

// A grid over a small table of every kind of column, as a table window sets it up.
class GridTest : public DatabaseTest {
 protected:
  // The column types for money and dates come from the kind of database under test, so one
  // statement serves them all. The base class must run first, since it provides the connection
  // that db() returns.
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Stavke (Sifra VARCHAR(10) PRIMARY KEY, Ime VARCHAR(60), "
                                            "Iznos %1, Datum %2, Kom INTEGER)")
                                 .arg(TipNovcaSql(kind()), TipDatumaSql(kind()))))
        << db().lastErrorText().toStdString();
    // The values sit on the edges the tests use. 12.4999 lies just below 12.5, so a filter from
    // 12.5 must part rows 01 and 02. Petar and Pera share their first letters, 04 has an
    // apostrophe and no date, and 05 has a percent sign and a negative amount. Changing a row
    // changes the expected lists in nearly all the tests of this fixture.
    dodaj("01", "Petar", "12.5", QDate(2024, 3, 1), 1);
    dodaj("02", "Pera", "12.4999", QDate(2024, 2, 29), 2);
    dodaj("03", "Ana", "100", QDate(2024, 3, 2), 3);
    dodaj("04", "O'Brien", "7", QVariant(), 4);
    dodaj("05", "50% popust", "-3", QDate(2023, 1, 1), 5);
    otvori();
  }

  // gGrid may still point at the view after a menu command, so it is reset first; the view is
  // deleted before the model it shows. m_rs and m_pomoc are members and outlive both, being
  // destroyed after this method.
  void TearDown() override {
    gGrid.reset();
    delete m_grid;
    delete m_model;
    DatabaseTest::TearDown();
  }

  // The amount is written with a decimal point and must be readable, because the result of
  // Money::parse is dereferenced without a check. An empty QVariant as datum stores a null.
  void dodaj(const char* sifra, const char* ime, const char* iznos, const QVariant& datum, int kom) {
    ASSERT_TRUE(
        db().execute(QStringLiteral("INSERT INTO Stavke (Sifra, Ime, Iznos, Datum, Kom) VALUES (?, ?, ?, ?, ?)"),
                     {QString::fromUtf8(sifra), QString::fromUtf8(ime),
                      QVariant::fromValue(*Money::parse(QString::fromLatin1(iznos))), datum, kom}))
        << db().lastErrorText().toStdString();
  }

  // Makes a new model and view each time and overwrites the pointers without freeing what they
  // held, so a test that calls it again deletes the old view and model first. Without an argument
  // the grid allows no deleting and shows no new-row line.
  void otvori(DozvoleTabele dozvole = {}) {
    ASSERT_TRUE(m_rs.open(db(), QStringLiteral("SELECT Sifra, Ime, Iznos, Datum, Kom FROM Stavke ORDER BY Sifra")));
    // Names the table and the key column through which changed and deleted rows are found again in
    // the database.
    m_rs.setUpdateTarget(QStringLiteral("Stavke"), {QStringLiteral("Sifra")});
    m_model = new TabelaModel;
    m_model->postaviRecordset(&m_rs, dozvole);
    m_grid = new QTableView;
    m_grid->setModel(m_model);
    m_grid->resize(600, 300);
    m_grid->show();
    // Must come after setModel: the helper wraps the model it finds on the view, and from here on
    // m_grid->model() is the proxy, no longer m_model.
    m_pomoc.setGrdTabela(m_grid);
  }

  // Valid only once setGrdTabela has replaced the view's header; before that the cast gives null
  // and there is nothing to dereference.
  FilterZaglavlje& zaglavlje() { return *qobject_cast<FilterZaglavlje*>(m_grid->horizontalHeader()); }

  // The codes of the rows the grid shows, in order.
  QStringList prikazano() {
    // Read through the view's model and not m_model, so that the proxy's order and filter count.
    // Where the grid has a new-row line, its empty code comes last and the joined list ends in a
    // comma.
    QStringList sifre;
    for (int red = 0; red < m_grid->model()->rowCount(); ++red)
      sifre << m_grid->model()->index(red, 0).data().toString();
    return sifre;
  }

  Recordset m_rs;
  TabelaModel* m_model = nullptr;
  QTableView* m_grid = nullptr;
  // The answers of the window the grid stands in: the helper asks and tells
  // through them.
  test::SkriptaPitanja m_pitanja;
  // Declared after m_pitanja because members are built in the order of their declaration and this
  // one takes m_pitanja in its constructor.
  clsGrid m_pomoc{nullptr, m_pitanja};
};

// The kind is decided from the type the recordset reports for a field, and that differs between
// databases. Money must come out as a number on each of them, so a failure there prints the name
// of the reported type.
TEST_P(GridTest, FieldKindsComeFromTheColumnTypes) {
  EXPECT_EQ(vrstaKolone(m_rs.fieldType(m_rs.fieldIndex(u"Ime"))), VrstaKolone::Tekst);
  EXPECT_EQ(vrstaKolone(m_rs.fieldType(m_rs.fieldIndex(u"Iznos"))), VrstaKolone::Broj)
      << m_rs.fieldType(m_rs.fieldIndex(u"Iznos")).name();
  EXPECT_EQ(vrstaKolone(m_rs.fieldType(m_rs.fieldIndex(u"Datum"))), VrstaKolone::Datum);
  EXPECT_EQ(vrstaKolone(m_rs.fieldType(m_rs.fieldIndex(u"Kom"))), VrstaKolone::Broj);
}

// One text typed into one filter cell while the others are empty. The column is counted from 0 in
// the order of the SELECT: 1 is Ime, 2 Iznos, 3 Datum, 4 Kom.
struct FilterCase {
  const char* ime;
  int kolona;
  const char* upisano;
  const char* opis;       // FilterStr after typing
  const char* prikazano;  // codes shown, joined by ","
};

// A number or date cell means "from this value on" and a text cell means "begins with". So "12,5"
// keeps 12.5 and 100, rows 01 and 03, and drops 12.4999. Row 04 has no date and falls out as soon
// as a date condition holds, but stays for "juce", which gives no condition at all. An empty opis
// therefore goes with all five codes.
const FilterCase kFilteri[] = {
    {"amount with a decimal comma", 2, "12,5", "[Iznos] >= 12.5", "01,03"},
    {"amount typed with a point", 2, "12.4999", "[Iznos] >= 12.4999", "01,02,03"},
    {"negative amount", 2, "-3", "[Iznos] >= -3", "01,02,03,04,05"},
    {"text begins with, any case", 1, "pe", "[Ime] LIKE 'pe*'", "01,02"},
    {"text with an apostrophe", 1, "O'B", "[Ime] LIKE 'O'B*'", "04"},
    {"an attempt at SQL is only text", 1, "' OR 1=1 --", "[Ime] LIKE '' OR 1=1 --*'", ""},
    {"a percent sign is a character", 1, "50%", "[Ime] LIKE '50%*'", "05"},
    {"a percent sign alone matches nothing", 1, "%", "[Ime] LIKE '%*'", ""},
    {"date from a day on", 3, "1.3.2024", "[Datum] >= #01.03.2024#", "01,03"},
    {"date in ISO form", 3, "2024-02-29", "[Datum] >= #29.02.2024#", "01,02,03"},
    {"no date: no condition", 3, "juce", "", "01,02,03,04,05"},
    {"blanks only: no condition", 1, "   ", "", "01,02,03,04,05"},
    {"an asterisk: no condition", 1, "*", "", "01,02,03,04,05"},
    {"whole numbers", 4, "4", "[Kom] >= 4", "04,05"},
};

TEST_P(GridTest, FilterCellsBecomeConditionsByColumnType) {
  m_pomoc.FilterBar();
  ASSERT_TRUE(zaglavlje().filteriPrikazani());
  for (const FilterCase& c : kFilteri) {
    SCOPED_TRACE(c.ime);
    // The filter acts as soon as the text is set; there is no separate step to apply it.
    zaglavlje().postaviTekst(c.kolona, QString::fromUtf8(c.upisano));
    EXPECT_EQ(m_pomoc.FilterStr().toLower(), QString::fromUtf8(c.opis).toLower())
        << "PostgreSQL gives names in lower case";
    EXPECT_EQ(prikazano().join(u','), QString::fromUtf8(c.prikazano));
    // Emptying the cell puts all five rows back, so that the next case does not add its condition
    // to this one.
    zaglavlje().postaviTekst(c.kolona, QString());
    EXPECT_EQ(prikazano().size(), 5) << "an emptied cell removes the filter";
  }
  // Counted in the database, so that text shaped like SQL is seen to have changed nothing there.
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Stavke"))->toInt(), 5);
}

TEST_P(GridTest, TwoCellsJoinWithAndInColumnOrder) {
  m_pomoc.FilterBar();
  // The amount is set first and the name second, yet the text lists Ime first: the order comes
  // from the columns and not from the typing. Both names with "p" also have amounts above 10, so
  // 01 and 02 remain.
  zaglavlje().postaviTekst(2, QStringLiteral("10"));
  zaglavlje().postaviTekst(1, QStringLiteral("p"));
  EXPECT_EQ(m_pomoc.FilterStr().toLower(), QStringLiteral("[ime] like 'p*' and [iznos] >= 10"));
  EXPECT_EQ(prikazano(), QStringList({QStringLiteral("01"), QStringLiteral("02")}));
}

TEST_P(GridTest, LettersInANumberColumnKeepThePreviousFilter) {
  m_pomoc.FilterBar();
  zaglavlje().postaviTekst(2, QStringLiteral("12"));
  ASSERT_EQ(prikazano().size(), 3);
  // "12" has left 12.5, 12.4999 and 100. "12x" cannot be read as a number, so FilterStr becomes
  // "0" while the rows keep the filter of "12", as a user in the middle of typing would expect.
  zaglavlje().postaviTekst(2, QStringLiteral("12x"));
  EXPECT_EQ(m_pomoc.FilterStr(), QStringLiteral("0"));
  EXPECT_EQ(prikazano().size(), 3);
  // The refusal is the window's to hear of; it is only logged.
  ASSERT_EQ(m_pitanja.greske().size(), 1u);
  EXPECT_EQ(m_pitanja.greske()[0].procedura, QStringLiteral("clsGrid.PostEvent"));
  EXPECT_FALSE(m_pitanja.greske()[0].prikazi);
}

TEST_P(GridTest, HidingTheFilterBarKeepsTheFilter) {
  m_pomoc.FilterBar();
  zaglavlje().postaviTekst(1, QStringLiteral("A"));
  // FilterBar switches the bar over: the first call shows it, this one hides it and the third
  // shows it again. Only Ana begins with "A", so row 03 alone must stay while the bar is hidden,
  // and the typed text must still be there afterwards.
  m_pomoc.FilterBar();
  EXPECT_FALSE(zaglavlje().filteriPrikazani());
  EXPECT_EQ(prikazano(), QStringList{QStringLiteral("03")});
  m_pomoc.FilterBar();
  EXPECT_EQ(zaglavlje().tekst(1), QStringLiteral("A"));
}

TEST_P(GridTest, TheFilterBarShowsACellUnderEveryShownColumnOnly) {
  FilterZaglavlje& z = zaglavlje();
  // Datum is hidden before the bar first appears, and shown again later while the bar is up, so
  // that both ways of a cell following its column are covered.
  m_grid->setColumnHidden(3, true);
  // A cell asked for before the bar is shown waits hidden, with its text,
  // also when the grid is shown after it.
  m_grid->hide();
  z.postaviTekst(1, QStringLiteral("P"));
  m_grid->show();
  EXPECT_FALSE(z.polje(1)->isVisible());
  m_pomoc.FilterBar();
  ASSERT_TRUE(z.filteriPrikazani());
  // Run once with the hidden column and once after it is back. Each cell must lie exactly over its
  // section, at the section's place in the viewport and with its width.
  auto provera = [&] {
    for (int c = 0; c < m_model->columnCount(); ++c) {
      SCOPED_TRACE(c);
      QLineEdit* polje = z.polje(c);
      ASSERT_NE(polje, nullptr);
      EXPECT_EQ(polje->isVisible(), !m_grid->isColumnHidden(c));
      // A hidden cell has no place to compare.
      if (!polje->isVisible()) continue;
      EXPECT_EQ(polje->x(), z.sectionViewportPosition(c));
      EXPECT_EQ(polje->width(), z.sectionSize(c));
    }
  };
  provera();
  EXPECT_EQ(z.tekst(1), QStringLiteral("P"));
  EXPECT_EQ(prikazano(), (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
  m_grid->setColumnHidden(3, false);
  provera();
  // The column count is one past the last column, where there is no cell to give.
  EXPECT_EQ(z.polje(m_model->columnCount()), nullptr);
}

TEST_P(GridTest, FindModeMovesToTheFirstMatchFromTheTop) {
  // Set before the bar is used, because the same typed text either filters or moves the current
  // row depending on this flag.
  m_pomoc.bTrazi = true;
  m_pomoc.FilterBar();
  // Rows 0 and 1 both begin with "pe". The current cell is put in the last row, below both, so
  // that landing on row 0 shows that the search starts at the top and not at the current row.
  m_grid->setCurrentIndex(m_grid->model()->index(4, 1));
  zaglavlje().postaviTekst(1, QStringLiteral("pe"));
  EXPECT_EQ(m_grid->currentIndex().row(), 0) << "the first match from the top, not the next one";
  EXPECT_EQ(m_grid->currentIndex().column(), 1);
  EXPECT_EQ(prikazano().size(), 5) << "finding filters nothing";
  m_grid->setCurrentIndex(m_grid->model()->index(2, 1));
  zaglavlje().postaviTekst(1, QStringLiteral("zz"));
  EXPECT_EQ(m_grid->currentIndex().row(), 2) << "without a match the row stays";
}

TEST_P(GridTest, SortsByTheCurrentColumn) {
  // Sort takes its column from the view's current cell, so the cell must be set first, and set
  // again before sorting by another column.
  m_grid->setCurrentIndex(m_grid->model()->index(0, 2));
  m_pomoc.Sort(QStringLiteral("ASC"));
  EXPECT_EQ(prikazano().join(u','), QStringLiteral("05,04,02,01,03")) << "amounts by value";
  m_pomoc.Sort(QStringLiteral("DESC"));
  EXPECT_EQ(prikazano().join(u','), QStringLiteral("03,01,02,04,05"));
  // Ascending by date gives the empty date of 04 first, then 1 January 2023, 29 February, 1 March
  // and 2 March 2024, hence 05, 02, 01 and 03.
  m_grid->setCurrentIndex(m_grid->model()->index(0, 3));
  m_pomoc.Sort(QStringLiteral("ASC"));
  EXPECT_EQ(prikazano().join(u','), QStringLiteral("04,05,02,01,03")) << "dates by date, empty first";
}

// The grid reads its cells by the row's place in the sorted and filtered
// view; a window's current row stays put, and a value typed into it and not
// yet written shows in that row alone.
TEST_P(GridTest, CellsReadLeaveTheCurrentRowAndShowAPendingEditInItsRowOnly) {
  // Filter and order are set on the recordset itself here, beneath the model and the proxy, so the
  // model has to be told with osvezi before its rows are read again.
  m_rs.setFilter([](const RecordView& r) { return r.value(u"Sifra").toString() != QLatin1String("03"); });
  m_rs.sort({{QStringLiteral("Sifra"), true}});
  m_model->osvezi();
  // Positions count from 0 in the filtered, descending order 05, 04, 02, 01, so position 1 is row
  // 04. The value set next is pending in that row and has not been written.
  ASSERT_TRUE(m_rs.moveTo(1));
  ASSERT_TRUE(m_rs.setValue(u"Ime", QStringLiteral("Upisano")));
  const QStringList ocekivano[] = {{"05", "50% popust"}, {"04", "Upisano"}, {"02", "Pera"}, {"01", "Petar"}};
  ASSERT_EQ(m_model->rowCount(), static_cast<int>(std::size(ocekivano)));
  for (int red = 0; red < m_model->rowCount(); ++red) {
    SCOPED_TRACE(red);
    EXPECT_EQ((QStringList{m_model->index(red, 0).data().toString(), m_model->index(red, 1).data().toString()}),
              ocekivano[red]);
    // The check stands inside the loop because a model that moved the recordset to read a cell,
    // and did not move back, would lose the row being edited.
    EXPECT_EQ(m_rs.position(), 1) << "reading a cell moves nothing";
  }
  EXPECT_FALSE(m_model->index(m_model->rowCount(), 0).data().isValid()) << "past the last row there is nothing";
  // Dropping the pending value needs no osvezi: the next read of the cell gives the stored name
  // again.
  m_rs.cancelUpdate();
  EXPECT_EQ(m_model->index(1, 1).data().toString(), QStringLiteral("O'Brien"));
}

// One text typed into a cell of the first row, whether it is taken, and what the database must
// hold afterwards.
struct UnosCase {
  const char* ime;
  int kolona;
  const char* upisano;
  bool prihvacen;
  const char* uBazi;  // what the first row's field then holds; "" for nothing
};

// The cases run in this order on the same row and nothing is put back between them. After "12,75"
// is taken, the refused amounts that follow expect 12.75 and no longer 12.5. Moving or adding an
// accepted case changes what the later ones of its column must expect.
const UnosCase kUnosi[] = {
    {"letters in an amount", 2, "dvanaest", false, "12.5"},
    {"an amount with a decimal comma", 2, "12,75", true, "12.75"},
    {"an amount below 0", 2, "-5", false, "12.75"},
    {"a million millions", 2, "1000000000000", false, "12.75"},
    {"an emptied amount", 2, "", false, "12.75"},
    {"a day that is no date", 3, "juce", false, "2024-03-01"},
    {"a date as day.month.year", 3, "2.3.2024", true, "2024-03-02"},
    {"letters in a whole number", 4, "x1", false, "1"},
    {"a million millions in a whole number", 4, "1000000000000", false, "1"},
    {"blanks never empty a number", 4, "  ", false, "1"},
    {"a negative whole number where any number stands", 4, "-5", true, "-5"},
};

// Typed into a cell, text that is no value of its column's kind is refused
// with a word to the user and the field keeps what it had; readable text is
// written as the field stores it. No number cell is emptied, an amount is
// never below 0, and no number goes beyond what a payroll holds.
TEST_P(GridTest, TextThatIsNoValueOfItsColumnIsRefusedAndTheFieldKeepsItsValue) {
  // The recordset is handed over again with editing alone allowed; without that permission the
  // cells would open no editor.
  m_model->postaviRecordset(&m_rs, {.izmena = true});
  // This marks the column as an amount, the kind that refuses values below 0. Kom has no such
  // mark, which is why "-5" is refused in Iznos and taken in Kom.
  m_model->postaviVrstuBroja(QStringLiteral("Iznos"), VrstaBroja::Iznos);
  for (const UnosCase& c : kUnosi) {
    SCOPED_TRACE(c.ime);
    m_grid->activateWindow();  // back from the last message
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_grid));
    const QModelIndex celija = m_grid->model()->index(0, c.kolona);
    m_grid->setCurrentIndex(celija);
    QTest::keyClick(m_grid, Qt::Key_F2);
    // The editor the view opens has no name to find it by, but it takes the keyboard focus, which
    // is why the window had to be active before F2 was sent.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selecting the old text makes the first typed character replace it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Typing nothing would leave the selected old text in place, so an empty entry has to be
    // deleted by key.
    if (*c.upisano == '\0') QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, QString::fromUtf8(c.upisano));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the editor's text once the key is done; a refusal
    // shows its message then.
    bool upozoren = false;
    if (!c.prihvacen) {
      // The box is modal and would hold up the test, so the handler has to be waiting before the
      // events run below. It looks for the typed text among the labels and then presses the first
      // button to close the box. Blanks are trimmed away to a text that any label contains, so for
      // them it only counts that a box with a label came up.
      test::whenModalShown<MsgBoxYu>([&upozoren, &c](MsgBoxYu& box) {
        for (const QLabel* l : box.findChildren<QLabel*>())
          upozoren = upozoren || l->text().contains(QString::fromUtf8(c.upisano).trimmed());
        box.findChildren<QPushButton*>().at(0)->click();
      });
    }
    QCoreApplication::processEvents();
    // Checked both ways: a refused text must bring up its message, and an accepted one must leave
    // the flag false.
    EXPECT_EQ(upozoren, !c.prihvacen);

    // Read by a new query and not from the grid's own recordset, so that a value merely held in
    // memory cannot pass for a written one.
    Recordset procitan;
    ASSERT_TRUE(procitan.open(db(), QStringLiteral("SELECT Iznos, Datum, Kom FROM Stavke WHERE Sifra = '01'")));
    // This query begins with Iznos, so grid column 2 is field 0, column 3 field 1 and column 4
    // field 2.
    const QVariant v = procitan.value(c.kolona - 2);
    const QString ocekivano = QString::fromUtf8(c.uBazi);
    switch (c.kolona) {
      case 2:
        EXPECT_EQ(Money::fromVariant(v), Money::parse(ocekivano));
        break;
      case 3:
        // Compared as a day, because a database may give the date field back with a time.
        EXPECT_EQ(v.toDate(), QDate::fromString(ocekivano, Qt::ISODate));
        break;
      default:
        if (ocekivano.isEmpty())
          EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else
          EXPECT_EQ(v.toLongLong(), ocekivano.toLongLong());
    }
  }
}

// However the grid orders and filters its rows, each row it shows carries
// the texts of its own row of the model, in every column and for every use
// (shown, edited, aligned): as they are, sorted either way, filtered, sorted
// and filtered, and back to the model's own order.
TEST_P(GridTest, EveryShownRowCarriesItsOwnTextsWhateverTheOrderAndFilter) {
  auto* proxy = qobject_cast<TabelaProxy*>(m_grid->model());
  ASSERT_NE(proxy, nullptr);
  m_pomoc.FilterBar();
  struct Korak {
    const char* ime;
    std::function<void()> uradi;
    const char* prikazano;
  };
  // Each step builds on the one before. By date with names in "p" only 02 of 29 February and 01 of
  // 1 March remain, in that order. Sorting by column -1 then returns to the model's order but
  // keeps the filter, giving 01,02, and the last step empties the filter as well.
  const Korak koraci[] = {
      {"as the model has them", [] {}, "01,02,03,04,05"},
      {"by amount", [&] { proxy->sort(2, Qt::AscendingOrder); }, "05,04,02,01,03"},
      {"by amount backwards", [&] { proxy->sort(2, Qt::DescendingOrder); }, "03,01,02,04,05"},
      {"by date, filtered by name",
       [&] {
         proxy->sort(3, Qt::AscendingOrder);
         zaglavlje().postaviTekst(1, QStringLiteral("p"));
       },
       "02,01"},
      {"filtered alone", [&] { proxy->sort(-1, Qt::AscendingOrder); }, "01,02"},
      {"neither", [&] { zaglavlje().postaviTekst(1, QString()); }, "01,02,03,04,05"},
  };
  const int uloge[] = {Qt::DisplayRole, Qt::EditRole, Qt::TextAlignmentRole};
  for (const Korak& k : koraci) {
    SCOPED_TRACE(k.ime);
    k.uradi();
    // The order is asserted before the cells are compared, since a step that did nothing would
    // leave every row matching its source and pass unnoticed.
    ASSERT_EQ(prikazano().join(u','), QString::fromLatin1(k.prikazano));
    for (int red = 0; red < proxy->rowCount(); ++red) {
      // The proxy tells which model row stands here; all columns and roles of the shown row are
      // then compared with that one row. Where a role has no value, as the alignment of a text
      // column, both sides must be without it.
      const int izvor = proxy->mapToSource(proxy->index(red, 0)).row();
      for (int kolona = 0; kolona < proxy->columnCount(); ++kolona) {
        for (int uloga : uloge) {
          SCOPED_TRACE(QStringLiteral("row %1, column %2, role %3").arg(red).arg(kolona).arg(uloga).toStdString());
          EXPECT_EQ(proxy->index(red, kolona).data(uloga), m_model->index(izvor, kolona).data(uloga));
        }
      }
    }
  }
}

// A proxy whose rows stand as the model has them makes its indexes without
// looking them up; every change of the rows, the columns, the order or the
// filter, made through the grid as the user or its window makes it, is
// followed: each index stands for the model's cell it maps to and back, and
// none stands past the last row or column.
TEST_P(GridTest, IndexesFollowEveryChangeOfRowsColumnsOrderAndFilter) {
  // The grid is opened anew with other permissions. otvori overwrites the pointers, so the old
  // view and model are deleted here, in the same order as in TearDown.
  gGrid.reset();
  delete m_grid;
  delete m_model;
  // With everything allowed the model adds an empty new-row line after the data, so there are six
  // rows for five records.
  otvori({true, true, true});
  m_pomoc.FilterBar();
  QAbstractItemModel& prikaz = *m_grid->model();
  auto* proxy = qobject_cast<TabelaProxy*>(&prikaz);
  ASSERT_NE(proxy, nullptr);
  // Sort works on the current column, so the current cell is set before it is called.
  const auto naKolonu = [&](int kolona) {
    m_grid->setCurrentIndex(prikaz.index(0, kolona));
    m_grid->setFocus();
  };
  struct Korak {
    const char* ime;
    std::function<void()> uradi;
    const char* prikazano;  // the codes, the new-row line's empty one last
    int kolona;
  };
  // The steps are cumulative, so each expected list assumes all the steps above it. The new-row
  // line stays last under both orders and under a filter it would not match, as in "02,01,". In
  // the last step 05, 04 and 02 go down by Kom, and 06, which was given a code only, has no Kom
  // and comes after them.
  const Korak koraci[] = {
      {"as opened", [] {}, "01,02,03,04,05,", 5},
      {"a row put into the new-row line and written",
       [&] {
         // The last row is the new-row line. Setting a value there only begins a record;
         // upisiNoviRed writes it, and a fresh empty line then stands below it.
         ASSERT_TRUE(prikaz.setData(prikaz.index(prikaz.rowCount() - 1, 0), QStringLiteral("06")));
         ASSERT_TRUE(m_model->upisiNoviRed());
       },
       "01,02,03,04,05,06,", 5},
      {"sorted backwards",
       [&] {
         naKolonu(0);
         m_pomoc.Sort(QStringLiteral("DESC"));
       },
       "06,05,04,03,02,01,", 5},
      {"filtered too", [&] { zaglavlje().postaviTekst(1, QStringLiteral("p")); }, "02,01,", 5},
      {"filtered alone", [&] { proxy->sort(-1, Qt::AscendingOrder); }, "01,02,", 5},
      {"neither", [&] { zaglavlje().postaviTekst(1, QString()); }, "01,02,03,04,05,06,", 5},
      {"two rows deleted",
       [&] {
         m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
         m_grid->selectionModel()->clearSelection();
         // Rows 0 and 2 of 01 to 06 are 01 and 03, so 02, 04, 05 and 06 are left. They are not
         // neighbours, so the places of the rows after each deleted one shift by different
         // amounts.
         for (int red : {0, 2})
           m_grid->selectionModel()->select(prikaz.index(red, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
         // The answer is laid ready first, because Delete puts its question while it runs.
         m_pitanja.odgovori({vbYes});
         m_pomoc.Delete();
       },
       "02,04,05,06,", 5},
      {"read anew with fewer columns",
       [&] {
         // The same recordset is opened with two columns in place of five. Indexes made for the
         // old columns must not survive this, and osvezi is what tells the model of the change.
         ASSERT_TRUE(m_rs.open(db(), QStringLiteral("SELECT Sifra, Kom FROM Stavke ORDER BY Sifra")));
         m_model->osvezi();
       },
       "02,04,05,06,", 2},
      {"sorted by the other column", [&] { proxy->sort(1, Qt::DescendingOrder); }, "05,04,02,06,", 2},
  };
  for (const Korak& k : koraci) {
    SCOPED_TRACE(k.ime);
    k.uradi();
    ASSERT_EQ(prikazano().join(u','), QString::fromLatin1(k.prikazano));
    ASSERT_EQ(prikaz.columnCount(), k.kolona);
    for (int red = 0; red < prikaz.rowCount(); ++red) {
      for (int kolona = 0; kolona < prikaz.columnCount(); ++kolona) {
        SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(red).arg(kolona).toStdString());
        const QModelIndex celija = prikaz.index(red, kolona);
        ASSERT_TRUE(celija.isValid());
        // The table is flat, so no cell may claim a parent.
        EXPECT_FALSE(celija.parent().isValid());
        const QModelIndex izvor = proxy->mapToSource(celija);
        ASSERT_TRUE(izvor.isValid());
        EXPECT_EQ(izvor.column(), kolona);
        // Mapping down to the model and back must end at the very same cell; a shortcut left over
        // from an earlier order would fail here.
        EXPECT_EQ(proxy->mapFromSource(izvor), celija);
        EXPECT_EQ(celija.data(), izvor.data());
      }
    }
    // The row count and the column count are each one past the last valid place, and -1 is one
    // before the first.
    EXPECT_FALSE(prikaz.index(prikaz.rowCount(), 0).isValid());
    EXPECT_FALSE(prikaz.index(0, prikaz.columnCount()).isValid());
    EXPECT_FALSE(prikaz.index(-1, 0).isValid());
  }
}

TEST_P(GridTest, PrintAsksForLandscapeAboveSevenColumns) {
  struct Poziv {
    QString naslov;
    bool ekran;
    int orjentacija;
  };
  std::vector<Poziv> pozivi;
  // Puts a recorder in place of the real printing, so that the call's title, screen flag and
  // orientation can be checked and nothing is printed.
  m_pomoc.setStampa([&](QTableView&, const QString& naslov, bool ekran, int orjentacija, const QString&) {
    pozivi.push_back({naslov, ekran, orjentacija});
  });
  m_pomoc.Stampa(QStringLiteral("Stavke"));
  Recordset sire;
  ASSERT_TRUE(sire.open(db(), QStringLiteral("SELECT Sifra, Ime, Iznos, Datum, Kom, 1 AS a, 2 AS b FROM Stavke")));
  // Seven columns are the most that still give orientation 0.
  m_model->postaviRecordset(&sire);
  m_pomoc.Stampa(QStringLiteral("7"));
  // One of the eight columns of the next recordset is hidden, which leaves seven in sight.
  // Orientation 1 is still expected, so the count is of the model's columns and not of the visible
  // ones.
  m_grid->setColumnHidden(0, true);
  Recordset najsire;
  ASSERT_TRUE(
      najsire.open(db(), QStringLiteral("SELECT Sifra, Ime, Iznos, Datum, Kom, 1 AS a, 2 AS b, 3 AS c FROM Stavke")));
  m_model->postaviRecordset(&najsire);
  m_pomoc.Stampa(QStringLiteral("8"));
  // sire and najsire end with this test, while the model lives on until TearDown, so it is given
  // back the fixture's recordset.
  m_model->postaviRecordset(&m_rs);
  ASSERT_EQ(pozivi.size(), 3u);
  EXPECT_EQ(pozivi[0].naslov, QStringLiteral("Stavke"));
  EXPECT_TRUE(pozivi[0].ekran);
  EXPECT_EQ(pozivi[1].orjentacija, 0);
  EXPECT_EQ(pozivi[2].orjentacija, 1) << "hidden columns count";
}

// Counts in the database itself, past the grid and its recordset, so that a row merely missing
// from the view is not taken for a deleted one.
int redovaUBazi(Connection& c) {
  return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Stavke"))->toInt();
}

TEST_P(GridTest, DeletingSelectedRowsAsksFirstAndGoesInOneTransaction) {
  gGrid.reset();
  delete m_grid;
  delete m_model;
  // Deleting alone is allowed, so there is no new-row line and view rows 0 and 2 are the records
  // 01 and 03.
  otvori({false, false, true});
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->selectionModel()->select(m_grid->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  m_grid->selectionModel()->select(m_grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);

  m_pitanja.odgovori({vbNo});
  m_pomoc.Delete();
  EXPECT_EQ(redovaUBazi(db()), 5) << "No deletes nothing";
  // Two rows are selected but one question is asked for both.
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  EXPECT_EQ(m_pitanja.pitanja()[0].tekst, QStringLiteral("Brisanje zapisa iz tabele"));
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbQuestion + vbYesNo);

  // A trigger refuses the second row: neither row may go.
  if (kind() == DbKind::Embedded) {
    // SQLite takes the condition and the refusal within the trigger itself.
    ASSERT_TRUE(
        db().execute(QStringLiteral("CREATE TRIGGER ne03 BEFORE DELETE ON Stavke WHEN old.Sifra = '03' "
                                    "BEGIN SELECT RAISE(ABORT, 'zabranjeno'); END")));
  } else {
    // PostgreSQL needs a function for the trigger to call. It must return old for the rows it lets
    // go: a null from a BEFORE trigger would skip the deletion without an error, and the test
    // waits for an error on 03 alone.
    ASSERT_TRUE(
        db().execute(QStringLiteral("CREATE FUNCTION ne03() RETURNS trigger AS $$ BEGIN IF old.sifra = '03' "
                                    "THEN RAISE EXCEPTION 'zabranjeno'; END IF; RETURN old; END $$ LANGUAGE plpgsql")));
    ASSERT_TRUE(db().execute(
        QStringLiteral("CREATE TRIGGER ne03 BEFORE DELETE ON Stavke FOR EACH ROW EXECUTE FUNCTION ne03()")));
  }
  // The rows selected before the first question are still selected. 01 can be deleted and 03 is
  // refused, so the count stays at 5 only if the deletion of 01 is undone.
  m_pitanja.odgovori({vbYes});
  m_pomoc.Delete();
  EXPECT_EQ(redovaUBazi(db()), 5) << "a refused row keeps the other one too";
  EXPECT_EQ(prikazano().size(), 5) << "the grid still shows what the database holds";
  ASSERT_EQ(m_pitanja.greske().size(), 1u) << "the failure is reported to the window's answers";
  EXPECT_EQ(m_pitanja.greske()[0].procedura, QStringLiteral("clsGrid.Delete"));
  // Unlike the unreadable number in a filter, which is only logged, a failed deletion is marked to
  // be shown to the user.
  EXPECT_TRUE(m_pitanja.greske()[0].prikazi);
  EXPECT_TRUE(test::recordedMessages().empty()) << "the program shows no box of its own";

  // PostgreSQL names the table when dropping a trigger, while SQLite takes the trigger's name
  // alone. The trigger has to go so that the same two rows can now be deleted.
  ASSERT_TRUE(db().execute(QStringLiteral("DROP TRIGGER ne03") +
                           (kind() == DbKind::Server ? QStringLiteral(" ON Stavke") : QString())));
  // Cleared first, so that what the failed attempt left selected does not add to the two rows
  // chosen here.
  m_grid->selectionModel()->clearSelection();
  m_grid->selectionModel()->select(m_grid->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  m_grid->selectionModel()->select(m_grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  m_pitanja.odgovori({vbYes});
  m_pomoc.Delete();
  EXPECT_EQ(redovaUBazi(db()), 3);
  EXPECT_EQ(prikazano().join(u','), QStringLiteral("02,04,05"));
}

TEST_P(GridTest, AGridThatDoesNotAllowDeletingDeletesNothing) {
  // A row is made current so that there is something to delete; what stops it is the permission
  // missing from the plain otvori.
  m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
  m_pomoc.Delete();  // no question is asked: a modal window would fail the test
  EXPECT_EQ(redovaUBazi(db()), 5);
}

TEST_P(GridTest, TheTabelaMenuFiltersFindsAndSortsTheGivenGrid) {
  QMenu meni;
  PopuniMeniTabela(meni, m_grid);
  QStringList naslovi;
  // Separators become "-", so one comparison holds the captions, their order and their grouping. A
  // separator also takes a place in the list: "Sortiraj" is action 4 and "Sortiraj unazad" action
  // 5.
  for (QAction* a : meni.actions()) naslovi << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // The export's caption says what it writes on this machine.
  EXPECT_EQ(naslovi.join(u'|'), NazivTabelarnogIzvoza() + QStringLiteral("|Filter|Traži|-|Sortiraj|Sortiraj unazad"));
  EXPECT_EQ(meni.actions()[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
  EXPECT_EQ(meni.actions()[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));

  // The menu works through gGrid and not through m_pomoc. The command creates it and attaches it
  // to the same view, so both act on one header.
  meni.actions()[1]->trigger();
  ASSERT_TRUE(gGrid);
  EXPECT_EQ(gGrid->grdTabela(), m_grid);
  EXPECT_FALSE(gGrid->bTrazi);
  EXPECT_TRUE(zaglavlje().filteriPrikazani());
  meni.actions()[2]->trigger();
  EXPECT_TRUE(gGrid->bTrazi);
  EXPECT_FALSE(zaglavlje().filteriPrikazani()) << "a second command hides what the first one showed";

  // Sorting goes by the current column, here Ime. Backwards, Petar comes before Pera because "t"
  // follows "r", then O'Brien, Ana and the name that begins with a digit.
  m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
  meni.actions()[5]->trigger();
  EXPECT_EQ(prikazano().join(u','), QStringLiteral("01,02,04,03,05")) << "names from Z to A";
}

TEST_P(GridTest, GridFilterTraziLeavesAnyOtherControlUnattached) {
  QLineEdit nijeGrid;
  // gGrid is created even for a control that is no table view, but it has no view attached, so a
  // caller must check grdTabela and not just gGrid.
  GridFilterTrazi(false, &nijeGrid, nullptr);
  ASSERT_TRUE(gGrid);
  EXPECT_EQ(gGrid->grdTabela(), nullptr);
  // The call returns false here, yet gGrid takes the recordset and is in find mode afterwards, as
  // the next two checks hold.
  EXPECT_FALSE(GridTrazi(m_grid, &m_rs));
  EXPECT_EQ(gGrid->rsGrid, &m_rs);
  EXPECT_TRUE(gGrid->bTrazi);
}

// The texts a grid shows and the cells its export writes, for every kind of
// value: amounts of two and of four decimals, negative and large ones, dates,
// whole numbers, texts and nulls. The recordset and the paged query show the
// same texts.
class PrikazIIzvoz : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // The default locale belongs to the whole process, so it is kept here and put back in
    // TearDown; otherwise later tests would write numbers and dates in this one's form.
    m_stariLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro));
    dodaj("06", "Šćepan", "-1234567.891", QDate(2024, 12, 31), -7);
    // Only the key is given, so all the other fields of 07 are null.
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Stavke (Sifra) VALUES ('07')")))
        << db().lastErrorText().toStdString();
    // The base fixture opened the recordset before 06 and 07 were inserted, so it is opened again
    // and handed to the model anew.
    ASSERT_TRUE(m_rs.open(db(), QStringLiteral("SELECT Sifra, Ime, Iznos, Datum, Kom FROM Stavke ORDER BY Sifra")));
    m_model->postaviRecordset(&m_rs);
  }
  void TearDown() override {
    QLocale::setDefault(m_stariLocale);
    GridTest::TearDown();
  }

  // Takes any model, so the recordset's and the query's are read in the same way. A null and an
  // empty text both come out as "", so a test that must tell them apart has to look at the cell's
  // variant.
  static QStringList tekstovi(const QAbstractItemModel& model, int red) {
    QStringList t;
    for (int k = 0; k < model.columnCount(); ++k) t << model.index(red, k).data().toString();
    return t;
  }

  QLocale m_stariLocale;
};

// Row for row what the grid shows under the locale set above. An amount has two decimals unless it
// carries more, and then four: 12.5 gives "12,50", 12.4999 gives "12,4999" and -1234567.891 gives
// "-1.234.567,8910".
const QStringList kPrikazano[] = {
    {"01", "Petar", "12,50", "01.03.2024", "1"},
    {"02", "Pera", "12,4999", "29.02.2024", "2"},
    {"03", "Ana", "100,00", "02.03.2024", "3"},
    {"04", "O'Brien", "7,00", "", "4"},
    {"05", "50% popust", "-3,00", "01.01.2023", "5"},
    {"06", "Šćepan", "-1.234.567,8910", "31.12.2024", "-7"},
    {"07", "", "", "", ""},
};

TEST_P(PrikazIIzvoz, TheGridShowsEveryKindOfValueInItsRegionalForm) {
  // Reads three rows to a page, so the seven rows take three pages and the last holds a single
  // row. The loop fetches until nothing is left, as a view would while scrolling.
  TabelaModel upit;
  ASSERT_TRUE(
      upit.otvoriUpit(db(), QStringLiteral("SELECT Sifra, Ime, Iznos, Datum, Kom FROM Stavke ORDER BY Sifra"), {}, 3));
  while (upit.canFetchMore({})) upit.fetchMore({});
  ASSERT_EQ(m_model->rowCount(), static_cast<int>(std::size(kPrikazano)));
  ASSERT_EQ(upit.rowCount(), static_cast<int>(std::size(kPrikazano)));
  for (int red = 0; red < m_model->rowCount(); ++red) {
    SCOPED_TRACE(red);
    EXPECT_EQ(tekstovi(*m_model, red), kPrikazano[red]) << "from the recordset";
    EXPECT_EQ(tekstovi(upit, red), kPrikazano[red]) << "from the paged query";
    // Compared as texts, a null and an empty text look alike, so this asks that the cell of an
    // empty date hold no value at all.
    EXPECT_FALSE(m_model->index(red, 3).data().isValid() && kPrikazano[red][3].isEmpty()) << "a null shows nothing";
  }
  // Numbers stand at the right edge; a text column gives no alignment of its own and leaves it to
  // the view.
  EXPECT_EQ(m_model->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(m_model->index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_FALSE(m_model->index(0, 1).data(Qt::TextAlignmentRole).isValid());
  // The editor starts with the same grouped text that is shown. A null name is offered for editing
  // as a valid empty text.
  EXPECT_EQ(m_model->index(5, 2).data(Qt::EditRole).toString(), QStringLiteral("-1.234.567,8910"));
  EXPECT_EQ(m_model->index(6, 1).data(Qt::EditRole), QVariant(QString()));
}

TEST_P(PrikazIIzvoz, TheExportWritesEveryKindOfValueAsItsCell) {
  QTemporaryDir folder;
  const QString putanja = folder.filePath(QStringLiteral("stavke.xlsx"));
  ASSERT_TRUE(ExportUExcel(m_pomoc.tabelaZaIzvoz(QStringLiteral("Stavke")), putanja, false));
  const auto c = test::ProcitajXlsx(putanja);
  // One cell as the file holds it: its text, its type and its number format.
  struct Ocekivano {
    const char* tekst;  // "" for no cell
    const char* tip;
    const char* format;
  };
  // Codes and names as text, amounts exact as numbers of two decimals, dates
  // as day numbers (the date fields are read with their time), counts as
  // plain numbers.
  const Ocekivano ocekivano[][5] = {
      {{"01", "s", "@"},
       {"Petar", "s", "@"},
       {"12.5", "n", "0.00"},
       {"45352", "n", "dd.mm.yyyy hh:mm:ss"},
       {"1", "n", ""}},
      {{"02", "s", "@"},
       {"Pera", "s", "@"},
       {"12.4999", "n", "0.00"},
       {"45351", "n", "dd.mm.yyyy hh:mm:ss"},
       {"2", "n", ""}},
      {{"03", "s", "@"},
       {"Ana", "s", "@"},
       {"100", "n", "0.00"},
       {"45353", "n", "dd.mm.yyyy hh:mm:ss"},
       {"3", "n", ""}},
      {{"04", "s", "@"}, {"O'Brien", "s", "@"}, {"7", "n", "0.00"}, {"", "", ""}, {"4", "n", ""}},
      {{"05", "s", "@"},
       {"50% popust", "s", "@"},
       {"-3", "n", "0.00"},
       {"44927", "n", "dd.mm.yyyy hh:mm:ss"},
       {"5", "n", ""}},
      {{"06", "s", "@"},
       {"Šćepan", "s", "@"},
       {"-1234567.891", "n", "0.00"},
       {"45657", "n", "dd.mm.yyyy hh:mm:ss"},
       {"-7", "n", ""}},
      {{"07", "s", "@"}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}},
  };
  for (int red = 0; red < static_cast<int>(std::size(ocekivano)); ++red) {
    for (int k = 0; k < 5; ++k) {
      // The first record stands in row 6 of the sheet, so record red is in row 6 + red. With seven
      // records the last is in row 12, and row 13 must be empty, which the check after the loops
      // holds.
      const QString adresa = test::Adresa(k, 6 + red);
      SCOPED_TRACE(adresa.toStdString());
      const Ocekivano& o = ocekivano[red][k];
      // A null writes no cell at all, which is not the same as a cell with an empty text.
      if (*o.tekst == '\0') {
        EXPECT_FALSE(c.contains(adresa)) << c.value(adresa).tekst.toStdString();
        continue;
      }
      const test::CelijaLista celija = c.value(adresa);
      // The stored number keeps all its digits: 12.4999 is written whole although the format
      // "0.00" shows two decimals. Dates are consecutive day numbers, 45351 for 29 February 2024
      // and 45352 for 1 March.
      EXPECT_EQ(celija.tekst, QString::fromUtf8(o.tekst));
      EXPECT_EQ(celija.tip, QString::fromUtf8(o.tip));
      EXPECT_EQ(celija.format, QString::fromUtf8(o.format));
    }
  }
  EXPECT_FALSE(c.contains(test::Adresa(0, 6 + static_cast<int>(std::size(ocekivano)))));
}

// Every cell a grid shows, read through its view's proxy, is the text the
// general form of its stored value gives, byte for byte and as a text (a null
// shows nothing): amounts negative, zero, of four decimals, large and whole,
// dates, whole numbers, yes/no fields and texts in other alphabets. The grid
// reads days and amounts straight from its rows; this holds that way to the
// value read as a variant and written by the general writers.
class PrikazSvihCelija : public DatabaseTest {
 protected:
  void TearDown() override {
    gGrid.reset();
    delete m_grid;
    delete m_model;
    DatabaseTest::TearDown();
  }

  Recordset m_rs;
  TabelaModel* m_model = nullptr;
  QTableView* m_grid = nullptr;
  clsGrid m_pomoc;
};

TEST_P(PrikazSvihCelija, EveryCellShowsTheGeneralTextOfItsValue) {
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Prikaz (Sifra VARCHAR(10) PRIMARY KEY, Ime VARCHAR(60), "
                                          "Iznos %1, Datum %2, Kom INTEGER, Aktivan %3)")
                               .arg(TipNovcaSql(kind()), TipDatumaSql(kind()), TipLogickiSql(kind()))))
      << db().lastErrorText().toStdString();
  struct Red {
    const char* sifra;
    const char* ime;
    const char* iznos;  // null: none
    QVariant datum;
    QVariant kom;
    QVariant aktivan;
  };
  // The server takes a true boolean for a yes/no field, while the embedded database stores it as 1
  // or 0.
  const QVariant da = kind() == DbKind::Server ? QVariant(true) : QVariant(1);
  const QVariant ne = kind() == DbKind::Server ? QVariant(false) : QVariant(0);
  // The rows carry the edges of each kind: the greatest and the least 32-bit whole number, days
  // from 1900 to 2099, and amounts from -0.0001 to a million millions. Row 04 has an empty name
  // and 06 none, because the two must be shown differently. The least number is written as
  // -2147483647 - 1, since 2147483648 by itself does not fit an int.
  const Red redovi[] = {
      {"01", "Petar", "0", QDate(2024, 1, 1), 0, da},
      {"02", "Ђорђе Шћекић", "-0.01", QDate(1999, 12, 31), -1, ne},
      {"03", "Šćepan Ćorović", "12.4999", QDate(2024, 2, 29), 176, QVariant()},
      {"04", "", "-1234567.891", QVariant(), 2147483647, da},
      {"05", "50% popust", "999999999.99", QDate(2000, 1, 1), QVariant(), ne},
      {"06", nullptr, "-0.0001", QDate(2024, 12, 31), 5, da},
      {"07", "Ana", "1000", QDate(2024, 3, 5), 1000000, ne},
      {"08", "Mali", "0.5", QDate(1900, 1, 1), -2147483647 - 1, da},
      {"09", "Nulta", nullptr, QDate(2099, 6, 15), 0, ne},
      {"10", "Bilion", "1000000000000", QDate(2024, 3, 6), 7, da},
  };
  for (const Red& r : redovi) {
    ASSERT_TRUE(db().execute(
        QStringLiteral("INSERT INTO Prikaz (Sifra, Ime, Iznos, Datum, Kom, Aktivan) VALUES (?, ?, ?, ?, ?, ?)"),
        {QString::fromUtf8(r.sifra), r.ime == nullptr ? QVariant() : QVariant(QString::fromUtf8(r.ime)),
         r.iznos == nullptr ? QVariant() : QVariant::fromValue(*Money::parse(QString::fromLatin1(r.iznos))), r.datum,
         r.kom, r.aktivan}))
        << db().lastErrorText().toStdString();
  }
  ASSERT_TRUE(
      m_rs.open(db(), QStringLiteral("SELECT Sifra, Ime, Iznos, Datum, Kom, Aktivan FROM Prikaz ORDER BY Sifra")));
  m_model = new TabelaModel;
  // Names the field to be shown as yes or no; where it is stored as 0 and 1, its value alone would
  // not tell it from a count.
  m_model->postaviLogickaPolja({QStringLiteral("Aktivan")});
  m_model->postaviRecordset(&m_rs);
  m_grid = new QTableView;
  m_grid->setModel(m_model);
  m_grid->resize(600, 300);
  m_grid->show();
  m_pomoc.setGrdTabela(m_grid);
  ASSERT_NE(qobject_cast<TabelaProxy*>(m_grid->model()), nullptr);

  // The general writers, one per column: text as it is, an amount of two
  // decimals unless it carries more, the day, a whole number, yes or no.
  using Opsti = std::function<QString(const QVariant&)>;
  // Indexed by column, so the order must follow the SELECT above. The amount's writer dereferences
  // its Money without a check, which holds because nulls are passed over before a writer is
  // called.
  const Opsti opsti[] = {
      [](const QVariant& v) { return v.toString(); },
      [](const QVariant& v) { return v.toString(); },
      [](const QVariant& v) { return FormatPrograma::iznosSaDecimalama(*Money::fromVariant(v)); },
      [](const QVariant& v) { return FormatPrograma::datumVreme(v.toDateTime()); },
      [](const QVariant& v) { return FormatPrograma::broj(v.toLongLong()); },
      [](const QVariant& v) { return FormatPrograma::daNe(v.toInt() != 0); },
  };
  const QAbstractItemModel& prikaz = *m_grid->model();
  ASSERT_EQ(prikaz.rowCount(), static_cast<int>(std::size(redovi)));
  ASSERT_EQ(prikaz.columnCount(), static_cast<int>(std::size(opsti)));
  for (int red = 0; red < prikaz.rowCount(); ++red) {
    for (int kolona = 0; kolona < prikaz.columnCount(); ++kolona) {
      SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(red).arg(kolona).toStdString());
      // The grid is neither sorted nor filtered here, so a row of the view and a row of the
      // recordset have the same number.
      const QVariant vrednost = m_rs.valueAt(red, kolona);
      const QVariant celija = prikaz.index(red, kolona).data();
      if (vrednost.isNull()) {
        EXPECT_FALSE(celija.isValid()) << "a null shows nothing";
        continue;
      }
      // The cell must hold a text and not the raw number or date, which would also turn into some
      // text further down and hide the difference.
      EXPECT_EQ(celija.metaType(), QMetaType::fromType<QString>());
      EXPECT_FALSE(celija.isNull());
      EXPECT_EQ(celija.toString(), opsti[kolona](vrednost));
    }
  }
  // A few written out, so that the general writers are held too.
  EXPECT_EQ(prikaz.index(1, 2).data().toString(), QStringLiteral("-0,01"));
  EXPECT_EQ(prikaz.index(3, 2).data().toString(), QStringLiteral("-1.234.567,8910"));
  EXPECT_EQ(prikaz.index(4, 2).data().toString(), QStringLiteral("999.999.999,99"));
  EXPECT_EQ(prikaz.index(5, 2).data().toString(), QStringLiteral("-0,0001"));
  EXPECT_EQ(prikaz.index(0, 2).data().toString(), QStringLiteral("0,00"));
  EXPECT_EQ(prikaz.index(9, 2).data().toString(), QStringLiteral("1.000.000.000.000,00"));
  EXPECT_EQ(prikaz.index(7, 3).data().toString(), QStringLiteral("01.01.1900"));
  EXPECT_EQ(prikaz.index(1, 1).data().toString(), QStringLiteral("Ђорђе Шћекић"));
  EXPECT_EQ(prikaz.index(0, 5).data().toString(), QStringLiteral("Da"));
  EXPECT_EQ(prikaz.index(7, 4).data().toString(), QStringLiteral("-2147483648"));
  EXPECT_EQ(prikaz.index(3, 1).data(), QVariant(QString())) << "an empty text is shown as empty text";

  // A cell's text stays what it was while the cells after it are shown, and
  // one changed by whoever holds it changes no other: every cell's variant
  // and text kept, the texts changed, then all read again.
  struct Dat {
    QVariant celija;
    QString tekst;
    QString ocekivan;
  };
  std::vector<Dat> dati;
  for (int red = 0; red < prikaz.rowCount(); ++red) {
    for (int kolona = 0; kolona < prikaz.columnCount(); ++kolona) {
      const QVariant vrednost = m_rs.valueAt(red, kolona);
      if (vrednost.isNull()) continue;
      const QVariant celija = prikaz.index(red, kolona).data();
      dati.push_back({celija, celija.toString(), opsti[kolona](vrednost)});
      // Changes a copy of the text. If cells shared one buffer that later reads wrote over, the
      // kept variant or this copy would no longer match in the loop below, which runs after all
      // the cells have been read.
      dati.back().tekst.append(u'!');
    }
  }
  for (const Dat& d : dati) {
    EXPECT_EQ(d.celija.toString(), d.ocekivan);
    EXPECT_EQ(d.tekst, d.ocekivan + u'!');
  }
}

// The proxy of a grid reads cells from its TabelaModel directly only while
// that model is below it: put over another model, or left when its model is
// gone, it asks the model below as any proxy does.
TEST_P(PrikazSvihCelija, TheProxyFollowsTheModelBelowIt) {
  ASSERT_TRUE(m_rs.open(db(), QStringLiteral("SELECT 'a' AS Slovo")));
  TabelaProxy proxy;
  // Made on the heap because the test deletes it while the proxy still stands over it.
  auto* model = new TabelaModel;
  model->postaviRecordset(&m_rs);
  proxy.setSourceModel(model);
  EXPECT_EQ(proxy.tabela(), model);
  EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("a"));
  QStandardItemModel drugi(1, 1);
  drugi.setItem(0, 0, new QStandardItem(QStringLiteral("b")));
  // A proxy does not own its source, so the first model lives on and can be put back below.
  // tabela() must turn null now, since reading directly from the old model would still give "a".
  proxy.setSourceModel(&drugi);
  EXPECT_EQ(proxy.tabela(), nullptr);
  EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("b"));
  proxy.setSourceModel(model);
  EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("a"));
  // Deleted without telling the proxy. It must notice by itself, forget the pointer and show no
  // rows, rather than read from a model that is gone.
  delete model;
  EXPECT_EQ(proxy.tabela(), nullptr);
  EXPECT_EQ(proxy.rowCount(), 0);
  EXPECT_FALSE(proxy.index(0, 0).data().isValid());
}

// A table far larger than a screen opens with one page read and reads more
// as the view asks; filters and order reach the rows not read yet.
class VelikaTabela : public DatabaseTest {};

TEST_P(VelikaTabela, OpensAndFiltersWithoutReadingEveryRow) {
  constexpr int kRedova = 100000;
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Velika (Id INTEGER PRIMARY KEY, Ime VARCHAR(20), Iznos %1)")
                               .arg(TipNovcaSql(kind()))));
  // One statement fills the table inside the database. Row g gets the amount g / 100, so row 99999
  // holds 999.99 and row 100000 holds 1000.00, the two the filter below has to find.
  const QString punjenje =
      kind() == DbKind::Server
          ? QStringLiteral("INSERT INTO Velika SELECT g, 'Ime' || g, g / 100.0 FROM generate_series(1, %1) g")
          : QStringLiteral(
                "WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < %1) "
                "INSERT INTO Velika SELECT g, 'Ime' || g, g / 100.0 FROM n");
  ASSERT_TRUE(db().execute(punjenje.arg(kRedova))) << db().lastErrorText().toStdString();

  // Model, view and helper are declared in this order so that they are destroyed in reverse: the
  // helper first, then the view, then the model it shows.
  TabelaModel model;
  // The last argument is the size of a page, so 200 rows are there at once and the rest remain to
  // be fetched.
  ASSERT_TRUE(model.otvoriUpit(db(), QStringLiteral("SELECT Id, Ime, Iznos FROM Velika ORDER BY Id"), {}, 200));
  EXPECT_EQ(model.rowCount(), 200);
  EXPECT_TRUE(model.canFetchMore({}));
  QTableView grid;
  grid.setModel(&model);
  grid.resize(400, 300);
  grid.show();
  grid.scrollToBottom();
  // The view asks for more rows while it handles its scrolling, so the events have to run before
  // the count is taken.
  QCoreApplication::processEvents();
  EXPECT_GT(model.rowCount(), 200) << "scrolling reads the next page";
  EXPECT_LT(model.ucitanoRedova(), kRedova);

  clsGrid pomoc;
  pomoc.setGrdTabela(&grid);
  pomoc.FilterBar();
  auto& zaglavlje = *qobject_cast<FilterZaglavlje*>(grid.horizontalHeader());
  // The matching rows are the last two of the table, far beyond the pages read so far. A filter
  // over the loaded rows alone would find none.
  zaglavlje.postaviTekst(2, QStringLiteral("999,99"));
  EXPECT_EQ(grid.model()->rowCount(), 2) << "rows never read are filtered by the query";
  EXPECT_EQ(grid.model()->index(0, 0).data().toInt(), 99999);
  zaglavlje.postaviTekst(2, QString());
  zaglavlje.postaviTekst(1, QStringLiteral("' OR 1=1 --"));
  EXPECT_EQ(grid.model()->rowCount(), 0);
  zaglavlje.postaviTekst(1, QString());
  // Sort needs a current cell, here in the Id column. The greatest Id can come first only if the
  // order covers rows that were not loaded.
  grid.setCurrentIndex(grid.model()->index(0, 0));
  pomoc.Sort(QStringLiteral("DESC"));
  EXPECT_EQ(grid.model()->index(0, 0).data().toInt(), kRedova) << "the query sorts";
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Velika"))->toInt(), kRedova);
}

// The same filter over the same rows, once as rows read whole and filtered in
// memory and once as a query the database filters: both give the same rows,
// for Cyrillic and the Montenegrin Latin letters as for A to Z.
class FilterObaPuta : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Imena (Sifra VARCHAR(10) PRIMARY KEY, Ime VARCHAR(20))")))
        << db().lastErrorText().toStdString();
    // The names come in pairs that begin with the same letter, one with a capital and one small,
    // so each letter is tested in both cases. Their places give the codes: Шабан is 01, шабановић
    // 02 and љубиша 16.
    const char* imena[] = {"Шабан", "шабановић", "Čelebić", "čolak", "Đukanović", "đurović", "Ćorović", "ćosić",
                           "Šarić", "šćekić",    "Žarko",   "žižić", "Abramović", "abdić",   "Љиљана",  "љубиша"};
    int sifra = 0;
    for (const char* ime : imena) {
      // The code is padded to two digits because it is text and is sorted as text; without the
      // zero, "10" would come before "2".
      ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Imena (Sifra, Ime) VALUES (?, ?)"),
                               {QStringLiteral("%1").arg(++sifra, 2, 10, QLatin1Char('0')), QString::fromUtf8(ime)}))
          << db().lastErrorText().toStdString();
    }
  }

  // The codes of the rows a proxy shows, in order.
  static QString sifre(const TabelaProxy& proxy) {
    QStringList s;
    for (int red = 0; red < proxy.rowCount(); ++red) s << proxy.index(red, 0).data().toString();
    return s.join(u',');
  }
};

TEST_P(FilterObaPuta, QueryAndMemoryGiveTheSameRowsInEveryAlphabet) {
  // Both ways start from the same query, so any difference in the rows comes from the filter
  // alone.
  const QString upit = QStringLiteral("SELECT Sifra, Ime FROM Imena ORDER BY Sifra");
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), upit));
  TabelaModel procitano;
  procitano.postaviRecordset(&rs);
  TabelaProxy uMemoriji;
  uMemoriji.setSourceModel(&procitano);
  TabelaModel poUpitu;
  ASSERT_TRUE(poUpitu.otvoriUpit(db(), upit, {}));
  TabelaProxy upitom;
  upitom.setSourceModel(&poUpitu);

  struct Slucaj {
    QString upisano;
    const char* redovi;
  };
  // Case must not matter, but the letter's mark must: "č" finds 03 and 04 and not the names with
  // "ć". "ŠĆ" finds 10 alone, since Šarić goes on with "a". "Ж" begins no name and gives no rows.
  const Slucaj slucajevi[] = {
      {QStringLiteral("ШАБ"), "01,02"},
      {QStringLiteral("шаб"), "01,02"},
      {QStringLiteral("č"), "03,04"},
      {QStringLiteral("Č"), "03,04"},
      {QStringLiteral("đ"), "05,06"},
      {QStringLiteral("Đ"), "05,06"},
      {QStringLiteral("ĆO"), "07,08"},
      {QStringLiteral("š"), "09,10"},
      {QStringLiteral("ŠĆ"), "10"},
      {QStringLiteral("Ž"), "11,12"},
      {QStringLiteral("aB"), "13,14"},
      {QStringLiteral("Љ"), "15,16"},
      {QStringLiteral("љУБ"), "16"},
      {QStringLiteral("Ж"), ""},
      // Longer than the column holds: nothing matches, and the query still runs.
      {QStringLiteral("Šabanović Šabanović Šabanović"), ""},
      {QString(60000, u'a'), ""},
  };
  for (const Slucaj& c : slucajevi) {
    SCOPED_TRACE(c.upisano.left(40).toStdString());
    UslovFiltera uslov;
    // The typed text is turned into a condition once, and that same condition goes to both
    // proxies, so the reading of the cell cannot make them differ.
    ASSERT_EQ(procitajCeliju(1, QStringLiteral("Ime"), procitano.tipPolja(1), c.upisano, uslov), IshodCelije::Uslov);
    ASSERT_TRUE(uMemoriji.postaviUslove({uslov}));
    // New conditions replace the ones of the previous case. This way runs a query and can fail in
    // the database, so its error text is printed.
    ASSERT_TRUE(upitom.postaviUslove({uslov})) << db().lastErrorText().toStdString();
    EXPECT_EQ(sifre(uMemoriji).toStdString(), c.redovi) << "in memory";
    EXPECT_EQ(sifre(upitom).toStdString(), c.redovi) << "by the query";
  }
}

// A TEST_P body runs only for a suite that is instantiated, so a new fixture needs its own line
// here. PrikazIIzvoz derives from GridTest but is a suite of its own and is not covered by that
// line.
ORSEK_ON_EVERY_DATABASE(FilterObaPuta);
ORSEK_ON_EVERY_DATABASE(VelikaTabela);
ORSEK_ON_EVERY_DATABASE(GridTest);
ORSEK_ON_EVERY_DATABASE(PrikazIIzvoz);
ORSEK_ON_EVERY_DATABASE(PrikazSvihCelija);

}  // namespace
}  // namespace orsek
