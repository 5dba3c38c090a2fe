/*
 * Runs one scripted conversation with the search dialog per table row: check the starting texts,
 * retype the fields, answer in one of five ways, then compare the result code and the stored year
 * and month. The act is registered before `Prikaz`, which blocks until the dialog is answered. A
 * row therefore describes both the input and the expected outcome, and a new case needs only a new
 * row.
 */
#include "dialogs/frmTraziObracun.h"
#include "support/ModalWindow.h"

#include <QApplication>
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

enum class Answer { TraziClick, Enter, IzlazClick, Esc, CloseBox };

// `result` is 1 for an accepted search and 2 otherwise. The stored texts are what the dialog's
// fields hold afterwards, and they stay empty when the user leaves without searching.
struct TraziCase {
  const char* name;
  const char* godina;  // typed over the year field; nullptr keeps "2025"
  const char* mesec;   // typed over the month field; nullptr keeps "01"
  Answer answer;
  int result;
  const char* storedGodina;
  const char* storedMesec;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `TraziCase`; without it a failure would print the struct's raw bytes.
void PrintTo(const TraziCase& c, std::ostream* os) {
  *os << c.name;
}

class frmTraziObracunAnswers : public ::testing::TestWithParam<TraziCase> {};

// Null leaves the box alone, while an empty text clears it. The Delete key is needed for the
// latter, since typing no characters would not remove the selection.
void retype(QLineEdit* box, const char* text) {
  if (text == nullptr) return;
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, QString::fromUtf8(text));
}

TEST_P(frmTraziObracunAnswers, StoreOnlyAfterTrazi) {
  test::whenModalShown<frmTraziObracun>([](frmTraziObracun& dialog) {
    const TraziCase& c = GetParam();
    frmTraziObracun* d = &dialog;
    EXPECT_EQ(d->windowTitle(), u"Traži obračun"_s);
    auto* godina = d->findChild<QLineEdit*>(u"txtGodina"_s);
    auto* mesec = d->findChild<QLineEdit*>(u"txtMesec"_s);
    EXPECT_EQ(godina->text(), u"2025"_s);
    EXPECT_EQ(mesec->text(), u"01"_s);
    retype(godina, c.godina);
    retype(mesec, c.mesec);
    // Enter and Esc go to whichever widget has the focus, as from a real keyboard. After retyping
    // that is the last box typed in; otherwise it is the one the dialog focused itself.
    QWidget* focus = QApplication::focusWidget();
    switch (c.answer) {
      case Answer::TraziClick:
        QTest::mouseClick(d->findChild<QPushButton*>(u"cmdTrazi"_s), Qt::LeftButton);
        break;
      case Answer::Enter:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
      case Answer::IzlazClick:
        QTest::mouseClick(d->findChild<QPushButton*>(u"cmdCancel"_s), Qt::LeftButton);
        break;
      case Answer::Esc:
        QTest::keyClick(focus, Qt::Key_Escape);
        break;
      case Answer::CloseBox:
        d->close();
        break;
    }
  });
  frmTraziObracun dialog;
  EXPECT_EQ(dialog.Prikaz(), GetParam().result);
  EXPECT_EQ(dialog.Godina.toStdString(), GetParam().storedGodina);
  EXPECT_EQ(dialog.Mesec.toStdString(), GetParam().storedMesec);
}

// An empty year is the mixed case: the click on `cmdTrazi` stores "" and "03", yet the result is
// 2. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Answers, frmTraziObracunAnswers,
                         ::testing::Values(TraziCase{"TraziAtOnce", nullptr, nullptr, Answer::TraziClick, 1, "2025",
                                                     "01"},
                                           TraziCase{"EnterAtOnce", nullptr, nullptr, Answer::Enter, 1, "2025", "01"},
                                           TraziCase{"TypedThenEnter", "2024", "12", Answer::Enter, 1, "2024", "12"},
                                           // Four and two characters at most.
                                           TraziCase{"TooLong", "202456", "123", Answer::TraziClick, 1, "2024", "12"},
                                           TraziCase{"EmptyYear", "", "03", Answer::TraziClick, 2, "", "03"},
                                           TraziCase{"Esc", "2024", nullptr, Answer::Esc, 2, "", ""},
                                           TraziCase{"Izlaz", nullptr, nullptr, Answer::IzlazClick, 2, "", ""},
                                           TraziCase{"CloseBox", nullptr, nullptr, Answer::CloseBox, 2, "", ""}),
                         [](const ::testing::TestParamInfo<TraziCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orsek
