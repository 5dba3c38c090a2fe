/*
 * Drives the modal dialog that asks for a range of worker codes, and checks the code it returns
 * and the fields it leaves behind. Prikaz blocks while the window is open, so each test first
 * registers an action with whenModalShown, then calls Prikaz; the action runs inside that call and
 * closes the window. The fields are read from the dialog object afterwards.
 */
#include "dialogs/frmDialogRadnikOdDo.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// The ways a user can end the dialog. Enter and Esc go to the focused widget, the others to a
// button or the window itself.
enum class Answer { OkClick, Enter, PonistiClick, Esc, CloseBox };

struct AnswerCase {
  const char* name;
  Answer answer;
  // What Prikaz must return: 1 for OK or Enter, 2 for cmdPonisti or Esc, 0 when the window is
  // closed by its frame.
  int result;
};

// GoogleTest finds this overload by the argument's namespace and prints the name instead of the
// raw bytes of the case.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class frmDialogRadnikOdDoAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(frmDialogRadnikOdDoAnswers, ReturnTheirCodeAndKeepTheFields) {
  test::whenModalShown<frmDialogRadnikOdDo>([](frmDialogRadnikOdDo& dialog) {
    frmDialogRadnikOdDo* d = &dialog;
    EXPECT_EQ(d->windowTitle(), u"Izbor Radnika"_s);
    EXPECT_NE(d->findChild<QGroupBox*>(), nullptr);
    EXPECT_EQ(d->findChild<QGroupBox*>()->title(), u"Parametri izveštaja"_s);
    // The year is passed in and handed back but never shown, so its box must exist and stay
    // hidden.
    EXPECT_FALSE(d->findChild<QLineEdit*>(u"txtGodina"_s)->isVisible());
    EXPECT_TRUE(d->findChild<QLineEdit*>(u"txtSifraRadnika"_s)->isVisible());
    // Keys are sent to the widget that really has the focus, so the initial focus is part of what
    // Enter and Esc test.
    QWidget* focus = QApplication::focusWidget();
    switch (GetParam().answer) {
      case Answer::OkClick:
        QTest::mouseClick(d->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
        break;
      case Answer::Enter:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
      case Answer::PonistiClick:
        QTest::mouseClick(d->findChild<QPushButton*>(u"cmdPonisti"_s), Qt::LeftButton);
        break;
      case Answer::Esc:
        QTest::keyClick(focus, Qt::Key_Escape);
        break;
      case Answer::CloseBox:
        d->close();
        break;
    }
  });
  frmDialogRadnikOdDo dialog;
  EXPECT_EQ(dialog.Prikaz(u"2024"_s, u"0042"_s), GetParam().result);
  EXPECT_EQ(dialog.txtGodina(), u"2024"_s);
  EXPECT_EQ(dialog.txtSifraRadnika(), u"0042"_s);
  // Prikaz takes a single code and starts both ends of the range with it: "0042" comes back from
  // the first and the second field.
  EXPECT_EQ(dialog.txtSifraRadnika2(), u"0042"_s);
}

INSTANTIATE_TEST_SUITE_P(Answers, frmDialogRadnikOdDoAnswers,
                         ::testing::Values(AnswerCase{"OkClick", Answer::OkClick, 1},
                                           AnswerCase{"Enter", Answer::Enter, 1},
                                           AnswerCase{"PonistiClick", Answer::PonistiClick, 2},
                                           AnswerCase{"Esc", Answer::Esc, 2},
                                           AnswerCase{"CloseBox", Answer::CloseBox, 0}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(frmDialogRadnikOdDo, TypedCodesAreRead) {
  test::whenModalShown<frmDialogRadnikOdDo>([](frmDialogRadnikOdDo& dialog) {
    frmDialogRadnikOdDo* d = &dialog;
    auto* to = d->findChild<QLineEdit*>(u"txtSifraRadnika2"_s);
    // Selecting the old code first lets the typed one replace it instead of being added to it.
    to->selectAll();
    QTest::keyClicks(to, u"0100"_s);
    QTest::keyClick(to, Qt::Key_Return);
  });
  frmDialogRadnikOdDo dialog;
  EXPECT_EQ(dialog.Prikaz(u"2024"_s, u"0001"_s), 1);
  // Only the upper end was retyped; the lower one must still hold the code given to Prikaz.
  EXPECT_EQ(dialog.txtSifraRadnika(), u"0001"_s);
  EXPECT_EQ(dialog.txtSifraRadnika2(), u"0100"_s);
}

}  // namespace
}  // namespace orsek
