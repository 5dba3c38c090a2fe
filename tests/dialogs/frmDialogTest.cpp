/*
 * Tests a dialog whose fields are built from a list of rows, in two layers. DialogRaspored turns
 * the rows into positions, widths and kinds of field and is checked without a window; frmDialog
 * shows them and writes the answers back into the same rows. Window tests register an action with
 * whenShown before calling Prikaz, because Prikaz blocks until that action has closed the dialog.
 * The keyboard helpers act on the focused widget, so their order follows the focus.
 */
#include "dialogs/frmDialog.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// A labelled row. The arguments follow the field order of DialogRed: label, value, length,
// description, type.
DialogRed tekstRed(const QString& natpis, const QString& vrednost, int duzina, const QString& opis = {},
                   const QString& tip = {}) {
  return DialogRed{natpis, vrednost, duzina, opis, tip};
}

// The label is absent here, which differs from an empty one: tekstRed with QString() gives a row
// that is shown and read.
DialogRed bezNatpisa(const QString& vrednost, int duzina) {
  return DialogRed{std::nullopt, vrednost, duzina, {}, {}};
}

// ---------------------------------------------------------------------------
// The placement of the rows, without a window.

TEST(DialogRaspored, TwoTextRowsGrowTheWindowByOneRow) {
  // A row is 340 units high, so the second field's top is 120 + 340 = 460; a width is 140 units
  // per character, so 4 characters give 560.
  const DialogRaspored r({tekstRed(u"Od Radnika"_s, u"0001"_s, 4), tekstRed(u"Do Radnika"_s, u"9999"_s, 4)});
  EXPECT_EQ(r.visinaProzora(), DialogRaspored::kVisinaProzora + 340);
  EXPECT_EQ(r.visinaVrha(), r.visinaProzora() - DialogRaspored::kVisinaDna);
  ASSERT_EQ(r.polja().size(), 2u);
  EXPECT_EQ(r.polja()[0].sirina, 560);
  EXPECT_EQ(r.polja()[1].sirina, 560);
  EXPECT_EQ(r.polja()[0].vrh, 120);
  EXPECT_EQ(r.polja()[1].vrh, 460);
  EXPECT_EQ(r.polja()[1].maxDuzina, 4);
}

TEST(DialogRaspored, OnlyFurtherRowsHaveAMinimumWidth) {
  // Row 0 keeps its 1 * 140 = 140. Row 1 would get the same but is raised to 300, while row 2 with
  // 5 * 140 = 700 is already above that minimum.
  const DialogRaspored r({tekstRed(u"A"_s, {}, 1), tekstRed(u"B"_s, {}, 1), tekstRed(u"C"_s, {}, 5)});
  EXPECT_EQ(r.polja()[0].sirina, 140);
  EXPECT_EQ(r.polja()[1].sirina, 300);
  EXPECT_EQ(r.polja()[2].sirina, 700);
}

TEST(DialogRaspored, RowsWithoutLabelAreHiddenAndTakeNoPlace) {
  // Row 1 is skipped, so row 2 takes the second place at 460 and the window grows by one row, not
  // two.
  const DialogRaspored r({bezNatpisa(u"x"_s, 4), bezNatpisa(u"y"_s, 4), tekstRed(QString(), u"z"_s, 4)});
  // Row 0 is the window's own box: shown, but without a label not read back.
  EXPECT_TRUE(r.polja()[0].prikazan);
  EXPECT_FALSE(r.polja()[0].citaSe);
  EXPECT_FALSE(r.polja()[1].prikazan);
  EXPECT_FALSE(r.polja()[1].citaSe);
  // An empty label is a label.
  EXPECT_TRUE(r.polja()[2].prikazan);
  EXPECT_TRUE(r.polja()[2].citaSe);
  EXPECT_EQ(r.polja()[2].vrh, 460) << "the hidden row leaves no gap";
  EXPECT_EQ(r.visinaProzora(), DialogRaspored::kVisinaProzora + 340);
}

TEST(DialogRaspored, ListAndDateRows) {
  // Rows 0 and 2 both carry a date type, and only the further row becomes a date field. Row 2's
  // type has an extra letter at the end and still counts, so the type is not compared for
  // equality.
  const DialogRaspored r({tekstRed(u"Od"_s, {}, 4, {}, u"DATETIME"_s), tekstRed(u"Vrsta"_s, u"ComboBox;A;B"_s, 0),
                          tekstRed(u"Datum"_s, {}, 4, {}, u"DATETIMEX"_s), tekstRed(u"Mala"_s, u"combobox;A"_s, 3)});
  EXPECT_FALSE(r.polja()[0].datum) << "row 0 ignores its type";
  EXPECT_TRUE(r.polja()[1].kombo);
  EXPECT_EQ(r.polja()[1].izbori, (QStringList{u"A"_s, u"B"_s}));
  EXPECT_EQ(r.polja()[1].sirina, DialogRaspored::kSirinaListe);
  EXPECT_TRUE(r.polja()[2].datum);
  // A date field accepts ten characters, as in 29.02.2024, whatever length the row gives; here
  // that is 4, which still sets the width to 4 * 140.
  EXPECT_EQ(r.polja()[2].maxDuzina, 10);
  EXPECT_EQ(r.polja()[2].sirina, 560) << "the width follows the given length";
  EXPECT_FALSE(r.polja()[3].kombo) << "the list marker is case-sensitive";
}

// One character after the marker is skipped, be it ";" or "|", and the rest is split at ";".
// "Jedan;Dva;" thus ends with an empty third choice, while nothing after the separator gives no
// choices at all.
TEST(DialogRaspored, ChoicesBeginAfterTheSeparator) {
  EXPECT_EQ(DialogRaspored::izboriKomba(u"ComboBox;A;B"_s), (QStringList{u"A"_s, u"B"_s}));
  EXPECT_EQ(DialogRaspored::izboriKomba(u"ComboBox|Jedan;Dva;"_s), (QStringList{u"Jedan"_s, u"Dva"_s, QString()}));
  EXPECT_TRUE(DialogRaspored::izboriKomba(u"ComboBox;"_s).isEmpty());
  EXPECT_TRUE(DialogRaspored::izboriKomba(u"ComboBox"_s).isEmpty());
}

// ---------------------------------------------------------------------------
// The window.

// Runs act on the dialog once it is shown modally; an act that leaves it open
// fails the test and closes it.
void whenShown(std::function<void(frmDialog&)> act) {
  test::whenModalShown<frmDialog>(std::move(act));
}

// Boxes are found by object name and numbered by row, hidden rows included.
QLineEdit* textBox(frmDialog& d, int row) {
  return d.findChild<QLineEdit*>(u"Text1_%1"_s.arg(row));
}
// Lists have a count of their own: the first list is Combo1_0 even when it stands in row 1.
QComboBox* list(frmDialog& d, int index) {
  return d.findChild<QComboBox*>(u"Combo1_%1"_s.arg(index));
}
QPushButton* button(frmDialog& d, const char* name) {
  return d.findChild<QPushButton*>(QString::fromLatin1(name));
}
QWidget* focused() {
  return QApplication::focusWidget();
}

// Sends the key to whatever has the focus and then runs the queued events, so the caller sees
// where the focus has landed.
void press(Qt::Key key) {
  QTest::keyClick(focused(), key);
  // Enter is turned into a Tab that is queued.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// Types over the focused box with key events, so the field's length limit applies as it does for a
// user. The ASSERT leaves only this helper; the calling test goes on.
void retype(const QString& text) {
  auto* box = qobject_cast<QLineEdit*>(focused());
  ASSERT_NE(box, nullptr);
  box->selectAll();
  QTest::keyClicks(box, text);
}

enum class Close { Ok, Izlaz, Esc, CloseBox };

struct CloseCase {
  Close how;
  // What the dialog's bOk must be afterwards.
  bool bOk;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << "close " << static_cast<int>(c.how);
}

class frmDialogCloses : public ::testing::TestWithParam<CloseCase> {};

TEST_P(frmDialogCloses, TypedTextsComeBackEitherWay) {
  std::vector<DialogRed> redovi{tekstRed(u"Od Radnika"_s, u"0001"_s, 4), tekstRed(u"Do Radnika"_s, u"9999"_s, 4)};
  frmDialog dialog;
  // Starts with the opposite of the expected answer, so a Prikaz that never sets bOk fails in
  // every case.
  dialog.bOk = !GetParam().bOk;
  whenShown([](frmDialog& d) {
    // The layout counts in its own units; piksela converts them to the pixels that widgets report.
    EXPECT_EQ(d.height(), DialogRaspored::piksela(DialogRaspored::kVisinaProzora + 340));
    EXPECT_EQ(textBox(d, 0)->width(), DialogRaspored::piksela(560));
    EXPECT_EQ(textBox(d, 1)->width(), DialogRaspored::piksela(560));
    EXPECT_EQ(focused(), textBox(d, 0));
    retype(u"0005"_s);
    press(Qt::Key_Tab);
    retype(u"00071"_s);  // one character more than the field takes
    switch (GetParam().how) {
      case Close::Ok:
        QTest::mouseClick(button(d, "OKButton"), Qt::LeftButton);
        break;
      case Close::Izlaz:
        QTest::mouseClick(button(d, "CancelButton"), Qt::LeftButton);
        break;
      case Close::Esc:
        press(Qt::Key_Escape);
        break;
      case Close::CloseBox:
        d.close();
        break;
    }
  });
  // Edits the vector in place, so the checks below read redovi and not the dialog.
  dialog.Prikaz(redovi, {}, {});
  EXPECT_EQ(dialog.bOk, GetParam().bOk);
  // Expected for cancelled dialogs too: the typed texts are written back in any case, and the
  // caller has to look at bOk before using them.
  EXPECT_EQ(redovi[0].vrednost, u"0005"_s);
  // The fifth character of "00071" did not fit into a field of length 4.
  EXPECT_EQ(redovi[1].vrednost, u"0007"_s);
  EXPECT_EQ(redovi[1].duzina, 4) << "a text row keeps its length";
}

INSTANTIATE_TEST_SUITE_P(Ways, frmDialogCloses,
                         ::testing::Values(CloseCase{Close::Ok, true}, CloseCase{Close::Izlaz, false},
                                           CloseCase{Close::Esc, false}, CloseCase{Close::CloseBox, false}));

// Enter moves from field to field; on the button it reaches it presses it:
// OK answers, Izlaz cancels.
TEST(frmDialog, EnterMovesToTheNextFieldAndPressesTheButtonItReaches) {
  // Both rounds walk the same way through the fields; the second takes one more step, from OK to
  // CancelButton.
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Izlaz");
    std::vector<DialogRed> redovi{tekstRed(u"A"_s, {}, 4), tekstRed(u"B"_s, {}, 4)};
    frmDialog dialog;
    dialog.bOk = !ok;
    whenShown([ok](frmDialog& d) {
      press(Qt::Key_Return);
      EXPECT_EQ(focused(), textBox(d, 1));
      retype(u"0042"_s);
      // The keypad's Enter, a different key code from the Return used above; both must move on.
      press(Qt::Key_Enter);
      EXPECT_EQ(focused(), button(d, "OKButton"));
      if (!ok) press(Qt::Key_Tab);
      EXPECT_EQ(focused(), button(d, ok ? "OKButton" : "CancelButton"));
      press(Qt::Key_Return);
      // The dialog object still exists at this point, since it belongs to the test's own scope and
      // is only hidden.
      EXPECT_FALSE(d.isVisible()) << "Enter on the button answers the dialog";
    });
    dialog.Prikaz(redovi, {}, {});
    EXPECT_EQ(dialog.bOk, ok);
    EXPECT_EQ(redovi[1].vrednost, u"0042"_s);
  }
}

TEST(frmDialog, CaptionDescriptionAndTooltips) {
  std::vector<DialogRed> redovi{tekstRed(u"Od"_s, u"0001"_s, 4, u"Šifra prvog radnika"_s),
                                tekstRed(u"Do"_s, u"9999"_s, 4)};
  frmDialog dialog;
  // This dialog gets neither a caption nor a description, so it shows the default title and keeps
  // the bottom panel hidden.
  whenShown([](frmDialog& d) {
    EXPECT_EQ(d.windowTitle(), u"Izaberite opcije"_s);
    EXPECT_FALSE(d.findChild<QWidget*>(u"picDno"_s)->isVisible());
    EXPECT_EQ(textBox(d, 0)->selectedText(), u"0001"_s) << "a field selects its text on entry";
    EXPECT_EQ(textBox(d, 0)->toolTip(), u"Šifra prvog radnika"_s);
    // The label follows the description of the focused row; its text can be read although the
    // panel around it is hidden.
    EXPECT_EQ(d.findChild<QLabel*>(u"Opis"_s)->text(), u"Šifra prvog radnika"_s);
    press(Qt::Key_Escape);
  });
  dialog.Prikaz(redovi, {}, {});

  // Without tooltips the description stays while the fields take the focus.
  redovi[0].opis.clear();
  frmDialog second;
  whenShown([](frmDialog& d) {
    EXPECT_EQ(d.windowTitle(), u"M4 obrazac"_s);
    EXPECT_TRUE(d.findChild<QWidget*>(u"picDno"_s)->isVisible());
    press(Qt::Key_Tab);
    EXPECT_EQ(d.findChild<QLabel*>(u"Opis"_s)->text(), u"Štampa za izabrane radnike"_s);
    press(Qt::Key_Escape);
  });
  second.Prikaz(redovi, u"M4 obrazac"_s, u"Štampa za izabrane radnike"_s);
}

TEST(frmDialog, RowsWithoutLabelAreNeitherShownNorRead) {
  std::vector<DialogRed> redovi{bezNatpisa(u"prvi"_s, 8), bezNatpisa(u"skriven"_s, 8),
                                tekstRed(QString(), u"prazan natpis"_s, 20)};
  frmDialog dialog;
  whenShown([](frmDialog& d) {
    EXPECT_TRUE(textBox(d, 0)->isVisible());
    EXPECT_FALSE(textBox(d, 1)->isVisible());
    EXPECT_TRUE(textBox(d, 2)->isVisible());
    EXPECT_EQ(d.height(), DialogRaspored::piksela(DialogRaspored::kVisinaProzora + 340));
    // Writes into all three boxes directly, the hidden one too, so only the rule about labels can
    // keep rows 0 and 1 unchanged.
    for (int row : {0, 1, 2}) textBox(d, row)->setText(u"novo"_s);
    QTest::mouseClick(button(d, "OKButton"), Qt::LeftButton);
  });
  dialog.Prikaz(redovi, {}, {});
  EXPECT_EQ(redovi[0].vrednost, u"prvi"_s);
  EXPECT_EQ(redovi[1].vrednost, u"skriven"_s);
  EXPECT_EQ(redovi[2].vrednost, u"novo"_s);
}

TEST(frmDialog, EachListKeepsItsOwnChoice) {
  // Row 0 is plain text, so the lists sit in rows 1 and 2 but are numbered 0 and 1.
  std::vector<DialogRed> redovi{tekstRed(u"Godina"_s, u"2024"_s, 4),
                                tekstRed(u"Vrsta"_s, u"ComboBox;A;B"_s, 0, u"Vrsta obračuna"_s),
                                tekstRed(u"Tip"_s, u"ComboBox;X;Y;Z"_s, 0, u"Tip isplate"_s)};
  frmDialog dialog;
  whenShown([](frmDialog& d) {
    QComboBox* prva = list(d, 0);
    QComboBox* druga = list(d, 1);
    ASSERT_NE(prva, nullptr);
    ASSERT_NE(druga, nullptr);
    EXPECT_EQ(prva->count(), 2);
    EXPECT_EQ(prva->currentText(), u"A"_s);
    EXPECT_EQ(druga->currentText(), u"X"_s);
    EXPECT_EQ(prva->toolTip(), u"Vrsta obračuna"_s);
    EXPECT_EQ(druga->toolTip(), u"Tip isplate"_s);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), prva);
    // One step down moves the first list from A to B; the second is left on its first choice.
    QTest::keyClick(prva, Qt::Key_Down);
    QTest::mouseClick(button(d, "OKButton"), Qt::LeftButton);
  });
  dialog.Prikaz(redovi, {}, {});
  // The chosen text replaces the "ComboBox;A;B" definition, so the row has to be set up again
  // before it can build the same list.
  EXPECT_EQ(redovi[1].vrednost, u"B"_s);
  // For a list row the length comes back as the index of the choice: 1 for B, 0 for the untouched
  // X.
  EXPECT_EQ(redovi[1].duzina, 1);
  EXPECT_EQ(redovi[2].vrednost, u"X"_s);
  EXPECT_EQ(redovi[2].duzina, 0);
}

TEST(frmDialog, DateFieldKeepsTheFocusUntilItHoldsADate) {
  // The date stands in row 1 because row 0 ignores its type. The third row gives the focus
  // somewhere to go once the date is accepted.
  std::vector<DialogRed> redovi{tekstRed(u"Od"_s, u"0001"_s, 4),
                                tekstRed(u"Datum"_s, u"31.02.2024"_s, 10, {}, u"DATETIME"_s),
                                tekstRed(u"Napomena"_s, {}, 20)};
  frmDialog dialog;
  const QString shortDate = QStringLiteral("29.02.2024");
  whenShown([shortDate](frmDialog& d) {
    QLineEdit* datum = textBox(d, 1);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), datum);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), datum) << "31.02.2024 is no date";
    // The button must refuse the date too, not only the Tab key: the window stays open and the
    // focus stays in the date field.
    QTest::mouseClick(button(d, "OKButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(d.isVisible()) << "OK must not take an invalid date";
    EXPECT_EQ(focused(), datum);

    retype(QString());
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), datum) << "an empty date field cannot be left";

    // 2024 is a leap year, so this day exists, while 31 February does not.
    retype(u"29.02.2024"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), textBox(d, 2));
    // Leaving the field keeps the date in the same day.month.year form, and that text is what the
    // row receives.
    EXPECT_EQ(datum->text(), shortDate);
    QTest::mouseClick(button(d, "OKButton"), Qt::LeftButton);
  });
  dialog.Prikaz(redovi, {}, {});
  EXPECT_TRUE(dialog.bOk);
  EXPECT_EQ(redovi[1].vrednost, shortDate);
}

}  // namespace
}  // namespace orsek
