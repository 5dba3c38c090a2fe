// The main window offscreen: its menus and commands, the keys, the arrows at
// the ends of the runs, printing without a run, the layout by the run's year
// and a closed run's header.
#include "GlavniProzorTestPomoc.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "app/frmOpcijePl.h"
#include "calculation/StanjeObracuna.h"
#include "dialogs/GlavniProzor.h"
#include "foundation/Globals.h"
#include "foundation/Settings.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/Izvestaji.h"
#include "support/ModalWindow.h"

#include <QAction>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace orsek::test {
namespace {

// Shared by the tests below that need a database. A test writes its runs before calling prozor(),
// because the window reads them while it loads, and anything set for loading, such as gPutBaze,
// goes first too. dete() and polje() look inside the loaded window, so they come after it.
class frmMainTest : public ProzorNaBazi {
 protected:
  /// The window loaded on this test's database and shown.
  frmMain& prozor() {
    ucitajProzor();
    m_prozor->show();
    // Keyboard focus belongs to the active window, so the tests that compare
    // QApplication::focusWidget() or send keys need this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_prozor.get()));
    return *m_prozor;
  }
  // Finds a child by object name and type. A miss is recorded with the name and null is returned,
  // since EXPECT_NE does not end the test.
  template <typename W>
  W* dete(const char* ime) {
    W* w = m_prozor->findChild<W*>(QString::fromLatin1(ime));
    EXPECT_NE(w, nullptr) << ime;
    return w;
  }
  // Builds the box's object name from its index, so 3 gives "txtObr3". The temporary byte array
  // lives until the whole call ends, which keeps the pointer valid inside dete(). The method
  // shares its name with the namespace polje; polje::Godina still means the namespace, because
  // lookup before :: ignores functions.
  QLineEdit* polje(int indeks) {
    return dete<QLineEdit>(QStringLiteral("txtObr%1").arg(indeks).toLatin1().constData());
  }
};

TEST_P(frmMainTest, TheMenusCarryTheirCaptionsAndEveryCommandIsEnabledWithARun) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(1, "2024", "05")));
  frmMain& f = prozor();
  QStringList naslovi;
  for (QAction* a : f.menuBar()->actions()) naslovi << a->text();
  // The order counts here as well as the captions: the code below reaches the menus by position,
  // the first for the runs and index 3 for the system menu.
  EXPECT_EQ(naslovi,
            (QStringList{QStringLiteral("&Obracun"), QStringLiteral("Iz&vestaji"), QStringLiteral("&Maticni podaci"),
                         QStringLiteral("&Sistem"), QStringLiteral("&Izlaz")}));
  QMenu* obracun = f.menuBar()->actions().first()->menu();
  ASSERT_NE(obracun, nullptr);
  for (QAction* a : obracun->actions()) {
    if (a->isSeparator()) continue;
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  }
  // The system menu in its order; with a current run none of its commands is disabled.
  QMenu* sistem = f.menuBar()->actions().at(3)->menu();
  ASSERT_NE(sistem, nullptr);
  QStringList stavke;
  QStringList iskljucene;
  for (QAction* a : sistem->actions()) {
    // A separator is written as "-", so the comparison below also fixes where the menu is divided.
    stavke << (a->isSeparator() ? QStringLiteral("-") : a->text());
    if (!a->isSeparator() && !a->isEnabled()) iskljucene << a->text();
  }
  EXPECT_EQ(stavke,
            (QStringList{u"Otvori bazu podataka"_s, u"&Novi korisnik"_s, u"&Kompresija i popravka baze podataka"_s,
                         u"&Snimanje podataka"_s, u"Knjizi obracun u &finansijsko"_s, u"&Opcije programa ..."_s, u"-"_s,
                         u"O Programu"_s, u"Preuzmi novu verziju programa ..."_s, u"Tabela"_s}));
  EXPECT_TRUE(iskljucene.isEmpty()) << iskljucene.join(u", ").toStdString();
  EXPECT_EQ(sistem->actions().first()->shortcut(), QKeySequence(Qt::Key_F12));
  QStringList tabela;
  // The last entry of the system menu is itself a menu, so its commands are read one level further
  // down.
  for (QAction* a : sistem->actions().last()->menu()->actions()) tabela << (a->isSeparator() ? u"-"_s : a->text());
  EXPECT_EQ(tabela, (QStringList{NazivTabelarnogIzvoza(), u"Filter"_s, u"Traži"_s, u"-"_s, u"Sortiraj"_s,
                                 u"Sortiraj unazad"_s}));
  EXPECT_EQ(f.menuBar()->actions().last()->menu()->actions().first()->text(), QStringLiteral("&Izlaz iz programa"));
  for (const char* ime :
       {"cmdRadnik", "cmdNovi", "cmdZakljuci", "cmdStampa", "cmdSum", "cmdTrazi", "cmdKraj", "cmdMove0", "cmdMove2"})
    EXPECT_TRUE(dete<QPushButton>(ime)->isEnabled()) << ime;
  EXPECT_EQ(dete<QPushButton>("cmdNovi")->text(), QStringLiteral("&Novi obracun"));
  // The status texts that other tests read from sBar depend on the global panel being this very
  // label.
  EXPECT_EQ(gStatusPanel.data(), dete<QLabel>("sBar"));
}

// The window opens on the last run, so with runs 1 and 2 the number goes 2, 2, 1, 1 over the load
// and the three clicks. An arrow goes grey on the click that finds no further run, not on arriving
// at the end, and moving back enables the forward arrow again.
TEST_P(frmMainTest, TheArrowsAreDisabledAtTheEndsAndWithoutRuns) {
  for (int i = 1; i <= 2; ++i) ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(i, "2024", i == 1 ? "04" : "05")));
  frmMain& f = prozor();
  auto* nazad = dete<QPushButton>("cmdMove0");
  auto* napred = dete<QPushButton>("cmdMove1");
  QTest::mouseClick(napred, Qt::LeftButton);
  EXPECT_FALSE(napred->isEnabled());
  EXPECT_EQ(f.broj(), 2);
  QTest::mouseClick(nazad, Qt::LeftButton);
  EXPECT_TRUE(napred->isEnabled());
  EXPECT_EQ(f.broj(), 1);
  QTest::mouseClick(nazad, Qt::LeftButton);
  EXPECT_FALSE(nazad->isEnabled());
  EXPECT_EQ(f.broj(), 1);
}

TEST_P(frmMainTest, WithoutRunsEscDisablesTheCommandsAndPrintingAsksForARun) {
  frmMain& f = prozor();
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kNemaObracuna)));
  EXPECT_FALSE(f.omogucena(Komanda::Stampa));
  // Loading without runs left printing disabled. Enabling the commands first makes the check after
  // Esc prove that the key disabled them.
  f.OmoguciKomande(true);
  QTest::keyClick(polje(polje::Godina), Qt::Key_Escape);
  EXPECT_FALSE(dete<QPushButton>("cmdStampa")->isEnabled());
  // The handlers are called directly from here on, because a disabled button ignores clicks.
  f.cmdStampa_Click();
  EXPECT_EQ(dete<QLabel>("sBar")->text(), QStringLiteral("Prvo unesite obracun!!!"));
  f.cmdMove_Click(1);
  EXPECT_FALSE(dete<QPushButton>("cmdMove0")->isEnabled());
  EXPECT_FALSE(dete<QPushButton>("cmdMove1")->isEnabled());
}

TEST_P(frmMainTest, EnterMovesOnPageDownGoesToTheGridAndEscDropsAHeaderEdit) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(1, "2024", "05")));
  frmMain& f = prozor();
  QLineEdit* godina = polje(polje::Godina);
  godina->setFocus();
  QTest::keyClick(godina, Qt::Key_Return);
  EXPECT_NE(QApplication::focusWidget(), godina);

  QLineEdit* osnovica = polje(polje::Osnovica);
  osnovica->setFocus();
  EXPECT_EQ(dete<QLabel>("sBar")->text(), osnovica->toolTip());
  // Changes the stored 90,00 to 150, which puts the header into an edit; the caption of cmdNovi
  // turning to "&Upis izmena" shows it.
  osnovica->setText(QStringLiteral("150"));
  QTest::keyClick(osnovica, Qt::Key_PageDown);
  EXPECT_EQ(QApplication::focusWidget(), &*dete<QTableView>("grid"));
  EXPECT_EQ(dete<QPushButton>("cmdNovi")->text(), QStringLiteral("&Upis izmena"));
  EXPECT_EQ(dete<QLabel>("sBar")->text(),
            QStringLiteral("Unos / izmena sati ili drugih podataka pojedinacno po radnicima"));

  // Esc is pressed in the grid, yet it drops the header's edit: the caption, the recordset's edit
  // mode and the box's text must all go back together.
  QTest::keyClick(dete<QTableView>("grid"), Qt::Key_Escape);
  EXPECT_EQ(dete<QPushButton>("cmdNovi")->text(), QStringLiteral("&Novi obracun"));
  EXPECT_EQ(f.rs0().editMode(), EditMode::None);
  EXPECT_EQ(osnovica->text(), QStringLiteral("90,00"));
}

TEST_P(frmMainTest, ABadDateKeepsTheFocusInItsBox) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(1, "2024", "05")));
  prozor();
  QLineEdit* datum = polje(polje::Datum);
  datum->setFocus();
  // Neither day 32 nor month 13 exists, so the text cannot be read as a date.
  datum->setText(QStringLiteral("32.13.2024"));
  polje(polje::Osnovica)->setFocus();
  // Lets the event loop run before the focus is read, so that a focus change still waiting in the
  // queue is counted.
  QTest::qWait(20);
  EXPECT_EQ(QApplication::focusWidget(), datum);
  EXPECT_EQ(dete<QLabel>("sBar")->text(), QString::fromLatin1(kPogresanDatum));
}

TEST_P(frmMainTest, F11InTheGridChoosesAndStoresItsFont) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(1, "2024", "05")));
  gPutBaze = folder();
  prozor();
  QTableView* grid = dete<QTableView>("grid");
  grid->setFocus();
  // Set up before the key press, because the modal dialog keeps the key's handler from returning
  // until it is closed.
  whenModalShown<QFontDialog>([](QFontDialog& d) { d.accept(); });
  QTest::keyClick(grid, Qt::Key_F11);
  EXPECT_FALSE(IniVrk(QStringLiteral("GET"), QStringLiteral("Font grid"), QStringLiteral("FontName")).isEmpty());
  gPutBaze.clear();
}

TEST_P(frmMainTest, TheOptionsAndTheEntryWindowOpenFromTheirCommands) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(1, "2024", "05")));
  gPutBaze = folder();
  frmMain& f = prozor();
  QAction* opcije = nullptr;
  for (QAction* a : f.menuBar()->actions().at(3)->menu()->actions())
    if (a->text() == u"&Opcije programa ..."_s) opcije = a;
  ASSERT_NE(opcije, nullptr);
  // Set inside the callback, so a command that opens no window fails the test instead of passing
  // unnoticed. It is reset before the second window.
  bool otvoreno = false;
  whenModalShown<frmOpcijePl>([&](frmOpcijePl& d) {
    otvoreno = true;
    d.reject();
  });
  opcije->trigger();
  EXPECT_TRUE(otvoreno);

  otvoreno = false;
  whenModalShown<frmNeto>([&](frmNeto& d) {
    otvoreno = true;
    d.close();
  });
  // Despite sharing the arrows' name, cmdMove2 opens the entry window.
  dete<QPushButton>("cmdMove2")->click();
  EXPECT_TRUE(otvoreno);
  gPutBaze.clear();
}

TEST_P(frmMainTest, TheHeaderFollowsTheRunsYearAndAClosedRunIsReadOnly) {
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(1, "2010", "05")));
  ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(2, "2011", "05")));
  // Closes run 2 directly in the table before the window loads. The server takes a boolean
  // literal, the other databases a number.
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Zakljucen = %1 WHERE Broj = 2")
             .arg(kind() == DbKind::Server ? QStringLiteral("TRUE") : QStringLiteral("1")));
  frmMain& f = prozor();
  EXPECT_EQ(dete<QLabel>("lblObracun7")->text(), QStringLiteral("Startna zarada:"));
  EXPECT_FALSE(polje(polje::Regres)->isVisible());
  EXPECT_TRUE(dete<QWidget>("chkZakljucen")->isVisible());
  EXPECT_TRUE(polje(polje::Osnovica)->isReadOnly());
  EXPECT_EQ(dete<QTableView>("grid")->editTriggers(), QAbstractItemView::NoEditTriggers);

  // From the closed run of 2011 back to the open one of 2010. The checks are repeated with the
  // opposite result, so a label, visibility or read-only state left over from the previous run
  // would show.
  f.cmdMove_Click(0);
  EXPECT_EQ(dete<QLabel>("lblObracun7")->text(), QStringLiteral("Topli obrok za mjesec:"));
  EXPECT_TRUE(polje(polje::Regres)->isVisible());
  EXPECT_TRUE(dete<QWidget>("chkBrutoOsnovica")->isEnabled());
  EXPECT_FALSE(dete<QWidget>("chkZakljucen")->isVisible());
  EXPECT_FALSE(polje(polje::Osnovica)->isReadOnly());
  EXPECT_NE(dete<QTableView>("grid")->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Supplies the databases that kind() tells apart; without an instantiation the TEST_P bodies above
// would have no parameter to run with.
ORSEK_ON_EVERY_DATABASE(frmMainTest);

// A plain test without the fixture, as it needs neither a window nor a database. The definitions
// are placed in a temporary folder and read back from there, and a file that does not load ends
// the test with the reader's own description.
TEST(frmMainIzvestaji, TheShippedDefinitionsHoldBothReportsARunPrintsWith) {
  QTemporaryDir folder;
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(folder.path()));
  CitacDefinicija citac;
  ASSERT_TRUE(citac.ucitaj(folder.filePath(QStringLiteral("Plata.xml")))) << citac.opis().toStdString();
  for (const char* ime : {"Obracun", "ObracunSt"})
    EXPECT_TRUE(citac.izvestaj(QString::fromLatin1(ime)).has_value()) << ime;
}

}  // namespace
}  // namespace orsek::test
