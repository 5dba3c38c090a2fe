/*
 * Drives the print dialog as a user would and checks what comes out of it: its result, the calls
 * made on a fake report window, and the shared printer and globals. Typically a case builds a
 * dialog, hands prikazi an action to run while the modal dialog is up, and inspects Status, the
 * fake's records and the globals afterwards. The action has to end the dialog, or Prikaz does not
 * return. The progress cases go on from there: Prikaz ties the report window to the dialog, then
 * Render follows that window until it is idle, stopped or gone.
 */
#include "presentation/report/frmPrint.h"

#include "support/ModalWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace orsek {
namespace {

// A report window that records what the dialog asks of it.
class LazniIzvestaj : public QObject, public IzvorStampe {
 public:
  // Keeps the whole history rather than the last value, so a test can check both the latest count
  // and that no further call came.
  void postaviBrojKopija(int brojKopija) override { kopija.push_back(brojKopija); }
  void postaviStampac(const QString& ime) override { stampac = ime; }
  void stampajDokument(QPrinter& p) override {
    ++stampano;
    kopijaNaStampacu = p.copyCount();
  }
  bool radi() const override { return zauzet; }
  int trenutnaStrana() const override { return strana; }
  void prekiniRad() override { ++prekinuto; }
  void zatvoriIzvestaj() override { ++zatvoreno; }

  std::vector<int> kopija;
  QString stampac;
  int stampano = 0;
  int kopijaNaStampacu = 0;
  // Set by a case to play a running engine. radi() reports it, and the progress shown by Render
  // stays up until it turns false.
  bool zauzet = false;
  int strana = 0;
  int prekinuto = 0;
  int zatvoreno = 0;
};

// EXPECT and not ASSERT, because ASSERT_* returns without a value and does not compile in a
// function that returns a pointer. A missing widget is therefore reported by name, and the caller
// still receives the null pointer.
template <typename T>
T* dete(frmPrint& d, const char* ime) {
  T* w = d.findChild<T*>(QString::fromLatin1(ime));
  EXPECT_NE(w, nullptr) << ime;
  return w;
}

QPushButton* dugme(frmPrint& d, const char* ime) {
  return dete<QPushButton>(d, ime);
}

void klik(frmPrint& d, const char* ime) {
  QTest::mouseClick(dugme(d, ime), Qt::LeftButton);
}

class frmPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMemorandum = 3;
    gCirilica = false;
    TekuciStampac().setCopyCount(1);
  }
  // Cases change these on purpose, for example setCopyCount(4) on the shared printer. Putting them
  // back here as well keeps the changes from reaching tests outside this fixture.
  void TearDown() override {
    gMemorandum = 3;
    gCirilica = false;
    TekuciStampac().setCopyCount(1);
  }

  // Shows the dialog through Prikaz, runs `act` on it, and returns Prikaz's result.
  int prikazi(frmPrint& d, int primeraka, std::function<void(frmPrint&)> act) {
    // The action is registered first, because Prikaz holds control until the dialog is finished. A
    // count of 0 asks for no particular number, and the printer's own is then shown.
    test::whenModalShown<frmPrint>(std::move(act));
    return d.Prikaz(&izvestaj, primeraka);
  }

  // Outlives the dialogs, which are locals of the test bodies. Loops inside one test share it, so
  // its counters add up over the rounds.
  LazniIzvestaj izvestaj;
};

// ---- the choice ----

struct Odustajanje {
  const char* ime;
  std::function<void(frmPrint&)> act;
};
// Lets gtest print a case by its name; a struct holding a std::function would otherwise be shown
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const Odustajanje& c) {
  return os << c.ime;
}

class OdustajanjeTest : public frmPrintTest, public ::testing::WithParamInterface<Odustajanje> {};

// The three ways out must end alike: 5 both as the result and in Status, the report window closed
// exactly once, the dialog hidden. 5 lies outside the 1 to 4 that the output buttons give.
TEST_P(OdustajanjeTest, CancelsAndClosesTheReportWindow) {
  frmPrint d;
  const int rezultat = prikazi(d, 0, GetParam().act);
  EXPECT_EQ(rezultat, 5);
  EXPECT_EQ(d.Status, 5);
  EXPECT_EQ(izvestaj.zatvoreno, 1);
  EXPECT_FALSE(d.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, OdustajanjeTest,
                         ::testing::Values(Odustajanje{"Esc", [](frmPrint& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                                           Odustajanje{"Odustani", [](frmPrint& d) { klik(d, "CancelButton"); }},
                                           Odustajanje{"close box", [](frmPrint& d) { d.close(); }}));

TEST_F(frmPrintTest, EachOutputButtonGivesItsKindAndTheFileOutputsAreInSightFromTheStart) {
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    frmPrint d;
    const int rezultat = prikazi(d, 0, [i](frmPrint& w) {
      const QString ime = QStringLiteral("cmdStampa%1").arg(i);
      // Looked up directly because the name is built at run time, while dete takes a plain C
      // string.
      QPushButton* izlaz = w.findChild<QPushButton*>(ime);
      QCheckBox* eko = dete<QCheckBox>(w, "chkEko");
      // The dialog opens with the file outputs in sight.
      EXPECT_EQ(dugme(w, "cmdOpt")->text(), QStringLiteral("<<"));
      EXPECT_TRUE(izlaz->isVisible());
      EXPECT_TRUE(dete<QCheckBox>(w, "chkCirilica")->isVisible());
      EXPECT_TRUE(eko->isVisible());
      QTest::mouseClick(izlaz, Qt::LeftButton);
    });
    EXPECT_EQ(rezultat, i);
    EXPECT_EQ(d.Status, i);
    EXPECT_FALSE(d.bMatricni);
    // Still 0 after each round, although the rounds share the fake: choosing an output leaves the
    // report window open, where a cancel closes it.
    EXPECT_EQ(izvestaj.zatvoreno, 0);
  }
}

TEST_F(frmPrintTest, EconomyPrintStaysVisibleAfterTheOptionsCloseAndIsReported) {
  frmPrint d;
  const int rezultat = prikazi(d, 0, [](frmPrint& w) {
    EXPECT_EQ(dugme(w, "cmdOpt")->text(), QStringLiteral("<<"));
    klik(w, "cmdOpt");
    EXPECT_EQ(dugme(w, "cmdOpt")->text(), QStringLiteral(">>"));
    EXPECT_FALSE(dete<QWidget>(w, "picOpcije")->isVisible());
    QCheckBox* eko = dete<QCheckBox>(w, "chkEko");
    // isVisible() also needs every ancestor to be visible, so this fails if the box is ever moved
    // inside picOpcije, which has just been hidden.
    EXPECT_TRUE(eko->isVisible());
    eko->setChecked(true);
    klik(w, "cmdStampa1");
  });
  EXPECT_EQ(rezultat, 1);
  EXPECT_TRUE(d.bMatricni);
}

TEST_F(frmPrintTest, WithoutAPrinterOnlyPaperIsOffTheScreenAndFilesStay) {
  // The result depends on the machine. GTEST_SKIP returns from the test, so nothing below runs
  // where a printer is installed.
  if (ImaInstaliranihStampaca()) GTEST_SKIP() << "this computer has a printer";
  frmPrint d;
  const int rezultat = prikazi(d, 0, [](frmPrint& w) {
    EXPECT_FALSE(dugme(w, "cmdStampa0")->isEnabled());
    EXPECT_FALSE(dugme(w, "cmdPrinter")->isEnabled());
    EXPECT_EQ(dete<QLabel>(w, "lblPrinter")->text(), QStringLiteral("Ni jedan štampač nije instaliran."));
    EXPECT_TRUE(dugme(w, "cmdStampa1")->isEnabled());
    for (const char* ime : {"cmdStampa2", "cmdStampa3", "cmdStampa4"}) EXPECT_TRUE(dugme(w, ime)->isEnabled()) << ime;
    klik(w, "cmdStampa3");
  });
  EXPECT_EQ(rezultat, 3);

  // Should paper still be asked for, nothing goes to a printer.
  d.Stampa();
  EXPECT_EQ(izvestaj.stampano, 0);
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(dugme(d, "cmdPrinter")->isEnabled()) << "no printer to choose";
}

// ---- copies ----

TEST_F(frmPrintTest, TheCopiesBoxShowsTheRequestedCountOrThePrintersOwn) {
  TekuciStampac().setCopyCount(4);
  // A request of 0 leaves the printer's 4 in the box, while a request of 3 wins over it.
  for (const auto& [trazeno, prikazano] : {std::pair{0, "4"}, std::pair{3, "3"}}) {
    frmPrint d;
    QString tekst;
    prikazi(d, trazeno, [&tekst](frmPrint& w) {
      tekst = dete<QLineEdit>(w, "txtPrimeraka")->text();
      klik(w, "cmdStampa1");
    });
    EXPECT_EQ(tekst, QString::fromLatin1(prikazano)) << trazeno;
  }
}

// A text put in the copies box and the count expected from it, which must then agree in the
// dialog, the printer and the preview.
struct Primerci {
  const char* upisano;
  const char* posle;  // the box after leaving it
  int primeraka;
};
std::ostream& operator<<(std::ostream& os, const Primerci& c) {
  return os << '"' << c.upisano << '"';
}

class PrimerciTest : public frmPrintTest, public ::testing::WithParamInterface<Primerci> {};

TEST_P(PrimerciTest, LeavingTheCopiesBoxAppliesACountOfAtLeastOne) {
  frmPrint d;
  QString posle;
  prikazi(d, 0, [&posle](frmPrint& w) {
    QLineEdit* box = dete<QLineEdit>(w, "txtPrimeraka");
    // The text is applied when the box loses the focus, so the box must hold it first. Moving on
    // to cmdOpt then ends the edit without closing the dialog, and the corrected text can be read.
    box->setFocus();
    box->setText(QString::fromLatin1(GetParam().upisano));
    dugme(w, "cmdOpt")->setFocus();
    posle = box->text();
    klik(w, "cmdStampa1");
  });
  EXPECT_EQ(posle, QString::fromLatin1(GetParam().posle));
  EXPECT_EQ(d.Primeraka(), GetParam().primeraka);
  EXPECT_EQ(TekuciStampac().copyCount(), GetParam().primeraka);
  // back() looks at the latest call alone, whatever calls came before it.
  EXPECT_EQ(izvestaj.kopija.back(), GetParam().primeraka) << "the preview gets the same count";
}

// Spaces around a number are dropped, so " 7 " counts as 7. Anything unusable becomes 1, and that
// includes a count too large: 70000 is not cut down to some maximum.
INSTANTIATE_TEST_SUITE_P(Cases, PrimerciTest,
                         ::testing::Values(Primerci{"", "1", 1}, Primerci{"abc", "1", 1}, Primerci{"2", "2", 2},
                                           Primerci{" 7 ", "7", 7}, Primerci{"70000", "1", 1}, Primerci{"-3", "1", 1},
                                           Primerci{"0", "1", 1}));

TEST_F(frmPrintTest, AZeroTurnsIntoOneWhileTypedAndTheBoxSelectsItsTextOnFocus) {
  frmPrint d;
  // Starts from 5, so a 1 in the box can come neither from the request nor from the printer's
  // reset count.
  prikazi(d, 5, [](frmPrint& w) {
    QLineEdit* box = dete<QLineEdit>(w, "txtPrimeraka");
    box->clear();
    QTest::keyClicks(box, QStringLiteral("0"));
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    dugme(w, "cmdOpt")->setFocus();
    box->setFocus(Qt::TabFocusReason);
    // Runs the event loop for a moment, so that a selection made only after the focus event has
    // been handled is seen too.
    QTest::qWait(20);
    EXPECT_EQ(box->selectedText(), QStringLiteral("1"));
    klik(w, "cmdStampa1");
  });
}

// No focus change comes before the button acts here, so choosing an output has to take in the
// typed 3 by itself.
TEST_F(frmPrintTest, CopiesTypedJustBeforeAnOutputKeyCount) {
  frmPrint d;
  const int rezultat = prikazi(d, 0, [](frmPrint& w) {
    QLineEdit* box = dete<QLineEdit>(w, "txtPrimeraka");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("3"));
    dugme(w, "cmdStampa1")->click();  // as its key does: the box keeps the focus
  });
  EXPECT_EQ(rezultat, 1);
  EXPECT_EQ(d.Primeraka(), 3);
  EXPECT_EQ(izvestaj.kopija.back(), 3);
}

// The dialog may go while the copies box still holds the focus: the focus
// then leaves as its widgets are taken down, and nothing more reaches the
// report window or the printer.
TEST_F(frmPrintTest, GoingWithTheFocusInTheCopiesBoxAppliesNothingMore) {
  auto d = std::make_unique<frmPrint>();
  d->show();
  d->activateWindow();
  // Only the active window has the keyboard focus. Without this wait the box might not hold it,
  // and the case would not test what it is for.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  QLineEdit* box = dete<QLineEdit>(*d, "txtPrimeraka");
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_TRUE(box->hasFocus());
  QTest::keyClicks(box, QStringLiteral("4"));
  const std::vector<int> kopija = izvestaj.kopija;

  d.reset();
  EXPECT_EQ(izvestaj.kopija, kopija);
  // Still the 1 from SetUp: the typed 4 was dropped along with the dialog.
  EXPECT_EQ(TekuciStampac().copyCount(), 1);
}

// ---- Cyrillic and the letterhead ----

TEST_F(frmPrintTest, CyrillicLastsIntoTheNextDialog) {
  {
    frmPrint d;
    prikazi(d, 0, [](frmPrint& w) {
      EXPECT_FALSE(dete<QCheckBox>(w, "chkCirilica")->isChecked());
      dete<QCheckBox>(w, "chkCirilica")->setChecked(true);
      klik(w, "cmdStampa1");
    });
    // The global carries the choice over: the first dialog is already destroyed when the second
    // one opens with the box ticked.
    EXPECT_TRUE(gCirilica);
  }
  frmPrint d;
  prikazi(d, 0, [](frmPrint& w) {
    EXPECT_TRUE(dete<QCheckBox>(w, "chkCirilica")->isChecked());
    dete<QCheckBox>(w, "chkCirilica")->setChecked(false);
    QTest::keyClick(&w, Qt::Key_Escape);  // also a cancel takes the box
  });
  EXPECT_FALSE(gCirilica);
}

// The letterhead is written to gMemorandum at the click and stays there after Prikaz returns, even
// after a cancel. The 3 comes back when the dialog unloads, through Zatvori or the destructor, so
// a report that needs the chosen letterhead must be made before that.
TEST_F(frmPrintTest, TheLetterheadHoldsWhileTheDialogIsLoaded) {
  for (const char* izlaz : {"cmdStampa1", "CancelButton"}) {
    SCOPED_TRACE(izlaz);
    frmPrint d;
    prikazi(d, 0, [izlaz](frmPrint& w) {
      EXPECT_TRUE(dete<QRadioButton>(w, "optMemor3")->isChecked());
      QTest::mouseClick(dete<QRadioButton>(w, "optMemor0"), Qt::LeftButton);
      EXPECT_EQ(gMemorandum, 0) << "at once";
      klik(w, izlaz);
    });
    EXPECT_EQ(gMemorandum, 0) << "the report about to be made uses it";
    d.Zatvori();
    EXPECT_EQ(gMemorandum, 3);
  }
  {
    frmPrint d;
    prikazi(d, 0, [](frmPrint& w) {
      QTest::mouseClick(dete<QRadioButton>(w, "optMemor1"), Qt::LeftButton);
      klik(w, "cmdStampa1");
    });
    EXPECT_EQ(gMemorandum, 1);
  }
  EXPECT_EQ(gMemorandum, 3) << "destroying the dialog unloads it";
}

// ---- progress ----

TEST_F(frmPrintTest, RenderShowsTheProgressUntilTheEngineIsDone) {
  frmPrint d;
  prikazi(d, 0, [](frmPrint& w) { klik(w, "cmdStampa1"); });
  gMemorandum = 2;  // as if chosen in the dialog
  // Set before Render, which would otherwise find an idle engine and have no progress to show.
  izvestaj.zauzet = true;
  izvestaj.strana = 7;
  d.Render();

  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(dugme(d, "cmdPrinter")->text(), QStringLiteral("Prekini štampu"));
  // isHidden() tells that the button itself was hidden, not merely its window. The output buttons
  // go while cmdPrinter stays and becomes the stop button.
  EXPECT_TRUE(dugme(d, "cmdStampa0")->isHidden());
  EXPECT_TRUE(dugme(d, "cmdStampa1")->isHidden());
  QLabel* strana = dete<QLabel>(d, "lblStrana");
  // Render has already returned with the dialog up. The page number and the later closing arrive
  // through the event loop, hence the waits of up to two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return strana->isVisible(); }, 2000));
  EXPECT_EQ(strana->text(), QStringLiteral("Ispis strane: 7"));

  izvestaj.zauzet = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 2000));
  EXPECT_EQ(dugme(d, "cmdPrinter")->text(), QStringLiteral("Izbor printera"));
  EXPECT_EQ(gMemorandum, 3) << "unloaded";
  // A normal end keeps the chosen output in Status, which sets it apart from the 5 of a stopped
  // print.
  EXPECT_EQ(d.Status, 1);
  EXPECT_EQ(izvestaj.prekinuto, 0);
  EXPECT_EQ(izvestaj.zatvoreno, 0);
}

struct Prekid {
  const char* ime;
  std::function<void(frmPrint&)> act;
};
std::ostream& operator<<(std::ostream& os, const Prekid& c) {
  return os << c.ime;
}

class PrekidTest : public frmPrintTest, public ::testing::WithParamInterface<Prekid> {};

TEST_P(PrekidTest, StoppingCancelsTheEngineAndClosesTheReportWindow) {
  frmPrint d;
  prikazi(d, 0, [](frmPrint& w) { klik(w, "cmdStampa1"); });
  izvestaj.zauzet = true;
  d.Render();
  // The dialog is no longer in Prikaz, so the action works on it directly. A click on cmdPrinter
  // stops the print because Render has given that button a second role.
  GetParam().act(d);

  EXPECT_EQ(d.Status, 5) << "the report window must not print";
  // Exactly one of each: the closing that follows a stop must not cancel the engine or close the
  // report window again.
  EXPECT_EQ(izvestaj.prekinuto, 1);
  EXPECT_EQ(izvestaj.zatvoreno, 1);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(dugme(d, "cmdPrinter")->text(), QStringLiteral("Izbor printera"));

  // Printing afterwards finds no report window.
  d.Stampa();
  EXPECT_EQ(izvestaj.stampano, 0);
  EXPECT_FALSE(d.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, PrekidTest,
                         ::testing::Values(Prekid{"Prekini štampu", [](frmPrint& d) { klik(d, "cmdPrinter"); }},
                                           Prekid{"close box", [](frmPrint& d) { d.close(); }},
                                           Prekid{"Esc", [](frmPrint& d) { QTest::keyClick(&d, Qt::Key_Escape); }}));

// Without a call to Prikaz there is no report window to follow, so the dialog must be down as soon
// as Render returns, with no waiting.
TEST_F(frmPrintTest, RenderWithoutAReportWindowUnloadsTheDialog) {
  frmPrint d;
  d.Render();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(dugme(d, "cmdPrinter")->text(), QStringLiteral("Izbor printera"));
}

TEST_F(frmPrintTest, AReportWindowDestroyedWhileRenderingIsNotUsedAgain) {
  auto izvestaj2 = std::make_unique<LazniIzvestaj>();
  izvestaj2->zauzet = true;
  frmPrint d;
  // Registered by hand because prikazi passes the fixture's own report window, and this case needs
  // one it can destroy early.
  test::whenModalShown<frmPrint>([](frmPrint& w) { klik(w, "cmdStampa1"); });
  d.Prikaz(izvestaj2.get(), 0);
  d.Render();
  // zauzet is still true here, so the progress can end only because the window is gone. Status
  // stays 1, since this is not a cancel.
  izvestaj2.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 2000));
  EXPECT_EQ(d.Status, 1);
}

TEST_F(frmPrintTest, ACopiesCountWrittenDirectlyReachesPrinterAndPreviewUnlessRefused) {
  frmPrint d;
  prikazi(d, 0, [](frmPrint& w) { klik(w, "cmdStampa1"); });
  // Drops the calls made while the dialog was shown, so the sizes below count only those of the
  // setter.
  izvestaj.kopija.clear();
  d.Primeraka(5);
  EXPECT_EQ(d.Primeraka(), 5);
  ASSERT_EQ(izvestaj.kopija.size(), 1U);
  EXPECT_EQ(izvestaj.kopija[0], 5);
  // After either value the count reads 1, not the earlier 5, and the history keeps its single
  // entry.
  for (int odbijeno : {0, -2}) {
    d.Primeraka(odbijeno);
    EXPECT_EQ(d.Primeraka(), 1) << odbijeno;
  }
  EXPECT_EQ(izvestaj.kopija.size(), 1U) << "a refused count leaves the preview alone";
}

}  // namespace
}  // namespace orsek
