/*
 * Tests the modal message box from its pure parts up to whole dialogs. First the style number and
 * the caption text are decoded without a window, then Poruka is run over a table of user answers,
 * and last Unos is tested as an input box. Poruka and Unos return only when the window is closed,
 * so each test first registers a callback that inspects the window and answers it. What the
 * callback learns is carried out through captured variables, and the returned code or text is
 * compared after the call.
 */
#include "dialogs/MsgBoxYu.h"
#include "support/ModalWindow.h"

#include "foundation/Paths.h"
#include "foundation/Poruka.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace orsek {
namespace {

// Runs act on the modal message window once it is active. The act must
// close the window; one that leaves it open fails the test and closes it
// with result 0, so that no test can hang on a modal window.
void whenShown(std::function<void(MsgBoxYu&)> act) {
  test::whenModalShown<MsgBoxYu>(std::move(act));
}

// The index is the place of the button, 0 at the top, and not the code it returns. A wrong index
// gives null, which the callers do not check.
QPushButton* button(MsgBoxYu& box, int index) {
  return box.findChild<QPushButton*>(QStringLiteral("Button%1").arg(index));
}

// The text field also exists in a plain message, where it is hidden, so tests ask for its state
// and not for its presence.
QPlainTextEdit* inputBox(MsgBoxYu& box) {
  return box.findChild<QPlainTextEdit*>(QStringLiteral("txtTekst"));
}

// The captions of the shown buttons, top to bottom, joined by '|'.
std::string shownCaptions(MsgBoxYu& box) {
  // All three buttons exist whatever the style, so the unused ones are filtered out by their
  // hidden flag. isHidden looks at the button itself, while isVisible would also be false whenever
  // the window is not on screen.
  QStringList shown;
  for (int i = 0; i < 3; ++i) {
    if (!button(box, i)->isHidden()) shown << button(box, i)->text();
  }
  return shown.join(QLatin1Char('|')).toStdString();
}

// Draws the icon the way the current style does, so that a test can compare images without knowing
// the look of the platform. Information is the starting value, so its case has nothing to set;
// Exclamation corresponds to Qt's warning icon.
QImage expectedIcon(MsgBoxYu& box, MsgBoxIcon icon) {
  QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
  switch (icon) {
    case MsgBoxIcon::Critical:
      pixmap = QStyle::SP_MessageBoxCritical;
      break;
    case MsgBoxIcon::Question:
      pixmap = QStyle::SP_MessageBoxQuestion;
      break;
    case MsgBoxIcon::Exclamation:
      pixmap = QStyle::SP_MessageBoxWarning;
      break;
    case MsgBoxIcon::Information:
      break;
  }
  // The size comes from the style with the box as its context; an image of any other size would
  // compare as different.
  const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  return box.style()->standardIcon(pixmap, nullptr, &box).pixmap(size, size).toImage();
}

// Turned into a QImage because that type compares by content and QPixmap does not.
QImage shownIcon(MsgBoxYu& box) {
  return box.findChild<QLabel*>(QStringLiteral("imgIkona"))->pixmap().toImage();
}

// Keys go where the keyboard would send them: to the focused widget.
void press(MsgBoxYu& box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // With no focused widget the key goes to the window itself, which matters where the default
  // falls on a hidden button and nothing gets the focus.
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target != nullptr ? target : &box, key, modifiers);
}

// Unlike press, this has no fallback: a widget must have the focus, as the text field does when
// Unos opens.
void type(const QString& text) {
  QTest::keyClicks(QApplication::focusWidget(), text);
}

// ---------------------------------------------------------------------------
// Decoding of the style, without a window.

struct StyleCase {
  // A sum of a button set, an icon and a default button: 36 is vbYesNo (4) plus vbQuestion (32).
  int style;
  // Return codes by place, top to bottom; 0 marks a place without a button.
  std::array<int, 3> codes;
  MsgBoxIcon icon;
  // Counted from 0. It may name a place that has no button, as style 256 does: only OK is shown,
  // yet the default is 1.
  int defaultButton;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << "style " << c.style;
}

class DecodeMsgBoxStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(DecodeMsgBoxStyle, GivesButtonsIconAndDefault) {
  const StyleCase& c = GetParam();
  const MsgBoxStyle decoded = decodeMsgBoxStyle(c.style);
  EXPECT_EQ(decoded.codes, c.codes) << "style " << c.style;
  EXPECT_EQ(decoded.icon, c.icon) << "style " << c.style;
  EXPECT_EQ(decoded.defaultButton, c.defaultButton) << "style " << c.style;
}

constexpr auto kInfo = MsgBoxIcon::Information;

// The longest sum is vbYesNoCancel + vbQuestion + vbDefaultButton3, 3 + 32 + 512 = 547, which must
// come apart into three buttons, the question icon and default 2. A style without an icon decodes
// to Information, the same as one that asks for it.
INSTANTIATE_TEST_SUITE_P(
    Styles, DecodeMsgBoxStyle,
    ::testing::Values(
        StyleCase{vbOKOnly, {vbOK, 0, 0}, kInfo, 0}, StyleCase{vbOKCancel, {vbOK, vbCancel, 0}, kInfo, 0},
        StyleCase{vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, kInfo, 0},
        StyleCase{vbYesNoCancel, {vbYes, vbNo, vbCancel}, kInfo, 0}, StyleCase{vbYesNo, {vbYes, vbNo, 0}, kInfo, 0},
        StyleCase{vbRetryCancel, {vbRetry, vbCancel, 0}, kInfo, 0},
        StyleCase{36, {vbYes, vbNo, 0}, MsgBoxIcon::Question, 0},
        // An icon with the OK set: the remaining style is above 5 only by the icon.
        StyleCase{vbCritical, {vbOK, 0, 0}, MsgBoxIcon::Critical, 0},
        StyleCase{vbExclamation + vbRetryCancel, {vbRetry, vbCancel, 0}, MsgBoxIcon::Exclamation, 0},
        StyleCase{vbInformation + vbOKCancel, {vbOK, vbCancel, 0}, kInfo, 0}, StyleCase{256, {vbOK, 0, 0}, kInfo, 1},
        StyleCase{vbYesNo + vbDefaultButton2, {vbYes, vbNo, 0}, kInfo, 1},
        StyleCase{vbYesNoCancel + vbQuestion + vbDefaultButton3, {vbYes, vbNo, vbCancel}, MsgBoxIcon::Question, 2},
        // No caller passes an unknown set; the window must still have a way out.
        StyleCase{9, {vbOK, 0, 0}, kInfo, 0}));

struct CaptionCase {
  const char* tekst;
  // Expected captions by place; an empty one means that none was given there.
  std::array<const char*, 3> own;
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
  *os << '"' << c.tekst << '"';
}

class SplitOwnCaptions : public ::testing::TestWithParam<CaptionCase> {};

// Neither a null nor an empty QString matters here, since both become an empty std::string.
TEST_P(SplitOwnCaptions, GivesAtMostThreeCaptions) {
  const CaptionCase& c = GetParam();
  const std::array<QString, 3> own = splitOwnCaptions(QString::fromUtf8(c.tekst));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(own[i].toStdString(), c.own[i]) << c.tekst << " #" << i;
}

// An empty part keeps its place: in "Zbirno;;Ne" the caption Ne stays third and does not move up.
// Parts after the third are dropped, so D and E are lost from "A;B;C;D;E".
INSTANTIATE_TEST_SUITE_P(Captions, SplitOwnCaptions,
                         ::testing::Values(CaptionCase{"", {"", "", ""}}, CaptionCase{"Zbirno", {"Zbirno", "", ""}},
                                           CaptionCase{"Da;Ne", {"Da", "Ne", ""}},
                                           CaptionCase{"Zbirno;Da;Ne", {"Zbirno", "Da", "Ne"}},
                                           CaptionCase{"Zbirno;;Ne", {"Zbirno", "", "Ne"}},
                                           CaptionCase{"A;B;C;D;E", {"A", "B", "C"}}));

// ---------------------------------------------------------------------------
// The message box through Poruka: what it shows and what each answer returns.

// How the user answers: a click on a button, or keys in order (every key but
// the last must leave the window open).
struct Answer {
  // Place of the button to click; -1 means that the keys are used.
  int click = -1;
  // Read only when there is no click.
  std::vector<Qt::Key> keys;
};

struct BoxCase {
  // Becomes part of the test's name, so it must be unique and made of characters GoogleTest allows
  // there.
  const char* name;
  int style;
  // Own captions separated by semicolons, as passed to Poruka; empty leaves the default ones.
  const char* captions;
  const char* shown;  // captions of the shown buttons, top to bottom
  MsgBoxIcon icon;
  int focused;  // button focused by the window; -1 when the window focuses none
  Answer answer;
  // Code Poruka must return, which depends on the place of the button and not on its caption.
  int result;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.name;
}

class PorukaAnswers : public ::testing::TestWithParam<BoxCase> {};

// The look of the window is checked before the answer is given, because afterwards the window is
// gone.
TEST_P(PorukaAnswers, ShowsButtonsAndReturnsCode) {
  const BoxCase& c = GetParam();
  // Capturing the case by reference is fine, since the callback runs inside the Poruka call below,
  // while the case still exists.
  whenShown([&c](MsgBoxYu& box) {
    EXPECT_EQ(shownCaptions(box), c.shown);
    EXPECT_TRUE(shownIcon(box) == expectedIcon(box, c.icon)) << "wrong icon";
    EXPECT_TRUE(inputBox(box)->isHidden());
    if (c.focused >= 0) {
      EXPECT_EQ(QApplication::focusWidget(), button(box, c.focused));
    }

    // A click closes the window, so the callback returns and sends no keys after it.
    if (c.answer.click >= 0) {
      QTest::mouseClick(button(box, c.answer.click), Qt::LeftButton);
      return;
    }
    for (Qt::Key key : c.answer.keys) {
      // Checked before each key, so a key that closes the window too early is noticed. In the case
      // with O and then N, O begins neither Da nor Ne and must be ignored, and N then answers.
      ASSERT_TRUE(box.isVisible()) << "closed before key " << int(key);
      press(box, key);
    }
  });
  // This call blocks until the callback has answered. The empty title is of no interest here; it
  // has a test of its own below.
  EXPECT_EQ(Poruka(QStringLiteral("Nastaviti?"), c.style, QString(), QString::fromUtf8(c.captions)), c.result);
}

constexpr auto kQuestion = MsgBoxIcon::Question;
// Keeps the table short: an answer is either a click or a row of keys, and this one leaves the
// keys empty.
Answer click(int index) {
  return Answer{index, {}};
}
Answer keys(std::vector<Qt::Key> keys) {
  return Answer{-1, std::move(keys)};
}

// In the Esc cases the answer is that of the last shown button: No for Yes/No, Cancel where there
// is one, and OK when it stands alone. Own captions change only the text, so with "Zbirno;Da;Ne"
// on a Yes/No/Cancel box the button Da is second and returns vbNo. Tab followed by Enter shows
// that Enter presses the focused button: the focus moves from Da to Ne, and the result is vbNo.
INSTANTIATE_TEST_SUITE_P(
    Cases, PorukaAnswers,
    ::testing::Values(
        BoxCase{"YesNoQuestionDa", 36, "", "Da|Ne", kQuestion, 0, click(0), vbYes},
        BoxCase{"YesNoQuestionNe", 36, "", "Da|Ne", kQuestion, 0, click(1), vbNo},
        BoxCase{"YesNoQuestionEsc", 36, "", "Da|Ne", kQuestion, 0, keys({Qt::Key_Escape}), vbNo},
        // Own captions name buttons by place; an empty one keeps the default.
        BoxCase{"TwoOwnOfThreeDa", vbYesNoCancel, "Da;Ne", "Da|Ne|Odustani", kInfo, 0, click(0), vbYes},
        BoxCase{"TwoOwnOfThreeNe", vbYesNoCancel, "Da;Ne", "Da|Ne|Odustani", kInfo, 0, click(1), vbNo},
        BoxCase{"TwoOwnOfThreeOdustani", vbYesNoCancel, "Da;Ne", "Da|Ne|Odustani", kInfo, 0, click(2), vbCancel},
        BoxCase{"OwnYesNoJedna", vbYesNo, "Jedna;Zbirno", "Jedna|Zbirno", kInfo, 0, click(0), vbYes},
        BoxCase{"OwnYesNoZbirno", vbYesNo, "Jedna;Zbirno", "Jedna|Zbirno", kInfo, 0, click(1), vbNo},
        BoxCase{"OwnYesNoLetterZ", vbYesNo, "Jedna;Zbirno", "Jedna|Zbirno", kInfo, 0, keys({Qt::Key_Z}), vbNo},
        BoxCase{"OwnCaptionsTwoWords", vbYesNo, "Access;Sql Server", "Access|Sql Server", kInfo, 0, keys({Qt::Key_S}),
                vbNo},
        BoxCase{"OkOnlyEsc", vbOKOnly, "", "U redu", kInfo, 0, keys({Qt::Key_Escape}), vbOK},
        BoxCase{"OkOnlyEnter", vbOKOnly, "", "U redu", kInfo, 0, keys({Qt::Key_Return}), vbOK},
        BoxCase{"SecondDefaultEnter", vbYesNo + vbDefaultButton2, "", "Da|Ne", kInfo, 1, keys({Qt::Key_Return}), vbNo},
        BoxCase{"EnterPressesFocusedNotDefault", vbYesNo, "", "Da|Ne", kInfo, 0, keys({Qt::Key_Tab, Qt::Key_Return}),
                vbNo},
        // The letter follows the caption shown, not the code behind it.
        BoxCase{"ThreeOwnLetterD", vbYesNoCancel, "Zbirno;Da;Ne", "Zbirno|Da|Ne", kInfo, 0, keys({Qt::Key_D}), vbNo},
        BoxCase{"ThreeOwnLetterN", vbYesNoCancel, "Zbirno;Da;Ne", "Zbirno|Da|Ne", kInfo, 0, keys({Qt::Key_N}),
                vbCancel},
        BoxCase{"ThreeOwnEsc", vbYesNoCancel, "Zbirno;Da;Ne", "Zbirno|Da|Ne", kInfo, 0, keys({Qt::Key_Escape}),
                vbCancel},
        BoxCase{"DefaultOnHiddenButtonEnter", 256, "", "U redu", kInfo, -1, keys({Qt::Key_Return}), vbOK},
        BoxCase{"DefaultOnHiddenButtonEsc", 256, "", "U redu", kInfo, -1, keys({Qt::Key_Escape}), vbOK},
        BoxCase{"YesNoLetterOThenN", vbYesNo, "", "Da|Ne", kInfo, 0, keys({Qt::Key_O, Qt::Key_N}), vbNo},
        BoxCase{"YesNoLetterD", vbYesNo, "", "Da|Ne", kInfo, 0, keys({Qt::Key_D}), vbYes},
        // Two captions begin with P: the first one wins.
        BoxCase{"AbortRetryIgnoreLetterP", vbAbortRetryIgnore + vbCritical, "", "Prekini|Ponovi|Ignorisi",
                MsgBoxIcon::Critical, 0, keys({Qt::Key_P}), vbAbort},
        BoxCase{"AbortRetryIgnoreThirdDefault", vbAbortRetryIgnore + vbDefaultButton3, "", "Prekini|Ponovi|Ignorisi",
                kInfo, 2, keys({Qt::Key_Return}), vbIgnore},
        BoxCase{"RetryCancelEsc", vbRetryCancel + vbExclamation, "", "Ponovi|Odustani", MsgBoxIcon::Exclamation, 0,
                keys({Qt::Key_Escape}), vbCancel},
        BoxCase{"OkCancelEsc", vbOKCancel + vbInformation, "", "U redu|Odustani", kInfo, 0, keys({Qt::Key_Escape}),
                vbCancel}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// Poruka makes its window itself, so the title can be read only from the callback while the window
// is open; the captured string keeps it for the check after the call.
TEST(Poruka, CaptionIsTitleElseProgramTitle) {
  QString caption;
  whenShown([&caption](MsgBoxYu& box) {
    caption = box.windowTitle();
    press(box, Qt::Key_Return);
  });
  Poruka(QStringLiteral("Gotovo."), vbOKOnly, QString(), QString());
  EXPECT_EQ(caption, programTitle());

  whenShown([&caption](MsgBoxYu& box) {
    caption = box.windowTitle();
    press(box, Qt::Key_Return);
  });
  Poruka(QStringLiteral("Gotovo."), vbOKOnly, QStringLiteral("Obračun"), QString());
  EXPECT_EQ(caption, QStringLiteral("Obračun"));
}

TEST(Poruka, QuestionIconDiffersFromDefault) {
  // Guards the icon checks of the table: they prove nothing if the style
  // draws every message icon alike.
  MsgBoxYu box;
  // Two missing images would also be equal, so the icon has to exist before comparing it means
  // anything.
  EXPECT_FALSE(expectedIcon(box, MsgBoxIcon::Question).isNull());
  EXPECT_TRUE(expectedIcon(box, MsgBoxIcon::Question) != expectedIcon(box, MsgBoxIcon::Information));
}

// ---------------------------------------------------------------------------
// The input box.

TEST(MsgBoxYuUnos, OdustaniReturnsDefaultUnchanged) {
  // In input mode the text field is shown and has the focus from the start, above the OK and
  // Cancel captions.
  whenShown([](MsgBoxYu& box) {
    EXPECT_FALSE(inputBox(box)->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), inputBox(box));
    EXPECT_EQ(shownCaptions(box), "U redu|Odustani");
    QTest::mouseClick(button(box, 1), Qt::LeftButton);
  });
  MsgBoxYu box;
  // Cancelling gives back the default and not an empty text, so the result alone does not tell a
  // caller that the user gave up.
  EXPECT_EQ(box.Unos(QStringLiteral("Napomena:"), QString(), QStringLiteral("Staro")), QStringLiteral("Staro"));
}

TEST(MsgBoxYuUnos, URedUDisabledUntilTextChanges) {
  whenShown([](MsgBoxYu& box) {
    EXPECT_FALSE(button(box, 0)->isEnabled());
    // Neither the click on the disabled button nor Enter may answer yet. Enter must not break the
    // line either: a line break would replace the selected default and show up in the final text.
    QTest::mouseClick(button(box, 0), Qt::LeftButton);
    press(box, Qt::Key_Return);
    ASSERT_TRUE(box.isVisible()) << "U redu answered before any change";
    // The default is selected on activation, so typing replaces it; a
    // leading O must type, not press Odustani.
    type(QStringLiteral("Ovo je novo"));
    // The first real change unlocks the button, and the click then returns the typed text in place
    // of "Staro".
    EXPECT_TRUE(button(box, 0)->isEnabled());
    QTest::mouseClick(button(box, 0), Qt::LeftButton);
  });
  MsgBoxYu box;
  EXPECT_EQ(box.Unos(QStringLiteral("Napomena:"), QString(), QStringLiteral("Staro")), QStringLiteral("Ovo je novo"));
}

// Esc works as Odustani even after typing: the new text is thrown away.
TEST(MsgBoxYuUnos, EscAfterTypingReturnsDefault) {
  whenShown([](MsgBoxYu& box) {
    type(QStringLiteral("izmijenjeno"));
    press(box, Qt::Key_Escape);
  });
  MsgBoxYu box;
  EXPECT_EQ(box.Unos(QStringLiteral("Napomena:"), QString(), QStringLiteral("Staro")), QStringLiteral("Staro"));
}

// No default is passed, so the field starts empty. Ctrl+Enter stays inside the text as a line
// break, and plain Enter closes the window and returns both lines joined by one newline.
TEST(MsgBoxYuUnos, EnterAnswersAndCtrlEnterBreaksLine) {
  whenShown([](MsgBoxYu& box) {
    type(QStringLiteral("prvi"));
    press(box, Qt::Key_Return, Qt::ControlModifier);
    type(QStringLiteral("drugi"));
    press(box, Qt::Key_Return);
  });
  MsgBoxYu box;
  EXPECT_EQ(box.Unos(QStringLiteral("Napomena:"), QStringLiteral("Unos")), QStringLiteral("prvi\ndrugi"));
}

// A list longer than the box (the orders' warning names every employee
// without an account) scrolls to its last line; a short text stays a label.
TEST(Poruka, ATextLongerThanTheBoxScrollsToItsLastLine) {
  QStringList redovi;
  // The upper bound is included, which makes 10001 lines. The numbers are padded to five digits,
  // from 00000 to 10000, so the last line can be told from all the others.
  for (int i = 0; i <= 10000; ++i)
    redovi << QStringLiteral("radnik %1 Prezime Ime: nema banku").arg(i, 5, 10, QChar(u'0'));
  const QString dug = QStringLiteral("Ovi virmani ne bi imali račun primaoca:\n") + redovi.join(u'\n');
  // The short text takes the same path as the long one, to show that the scrolling field is not
  // used without need.
  for (const QString& tekst : {QStringLiteral("Gotovo."), dug}) {
    bool skrola = false;
    QString prikazano;
    whenShown([&](MsgBoxYu& box) {
      auto* poruka = box.findChild<QPlainTextEdit*>(QStringLiteral("txtPoruka"));
      ASSERT_NE(poruka, nullptr);
      // The field must exist for both texts; its visibility tells which way of showing the message
      // was chosen.
      skrola = poruka->isVisible();
      if (skrola) {
        EXPECT_TRUE(poruka->isReadOnly());
        EXPECT_FALSE(box.findChild<QLabel*>(QStringLiteral("lblPrompt"))->isVisible());
        // A maximum above 0 proves that the text is taller than the field and that its end can be
        // scrolled to.
        poruka->verticalScrollBar()->setValue(poruka->verticalScrollBar()->maximum());
        EXPECT_GT(poruka->verticalScrollBar()->maximum(), 0);
        // This gives the whole text, including lines out of view, so it shows that nothing was cut
        // off; the scroll range is checked apart from it.
        prikazano = poruka->toPlainText();
      }
      // Esc on a Yes/No box returns vbNo, so the check after the call also shows that the buttons
      // still answer beside a very long text.
      press(box, Qt::Key_Escape);
    });
    EXPECT_EQ(Poruka(tekst, vbYesNo + vbExclamation, QString(), QString()), vbNo);
    // The scrolling field must appear for the long text and for no other.
    EXPECT_EQ(skrola, tekst == dug);
    if (skrola) {
      EXPECT_TRUE(prikazano.endsWith(QStringLiteral("radnik 10000 Prezime Ime: nema banku")));
    }
  }
}

}  // namespace
}  // namespace orsek
