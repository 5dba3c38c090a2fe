// The demo company's windows act on what the user selected and change
// nothing the user did not touch: the entry window opens on the clicked
// employee, paging through it leaves untouched lines alone, the table menu
// acts on the grid clicked, the main grid filters both its parts alike, and
// the first loan of an empty register is written before the window closes.
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "foundation/Abeceda.h"
#include "foundation/Recordset.h"
#include "loans/prozori/frmKrediti.h"
#include "payments/prozori/frmVirman.h"
#include "presentation/grid/FilterZaglavlje.h"
#include "presentation/grid/TabelaModel.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

// Drives the main window on the demo company with real clicks and key presses, then checks what
// the grids show and what the database holds. Each test calls prikazanProzor before the other
// helpers, which find the grids inside that window and read stored lines of the run it shows. A
// modal window blocks the code that opens it, so whenModalShown is given the steps first and the
// click or command that opens the window comes after. Values those steps capture are read once the
// opening call has returned.
class IzabraniRed : public KomandeNaDemou {
 protected:
  /// The main window loaded, shown and active, as the user has it.
  frmMain& prikazanProzor() {
    frmMain& f = ucitajProzor();
    f.prikazi();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    // Key presses and focus checks need the active window, so the tests wait here before they
    // type. These are EXPECT checks because GoogleTest's ASSERT macros return without a value and
    // cannot stand in a method that returns a reference.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return f;
  }
  // Looks a grid up by its object name: "gridRadnici" is the locked employee part and "grid" the
  // scrolling calculation part. An unknown name gives null.
  QTableView* deo(const char* ime) { return m_prozor->findChild<QTableView*>(QString::fromLatin1(ime)); }
  // The row is a position in the grid's current order, so after a sort the same number can mean
  // another employee. The model gives the code even where the view hides its column, and the
  // trimming lets it be compared with codes trimmed elsewhere in these tests.
  QString sifra(int red) {
    return deo("grid")->model()->index(red, kolonaLinija("Radnik")).data().toString().trimmed();
  }
  // Reads the stored line, not the screen, so a check through it proves that an edit was written.
  // A column name cannot be a bound parameter and goes into the text; the run and the employee are
  // bound.
  QVariant linija(const char* polje, const QString& radnik) {
    return procitaj(baza(), u"SELECT %1 FROM Obracun WHERE Broj = ? AND Radnik = ?"_s.arg(QLatin1String(polje)),
                    {m_prozor->broj(), radnik});
  }
  /// Clicks a cell; the right button goes through the window as the window
  /// system delivers it, so that the grid's menu opens.
  static void klik(QTableView* grid, int red, int kolona, Qt::MouseButton dugme = Qt::LeftButton) {
    // visualRect answers in viewport coordinates, so a cell scrolled out of sight would give a
    // point outside the viewport and the click would miss it. Scrolling has to come before the
    // point is computed.
    grid->scrollTo(grid->model()->index(red, kolona));
    const QPoint mesto = grid->visualRect(grid->model()->index(red, kolona)).center();
    if (dugme == Qt::LeftButton) {
      QTest::mouseClick(grid->viewport(), dugme, {}, mesto);
      return;
    }
    QWidget* prozor = grid->window();
    // The point was measured in the viewport, but this click is addressed to the whole window, so
    // it is mapped to the window first.
    QTest::mouseClick(prozor->windowHandle(), dugme, {}, grid->viewport()->mapTo(prozor, mesto));
  }
  /// Right-clicks a cell and chooses an item of the menu that opens.
  static void izMenija(QTableView* grid, int red, int kolona, const QString& stavka) {
    klik(grid, red, kolona);
    bool izabrano = false;
    // Declared after izabrano and so destroyed before it: the callback holds references to both
    // and cannot fire once this method has returned.
    QTimer cekaj;
    // Polls for the popup instead of waiting for the right click to return, because a menu may run
    // its own event loop and hold that call until it closes. Ticks before the menu is up do
    // nothing.
    QObject::connect(&cekaj, &QTimer::timeout, [&] {
      auto* meni = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (meni == nullptr) return;
      for (QAction* a : meni->actions()) {
        // The whole text has to match: "Sortiraj" is also the beginning of "Sortiraj unazad".
        if (a->text() != stavka) continue;
        // Stopped before the item is chosen, since the chosen action may process events and a
        // further tick would choose it a second time.
        cekaj.stop();
        izabrano = true;
        meni->setActiveAction(a);
        QTest::keyClick(meni, Qt::Key_Return);
        return;
      }
    });
    // Has to run before the right click below, or nothing would be there to answer a menu that
    // blocks.
    cekaj.start(10);
    klik(grid, red, kolona, Qt::RightButton);
    // Covers a menu that opens without blocking: up to 300 waits of 10 ms, about 3 seconds, ending
    // as soon as the item is chosen.
    for (int i = 0; i < 300 && !izabrano; ++i) QTest::qWait(10);
    EXPECT_TRUE(izabrano) << stavka.toStdString();
  }
};

TEST_P(IzabraniRed, SatiOpensOnTheClickedEmployeeWritesThereAndTheGridStaysOnIt) {
  frmMain& f = prikazanProzor();
  QTableView* grid = deo("grid");
  // The cases below use rows 2 and 3, and row 0 serves as the line that must not change, so at
  // least four lines are needed.
  ASSERT_GE(grid->model()->rowCount(), 4);
  const int godisnji = kolonaLinija("GodisnjiSati");
  const QVariant prviPre = linija("GodisnjiSati", sifra(0));
  struct Slucaj {
    int red;
    bool precica;  // Ctrl+S instead of the button
    const char* sati;
  };
  // Neither case uses the first row, so a window that opened on the first employee regardless of
  // the click would fail. The button and the shortcut each get their own row and their own hours.
  for (const Slucaj& s : {Slucaj{2, false, "16"}, Slucaj{3, true, "24"}}) {
    SCOPED_TRACE(s.red);
    const QString radnik = sifra(s.red);
    aktiviraj(f);
    klik(grid, s.red, godisnji);
    // Stays empty if the entry window never opens, and the comparison with the clicked employee's
    // code then fails.
    QString prikazan;
    whenModalShown<frmNeto>([&](frmNeto& w) {
      aktiviraj(w);
      prikazan = w.findChild<QLabel*>(u"lblRadnik1"_s)->text();
      auto* sati = w.findChild<QLineEdit*>(u"txtSati1"_s);
      sati->setFocus();
      upisi(sati, QString::fromLatin1(s.sati));
      QTest::keyClick(sati, Qt::Key_Tab);
      // Tab has moved the focus out of the hours box, so Esc goes to whichever box holds it now.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    if (s.precica)
      QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    else
      QTest::mouseClick(f.findChild<QPushButton*>(u"cmdMove2"_s), Qt::LeftButton);
    EXPECT_EQ(prikazan, radnik);
    // Both sides are amounts, not texts, so a stored 16.00 equals the typed 16. A missing value
    // would not equal it.
    EXPECT_EQ(Money::fromVariant(linija("GodisnjiSati", radnik)), Money::parse(QString::fromLatin1(s.sati)));
    EXPECT_EQ(grid->currentIndex().row(), s.red) << "the grid stays on the employee";
  }
  EXPECT_EQ(linija("GodisnjiSati", sifra(0)), prviPre) << "the first employee is not touched";
}

TEST_P(IzabraniRed, PagingThroughTheEntryWindowRecalculatesOnlyTheLineWhoseHoursChanged) {
  // Lines as they stand after edits elsewhere: a recalculation would change their net.
  const int broj = procitaj(db(), u"SELECT MAX(Broj) FROM Obracun0"_s).toInt();
  // The net of 1 is a marker: a line that is recalculated loses it, so counting the lines that
  // still have it shows how many were left alone. It is set before the window loads the run.
  ASSERT_TRUE(db().execute(u"UPDATE Obracun SET Neto = 1 WHERE Broj = ?"_s, {broj}));
  const int brojLinija = procitaj(db(), u"SELECT COUNT(*) FROM Obracun WHERE Broj = ?"_s, {broj}).toInt();
  frmMain& f = prikazanProzor();
  // The marker was put on the newest run; the test means something only if the window shows that
  // same run.
  ASSERT_EQ(f.broj(), broj);
  klik(deo("grid"), 0, kolonaLinija("GodisnjiSati"));
  whenModalShown<frmNeto>([&](frmNeto& w) {
    aktiviraj(w);
    auto* sati = w.findChild<QLineEdit*>(u"txtSati1"_s);
    sati->setFocus();
    // Up and down through every line and back to the first one.
    for (int i = 0; i < brojLinija; ++i) QTest::keyClick(sati, Qt::Key_PageDown);
    // The loop has made one step per line, which returns to the first line only if paging wraps.
    // With 5 lines it goes 0, 1, 2, 3, 4, 0; Page Up then wraps back to 4 and Page Down returns to
    // 0. Without the wrap the code checked below would not be the first employee's.
    QTest::keyClick(sati, Qt::Key_PageUp);
    QTest::keyClick(sati, Qt::Key_PageDown);
    EXPECT_EQ(w.findChild<QLabel*>(u"lblRadnik1"_s)->text(), sifra(0));
    upisi(sati, u"8"_s);
    // Leaving the line by paging is what has to store the typed hours; Esc then closes the window
    // from a line nobody typed into.
    QTest::keyClick(sati, Qt::Key_PageDown);
    QTest::keyClick(sati, Qt::Key_Escape);
  });
  QTest::mouseClick(f.findChild<QPushButton*>(u"cmdMove2"_s), Qt::LeftButton);
  // Exactly one line may have lost the marker. The next check shows that it is the first one,
  // where the 8 hours were typed.
  EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Neto = 1"_s, {broj}).toInt(),
            brojLinija - 1);
  EXPECT_NE(Money::fromVariant(linija("Neto", sifra(0))), Money::fromUnits(1)) << "the line typed into";
}

TEST_P(IzabraniRed, EscKeepsEverythingTypedOnTheLineAsItsTooltipSays) {
  frmMain& f = prikazanProzor();
  klik(deo("grid"), 1, kolonaLinija("GodisnjiSati"));
  const QString radnik = sifra(1);
  const QVariant godisnjiPre = linija("Godisnji", radnik);
  whenModalShown<frmNeto>([&](frmNeto& w) {
    aktiviraj(w);
    // The tooltip is a promise to the user, so its wording is checked together with the behaviour:
    // it must not speak of undoing and must say that hours and amounts stay.
    const QString savet = w.findChild<QPushButton*>(u"cmdNeto2"_s)->toolTip();
    EXPECT_FALSE(savet.contains(u"poništavanje"_s)) << "nothing typed is dropped";
    EXPECT_TRUE(savet.contains(u"sati i iznosi"_s) && savet.contains(u"ostaje upisano"_s));
    auto* sati = w.findChild<QLineEdit*>(u"txtSati3"_s);
    sati->setFocus();
    upisi(sati, u"8"_s);
    // Tab finishes the entry of the hours before the amount is typed, so the amount is the later
    // of the two edits and has to survive the recalculation that hours can cause.
    QTest::keyClick(sati, Qt::Key_Tab);
    auto* iznos = w.findChild<QLineEdit*>(u"txtIznos1"_s);
    iznos->setFocus();
    upisi(iznos, u"777"_s);
    QTest::keyClick(iznos, Qt::Key_Tab);
    QTest::mouseClick(w.findChild<QPushButton*>(u"cmdNeto2"_s), Qt::LeftButton);
  });
  QTest::mouseClick(f.findChild<QPushButton*>(u"cmdMove2"_s), Qt::LeftButton);
  EXPECT_EQ(Money::fromVariant(linija("BolovanjeDo60Sati", radnik)), Money::fromUnits(8)) << "typed hours stay";
  // Shows that 777 is a new value and was not on the line before the test typed it.
  EXPECT_NE(linija("Godisnji", radnik), godisnjiPre);
  EXPECT_EQ(Money::fromVariant(linija("Godisnji", radnik)), Money::fromUnits(777)) << "a typed amount stays too";

  // Esc with the amount still in its box keeps it the same way.
  klik(deo("grid"), 1, kolonaLinija("GodisnjiSati"));
  whenModalShown<frmNeto>([&](frmNeto& w) {
    aktiviraj(w);
    auto* iznos = w.findChild<QLineEdit*>(u"txtIznos1"_s);
    iznos->setFocus();
    // Differs from the 777 stored above, so the final check cannot pass on what the first visit
    // left behind. No Tab follows: the box still has the focus when Esc arrives.
    upisi(iznos, u"555"_s);
    QTest::keyClick(iznos, Qt::Key_Escape);
  });
  QTest::mouseClick(f.findChild<QPushButton*>(u"cmdMove2"_s), Qt::LeftButton);
  EXPECT_EQ(Money::fromVariant(linija("Godisnji", radnik)), Money::fromUnits(555));
}

TEST_P(IzabraniRed, TheTableMenuActsOnTheGridRightClickedEvenAfterAnotherOneClosed) {
  frmMain& f = prikazanProzor();
  // Two payment-order windows side by side; the helper went on to the second.
  f.pripremiVirman = [](frmVirman&) {};
  m_pitanja.dodajOdgovor(vbYes);  // "Upis obracuna u virmane"
  m_pitanja.dodajOdgovor(vbYes);  // "Zbirno"
  komanda("&2. Virmani");
  komanda("&2. Virmani");
  const QList<frmVirman*> prozori = f.findChildren<frmVirman*>();
  ASSERT_EQ(prozori.size(), 2);
  QTableView* prvi = prozori[0]->findChild<QTableView*>(u"grid"_s);
  QTableView* drugi = prozori[1]->findChild<QTableView*>(u"grid"_s);
  // With a single row there would be nothing to sort.
  ASSERT_GT(prvi->model()->rowCount(), 1);
  // The grid stands on its own tab of each window.
  for (frmVirman* v : prozori) {
    auto* tabovi = v->findChild<QTabWidget*>();
    ASSERT_NE(tabovi, nullptr);
    // Finds the page that contains the grid instead of relying on a tab number, then clicks its
    // tab, because a grid on a hidden page cannot take the clicks that follow.
    for (int i = 0; i < tabovi->count(); ++i)
      if (tabovi->widget(i)->isAncestorOf(v->findChild<QTableView*>(u"grid"_s)))
        QTest::mouseClick(tabovi->tabBar(), Qt::LeftButton, {}, tabovi->tabBar()->tabRect(i).center());
  }
  // The first column as displayed, turned into its model index. Both windows are of the same
  // class, so the one number serves both grids.
  const int kolona = prvi->horizontalHeader()->logicalIndex(0);
  // How a grid stands sorted: its column and direction; none when unsorted.
  auto poredak = [kolona](QTableView* g) -> std::optional<Qt::SortOrder> {
    const auto* p = qobject_cast<const QSortFilterProxyModel*>(g->model());
    if (p == nullptr || p->sortColumn() != kolona) return std::nullopt;
    return p->sortOrder();
  };

  aktiviraj(*prozori[0]);
  izMenija(prvi, 0, kolona, u"Sortiraj unazad"_s);
  EXPECT_EQ(poredak(prvi), Qt::DescendingOrder) << "the grid right-clicked is sorted";
  EXPECT_EQ(poredak(drugi), std::nullopt) << "the other grid is left alone";

  // Takes the first grid with it, so prvi must not be used from here on. The menu last acted on
  // that grid, and the next choice has to reach the one still open.
  delete prozori[0];
  aktiviraj(*prozori[1]);
  izMenija(drugi, 0, kolona, u"Sortiraj unazad"_s);
  EXPECT_EQ(poredak(drugi), Qt::DescendingOrder) << "after the other grid closed";
}

TEST_P(IzabraniRed, TheMainGridHasTheTableMenuFromTheStartAndFiltersBothPartsAlike) {
  frmMain& f = prikazanProzor();
  QTableView* radnici = deo("gridRadnici");
  QTableView* obracun = deo("grid");
  const int redova = obracun->model()->rowCount();
  ASSERT_GE(redova, 3);
  const int sirina = f.width();
  const QString treci = sifra(2);
  // Takes the codes from the calculation part for both grids, which works because row r is the
  // same employee in each. Only the hidden state is asked of the grid passed in.
  auto vidljivi = [&](QTableView* g) {
    QStringList s;
    for (int r = 0; r < redova; ++r)
      if (!g->isRowHidden(r)) s << sifra(r);
    return s;
  };
  auto zaglavlje = [](QTableView* g) { return qobject_cast<FilterZaglavlje*>(g->horizontalHeader()); };

  // Ctrl+F on the calculation part, the table menu's "Filter" on the employee part: both bars at once.
  struct Nacin {
    const char* naziv;
    std::function<void()> ukljuci;
  };
  const Nacin nacini[] = {
      {"Ctrl+F",
       [&] {
         klik(obracun, 0, kolonaLinija("GodisnjiSati"));
         QTest::keyClick(obracun, Qt::Key_F, Qt::ControlModifier);
       }},
      {"right button", [&] { izMenija(radnici, 0, kolonaLinija("Ime"), u"Filter"_s); }},
  };
  for (const Nacin& n : nacini) {
    SCOPED_TRACE(n.naziv);
    n.ukljuci();
    // Each way of switching the filter on starts from one part, yet the bar must appear in both.
    for (QTableView* g : {radnici, obracun}) {
      ASSERT_NE(zaglavlje(g), nullptr);
      EXPECT_TRUE(zaglavlje(g)->filteriPrikazani()) << g->objectName().toStdString();
      EXPECT_TRUE(g->isColumnHidden(kolonaLinija("Broj"))) << "the parts keep their columns";
    }
    EXPECT_TRUE(obracun->isColumnHidden(kolonaLinija("Ime")));
    EXPECT_FALSE(radnici->isColumnHidden(kolonaLinija("Ime")));

    QLineEdit* polje = zaglavlje(radnici)->polje(kolonaLinija("Radnik"));
    ASSERT_NE(polje, nullptr);
    QTest::mouseClick(polje, Qt::LeftButton);
    upisi(polje, treci);
    EXPECT_EQ(vidljivi(radnici), QStringList{treci});
    EXPECT_EQ(vidljivi(obracun), QStringList{treci});
    // Select all and Backspace empty the box as a user would, so the filter's own handling of
    // typing is what brings the rows back.
    QTest::keyClick(polje, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(polje, Qt::Key_Backspace);
    EXPECT_EQ(vidljivi(obracun).size(), redova) << "an empty filter shows the whole run";
    EXPECT_EQ(vidljivi(radnici).size(), redova);
    // Showing the bar may not push the window past its earlier width or the screen's available
    // width, whichever is larger.
    EXPECT_LE(f.width(), std::max(sirina, f.screen()->availableGeometry().width()));
    // The bar goes away the way it came.
    if (QString::fromLatin1(n.naziv) == u"Ctrl+F"_s) {
      // The focus is still in the filter box, so a click brings it back to the grid before the
      // shortcut is pressed.
      klik(obracun, 0, kolonaLinija("GodisnjiSati"));
      QTest::keyClick(obracun, Qt::Key_F, Qt::ControlModifier);
      EXPECT_FALSE(zaglavlje(radnici)->filteriPrikazani());
    }
  }

  // A number column of the calculation part: the lines with at least that gross pay.
  QLineEdit* bruto = zaglavlje(obracun)->polje(kolonaLinija("Bruto"));
  ASSERT_NE(bruto, nullptr);
  // The filter keeps lines of at least the typed amount, so typing the highest gross leaves only
  // the line that has it. The expected count of 1 relies on no two employees sharing that top
  // amount.
  const Money najveci =
      Money::fromVariant(procitaj(baza(), u"SELECT MAX(Bruto) FROM Obracun WHERE Broj = ?"_s, {f.broj()})).value();
  upisi(bruto, najveci.toPlainText(4));
  EXPECT_EQ(vidljivi(obracun).size(), 1);
  EXPECT_EQ(vidljivi(radnici), vidljivi(obracun));
}

TEST_P(IzabraniRed, SortingTheMainGridOrdersBothPartsAlikeAndKeepsActingOnTheSelectedLine) {
  frmMain& f = prikazanProzor();
  QTableView* radnici = deo("gridRadnici");
  QTableView* obracun = deo("grid");
  const int redova = obracun->model()->rowCount();
  ASSERT_GE(redova, 4);
  struct Slucaj {
    const char* deo;
    const char* polje;
    const char* stavka;
    const char* poredak;
  };
  // From the locked part and from the scrolling part; ties stay in employee order.
  for (const Slucaj& s :
       {Slucaj{"gridRadnici", "Neto", "Sortiraj unazad", "DESC"}, Slucaj{"grid", "Bruto", "Sortiraj", "ASC"}}) {
    SCOPED_TRACE(s.stavka);
    // The database supplies the expected order. The code stands after the amount and ascends in
    // both cases, so equal amounts stay in employee order even when the amounts descend.
    Recordset ocekivano;
    ASSERT_TRUE(ocekivano.open(baza(),
                               u"SELECT Radnik, %1 FROM Obracun WHERE Broj = ? ORDER BY %1 %2, Radnik"_s.arg(
                                   QLatin1String(s.polje), QLatin1String(s.poredak)),
                               {f.broj()}));
    // Two lists in step: entry r of each belongs to the line expected in row r.
    QStringList sifre;
    QList<std::optional<Money>> iznosi;
    for (; !ocekivano.eof(); ocekivano.moveNext()) {
      sifre << ocekivano.value(0).toString().trimmed();
      iznosi << Money::fromVariant(ocekivano.value(1));
    }
    ASSERT_EQ(sifre.size(), redova);

    const int kolona = kolonaLinija(s.polje);
    aktiviraj(f);
    // The second case sorts a grid already sorted by the first. That does no harm, since its
    // expected order comes from the database and not from the rows as they stood.
    izMenija(deo(s.deo), 0, kolona, QString::fromLatin1(s.stavka));
    // The code stands in the locked part only, the gross pay in both: row by row they agree.
    const int bruto = kolonaLinija("Bruto");
    QStringList prikazane;
    for (int r = 0; r < redova; ++r) {
      prikazane << radnici->model()->index(r, kolonaLinija("Radnik")).data().toString().trimmed();
      EXPECT_EQ(radnici->model()->index(r, bruto).data(), obracun->model()->index(r, bruto).data()) << r;
      EXPECT_EQ(radnici->visualRect(radnici->model()->index(r, bruto)).top(),
                obracun->visualRect(obracun->model()->index(r, bruto)).top())
          << "the parts' rows stand side by side: " << r;
    }
    EXPECT_EQ(prikazane, sifre);
    const QString polje = QString::fromLatin1(s.polje);
    for (int r = 0; r < redova; ++r)
      EXPECT_EQ(Money::fromVariant(linija(s.polje, prikazane[r])), iznosi[r]) << polje.toStdString() << r;

    // The entry window opens on the line selected in the sorted grid, and the grid comes back to it.
    const int izabran = 1;
    aktiviraj(f);
    klik(obracun, izabran, kolonaLinija("GodisnjiSati"));
    QString prikazan;
    whenModalShown<frmNeto>([&](frmNeto& w) {
      aktiviraj(w);
      prikazan = w.findChild<QLabel*>(u"lblRadnik1"_s)->text();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(obracun, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prikazan, sifre[izabran]);
    // The grid must come back from the entry window with both the selection and the sort order:
    // the same row is current, and it still holds the same employee.
    EXPECT_EQ(obracun->currentIndex().row(), izabran);
    EXPECT_EQ(sifra(izabran), sifre[izabran]) << "the order stays after the entry window";

    // Filtering the sorted grid hides the same lines in both parts.
    auto* zaglavlje = qobject_cast<FilterZaglavlje*>(radnici->horizontalHeader());
    ASSERT_NE(zaglavlje, nullptr);
    QTest::keyClick(obracun, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* filter = zaglavlje->polje(kolonaLinija("Radnik"));
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(filter, Qt::LeftButton);
    upisi(filter, sifre[2]);
    for (int r = 0; r < redova; ++r) {
      // The code typed is that of sorted row 2, so every other row must be hidden. Both parts are
      // asked by row number, which also shows that they hide by the same order.
      EXPECT_EQ(radnici->isRowHidden(r), r != 2) << r;
      EXPECT_EQ(obracun->isRowHidden(r), r != 2) << r;
    }
    QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(filter, Qt::Key_Backspace);
    // With the filter emptied, the click returns the focus to the grid and Ctrl+F takes the bar
    // away, so the next case starts with all rows shown and no bar.
    klik(obracun, 0, kolonaLinija("GodisnjiSati"));
    QTest::keyClick(obracun, Qt::Key_F, Qt::ControlModifier);
  }
}

TEST_P(IzabraniRed, SortingTheMainGridByNameFollowsTheAlphabet) {
  frmMain& f = prikazanProzor();
  QTableView* radnici = deo("gridRadnici");
  const int ime = kolonaLinija("Ime");
  const int redova = radnici->model()->rowCount();
  auto imena = [&] {
    QStringList s;
    for (int r = 0; r < redova; ++r) s << radnici->model()->index(r, ime).data().toString().trimmed();
    return s;
  };
  // Gives the first row whose name begins with the text, or -1 when none does.
  auto mesto = [&](const QStringList& s, const QString& pocetak) {
    for (int i = 0; i < s.size(); ++i)
      if (s[i].startsWith(pocetak)) return i;
    return -1;
  };
  // Đ stands between D and E, Š between S and T, Ž after Z; ascending and descending mirror each other.
  aktiviraj(f);
  izMenija(radnici, 0, ime, u"Sortiraj"_s);
  const QStringList rastuce = imena();
  for (const auto& [pre, posle] :
       {std::pair{u"Bošković"_s, u"Đukanović"_s}, std::pair{u"Đurović"_s, u"Ivanović"_s},
        std::pair{u"Stanković"_s, u"Šćepanović"_s}, std::pair{u"Šćepanović"_s, u"Vujović"_s}}) {
    ASSERT_GE(mesto(rastuce, pre), 0) << pre.toStdString();
    // A missing second name fails here too: its place would be -1, and the first place is already
    // known to be 0 or more.
    EXPECT_LT(mesto(rastuce, pre), mesto(rastuce, posle)) << pre.toStdString() << " / " << posle.toStdString();
  }
  // The pairs above cover chosen letters; this compares each neighbouring pair by the program's
  // own alphabet. Zero is allowed, because two employees may have the same name.
  for (int r = 1; r < redova; ++r) EXPECT_LE(UporediPoAbecedi(rastuce[r - 1], rastuce[r]), 0) << r;
  aktiviraj(f);
  izMenija(radnici, 0, ime, u"Sortiraj unazad"_s);
  QStringList unazad = imena();
  // Turned round, the descending list must equal the ascending one. Only names are compared, so
  // employees with identical names may stand in either order.
  std::reverse(unazad.begin(), unazad.end());
  EXPECT_EQ(unazad, rastuce);
}

TEST_P(IzabraniRed, TheFirstLoanOfAnEmptyRegisterIsWrittenBeforeTheWindowCloses) {
  prikazanProzor();
  const QString radnik = sifra(0);
  enum class Kraj { Enter, NaRate };
  // Two ways to leave the last cell: Enter in the cell, or Tab followed by a click into the
  // instalments grid.
  for (Kraj kraj : {Kraj::Enter, Kraj::NaRate}) {
    SCOPED_TRACE(kraj == Kraj::Enter ? "Enter" : "instalments");
    // Emptied in each round, because the first round leaves a loan behind and the second must also
    // begin with the new row as row 0.
    ASSERT_TRUE(baza().execute(u"DELETE FROM Rate"_s));
    ASSERT_TRUE(baza().execute(u"DELETE FROM Kredit"_s));
    whenModalShown<frmKrediti>([&](frmKrediti& w) {
      aktiviraj(w);
      QTableView* grid = w.grdKrediti();
      ASSERT_EQ(w.modelKrediti()->redNovog(), 0);
      // Types into one cell of row 0 as a user does: F2 opens the editor, which takes the focus,
      // and the given key ends the entry. If the focus is still on the grid, no editor opened and
      // the ASSERT leaves this lambda only, not the test.
      auto kucaj = [&](int kolona, const QString& tekst, Qt::Key taster) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, kolona));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        upisi(editor, tekst);
        QTest::keyClick(editor, taster);
      };
      kucaj(frmKrediti::Radnik, radnik, Qt::Key_Tab);
      kucaj(frmKrediti::Iznos, u"1000"_s, Qt::Key_Tab);
      kucaj(frmKrediti::BrojRata, u"4"_s, kraj == Kraj::Enter ? Qt::Key_Return : Qt::Key_Tab);
      if (kraj == Kraj::NaRate) QTest::mouseClick(w.grdRate()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
      // Gives the plan up to 100 waits of 10 ms, about a second, to appear before the checks. The
      // loan must be stored while the window is still open.
      for (int i = 0; i < 100 && w.modelRate()->rowCount() < 4; ++i) QTest::qWait(10);
      EXPECT_FALSE(w.modelKrediti()->imaNezavrsenRed());
      EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Kredit WHERE Radnik = ? AND Iznos = 1000"_s, {radnik}).toInt(),
                1);
      // 1000 in 4 instalments gives four rows of 250.
      EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Rate WHERE Iznos = 250"_s).toInt(), 4);
      // The months of the plan show their year: the first one the loan's month.
      const QDate danas = QDate::currentDate();
      // The year has to roll over with the months: a plan begun in November shows months 11 and 12
      // of that year, then 01 and 02 of the next. addMonths shortens the day where a month lacks
      // it, so from the 31st no month is skipped.
      for (int rata = 0; rata < 4; ++rata) {
        const QDate mesec = danas.addMonths(rata);
        EXPECT_EQ(w.mesecRate(rata), mesec.toString(u"MM.yyyy"_s)) << rata;
      }
      // Runs only when the check above has already failed; the half-entered row is dropped before
      // the window is closed.
      if (w.modelKrediti()->imaNezavrsenRed()) w.modelKrediti()->odbaciNoviRed();
      QTest::mouseClick(w.cmDKred(0), Qt::LeftButton);
    });
    komanda("&7. Krediti");
  }
}

// From the keyboard alone, as the window opens: the grid stands on the first
// line's code; Right goes to the name, Ctrl+F puts the cursor in that
// column's filter cell, typing filters both parts and Enter keeps it.
TEST_P(IzabraniRed, CtrlFPutsTheCursorInTheFilterCellOfTheCurrentColumn) {
  prikazanProzor();
  QTableView* radnici = deo("gridRadnici");
  QTableView* obracun = deo("grid");
  const int redova = obracun->model()->rowCount();
  ASSERT_GE(redova, 3);
  const int ime = kolonaLinija("Ime");
  // Four letters from the second line's name, so at least that line must match. The size check
  // below rules out a name too short to give them.
  const QString trazeno = obracun->model()->index(1, ime).data().toString().trimmed().left(4);
  ASSERT_EQ(trazeno.size(), 4);
  auto vidljivi = [&](QTableView* g) {
    QStringList s;
    for (int r = 0; r < redova; ++r)
      if (!g->isRowHidden(r)) s << obracun->model()->index(r, ime).data().toString();
    return s;
  };
  QStringList ocekivani;
  for (int r = 0; r < redova; ++r) {
    const QString i = obracun->model()->index(r, ime).data().toString();
    // Expected are all names containing the fragment anywhere, in either case, so other employees
    // may match too.
    if (i.contains(trazeno, Qt::CaseInsensitive)) ocekivani << i;
  }
  // If every line matched, a filter that did nothing would pass as well.
  ASSERT_LT(ocekivani.size(), redova) << "the fragment leaves some lines out";

  ASSERT_EQ(QApplication::focusWidget(), radnici) << "the window opens in the employee part";
  QTest::keyClick(radnici, Qt::Key_Right);
  ASSERT_EQ(radnici->currentIndex().column(), ime);
  QTest::keyClick(radnici, Qt::Key_F, Qt::ControlModifier);
  auto* zaglavlje = qobject_cast<FilterZaglavlje*>(radnici->horizontalHeader());
  ASSERT_NE(zaglavlje, nullptr);
  ASSERT_TRUE(zaglavlje->filteriPrikazani());
  ASSERT_EQ(QApplication::focusWidget(), zaglavlje->polje(ime)) << "the cursor stands in the name's filter cell";

  // Typed into whatever has the focus, without a click on the filter cell, so it works only if
  // Ctrl+F really put the cursor there.
  QTest::keyClicks(QApplication::focusWidget(), trazeno);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(zaglavlje->tekst(ime), trazeno);
  EXPECT_EQ(vidljivi(radnici), ocekivani);
  EXPECT_EQ(vidljivi(obracun), ocekivani);

  // Ctrl+F again takes the bar away and the cursor back into the grid; on a
  // line of the calculation part the cursor goes to its own column's filter.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(zaglavlje->filteriPrikazani());
  EXPECT_EQ(QApplication::focusWidget(), radnici);
  klik(obracun, 1, kolonaLinija("GodisnjiSati"));
  QTest::keyClick(obracun, Qt::Key_F, Qt::ControlModifier);
  // The same shortcut from the other part must lead to that part's own header and the clicked
  // column, not back to the name.
  EXPECT_EQ(QApplication::focusWidget(),
            qobject_cast<FilterZaglavlje*>(obracun->horizontalHeader())->polje(kolonaLinija("GodisnjiSati")));
}

// GoogleTest runs a TEST_P only for the parameters its suite is instantiated with, so the tests
// above depend on this line.
ORSEK_ON_EVERY_DATABASE(IzabraniRed);

}  // namespace
}  // namespace orsek::test
