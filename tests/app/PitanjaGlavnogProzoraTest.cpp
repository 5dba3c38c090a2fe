#include "app/PitanjaGlavnogProzora.h"
#include "foundation/ErrorReport.h"
#include "foundation/Poruka.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// The system's message boxes the user reads while an answer runs, each
// closed with Enter once it is the active modal window. The watch looks
// again each time the event loop turns; it never waits for a time.
class ProcitaneKutije {
 public:
  ProcitaneKutije() {
    QTimer::singleShot(0, &m_kontekst, [this] { pogledaj(); });
  }
  const QStringList& tekstovi() const { return m_tekstovi; }
  const std::vector<QMessageBox::Icon>& ikone() const { return m_ikone; }

 private:
  void pogledaj() {
    auto* kutija = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (kutija != nullptr && kutija->isVisible() && kutija->isActiveWindow()) {
      m_tekstovi << kutija->text();
      m_ikone.push_back(kutija->icon());
      QWidget* fokus = QApplication::focusWidget();
      QTest::keyClick(fokus != nullptr && kutija->isAncestorOf(fokus) ? fokus : kutija, Qt::Key_Return);
      EXPECT_FALSE(kutija->isVisible()) << "Enter closes the box";
    }
    QTimer::singleShot(0, &m_kontekst, [this] { pogledaj(); });
  }

  QStringList m_tekstovi;
  std::vector<QMessageBox::Icon> m_ikone;
  QObject m_kontekst;
};

// The system's messages go to the screen while a test lives, not to the
// recorded list.
class NaEkranu : public ::testing::Test {
 protected:
  void SetUp() override { setSystemMessageHandler(nullptr); }
  void TearDown() override { test::installRecordingMessageHandler(); }
};

// The main window's answers without answers put in their place show a
// failure handed to them as the error report does: a box the user reads and
// closes, with the failure's words and the critical icon; one that says
// it is not to be shown is only logged.
TEST_F(NaEkranu, TheMainWindowsAnswersShowAHandedFailureInTheErrorReportsBox) {
  ProsledjenaPitanja pitanja;
  {
    ProcitaneKutije kutije;
    pitanja.prijavi(greskaPostupka(QStringLiteral("Proba"), 7, QStringLiteral("kvar baze"), false, true));
    ASSERT_EQ(kutije.tekstovi().size(), 1);
    EXPECT_TRUE(kutije.tekstovi()[0].contains(QStringLiteral("kvar baze"))) << kutije.tekstovi()[0].toStdString();
    EXPECT_EQ(kutije.ikone()[0], QMessageBox::Critical);
  }
  {
    ProcitaneKutije kutije;
    pitanja.prijavi(greskaPostupka(QStringLiteral("Proba"), 7, QStringLiteral("samo u logu"), false, false));
    EXPECT_TRUE(kutije.tekstovi().isEmpty());
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// With answers put in their place (where tests answer), a handed failure is
// theirs and nothing is shown.
TEST_F(NaEkranu, AnswersPutInPlaceGetTheHandedFailureInsteadOfTheBox) {
  // Answers put in place of the message box, which keep the failures handed to them.
  test::SkriptaPitanja skripta({}, {}, vbOK);
  ProsledjenaPitanja pitanja(&skripta);
  ProcitaneKutije kutije;
  pitanja.prijavi(greskaPostupka(QStringLiteral("Proba"), 7, QStringLiteral("kvar baze"), false, true));
  ASSERT_EQ(skripta.greske().size(), 1u);
  EXPECT_EQ(skripta.greske()[0].opis, QStringLiteral("kvar baze"));
  EXPECT_TRUE(kutije.tekstovi().isEmpty());
}

}  // namespace
}  // namespace orsek
