#include "dialogs/MySendKeys.h"
#include "support/TwoFieldWindow.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// A record list as text: "+" press, "-" release, the key's name ("#" for a
// character typed by its code) and what it types between quotes.
std::string render(const std::vector<KeyRecord>& records) {
  QStringList parts;
  for (const KeyRecord& r : records) {
    QString part = r.down ? u"+"_s : u"-"_s;
    part += r.key == 0 ? u"#"_s : QKeySequence(r.key).toString(QKeySequence::PortableText);
    if (!r.text.isEmpty() && r.text.at(0).isPrint()) part += u"'"_s + r.text + u"'"_s;
    parts << part;
  }
  return parts.join(u' ').toStdString();
}

std::string repeat(const std::string& once, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += (i > 0 ? " " : "") + once;
  return all;
}

struct ParseCase {
  const char* keys;
  std::string records;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << '"' << c.keys << '"';
}

class ParseKeysCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseKeysCases, GiveTheEventsInOrder) {
  const auto records = ParseKeys(QString::fromUtf8(GetParam().keys));
  ASSERT_TRUE(records.has_value()) << GetParam().keys;
  EXPECT_EQ(render(*records), GetParam().records) << GetParam().keys;
}

const std::string kTab = "+Tab -Tab";
const std::string kShiftedT = "+Shift +T'T' -T'T' -Shift";

INSTANTIATE_TEST_SUITE_P(
    Syntax, ParseKeysCases,
    ::testing::Values(
        ParseCase{"", ""}, ParseCase{"{TAB}", kTab}, ParseCase{"{tab}", kTab},
        ParseCase{"+{TAB}", "+Shift +Tab -Tab -Shift"}, ParseCase{"{LEFT 3}", repeat("+Left -Left", 3)},
        // Counts: missing, zero or not a number mean one; halves go to the even neighbour.
        ParseCase{"{TAB 0}", kTab}, ParseCase{"{TAB x}", kTab}, ParseCase{"{TAB -2}", kTab},
        ParseCase{"{TAB 2.5}", repeat(kTab, 2)}, ParseCase{"{TAB 3.5}", repeat(kTab, 4)},
        ParseCase{"{TAB 2x}", repeat(kTab, 2)},
        // Two blanks: the second item is empty.
        ParseCase{"{TAB  3}", kTab},
        // No such name: the first character, with the Shift it needs.
        ParseCase{"{TAB3}", kShiftedT}, ParseCase{"{t 2}", "+T't' -T't' +T't' -T't'"},
        ParseCase{"{BS}{DEL}{ENTER}{ESC}{F12}{PGDN}",
                  "+Backspace -Backspace +Del -Del +Return -Return +Esc -Esc +F12 -F12 +PgDown -PgDown"},
        ParseCase{"~", "+Return -Return"}, ParseCase{"{~}", "+Shift +~'~' -~'~' -Shift"},
        ParseCase{"{+}{^}{%}", "+Shift ++'+' -+'+' -Shift +Shift +^'^' -^'^' -Shift +Shift +%'%' -%'%' -Shift"},
        ParseCase{"{(}{)}", "+Shift +('(' -('(' -Shift +Shift +)')' -)')' -Shift"},
        ParseCase{"{{}", "+Shift +{'{' -{'{' -Shift"}, ParseCase{"{}}", "+Shift +}'}' -}'}' -Shift"},
        // Fewer than one character between the braces is no braced key.
        ParseCase{"{}", "+Shift +}'}' -}'}' -Shift"},
        ParseCase{"aA1", "+A'a' -A'a' +Shift +A'A' -A'A' -Shift +1'1' -1'1'"},
        // A + prefix makes the key type its shifted character, with no second Shift.
        ParseCase{"+a", "+Shift +A'A' -A'A' -Shift"}, ParseCase{"+A", "+Shift +A'A' -A'A' -Shift"},
        ParseCase{"+1", "+Shift +!'!' -!'!' -Shift"}, ParseCase{"^a", "+Control +A'a' -A'a' -Control"},
        ParseCase{"%{F4}", "+Alt +F4 -F4 -Alt"}, ParseCase{"+^a", "+Shift +Control +A'A' -A'A' -Control -Shift"},
        // A prefix holds only over the next token; a group is one token.
        ParseCase{"+ab", "+Shift +A'A' -A'A' -Shift +B'b' -B'b'"},
        ParseCase{"+(ab)", "+Shift +A'A' -A'A' +B'B' -B'B' -Shift"},
        // Inside a group only ~ keeps a meaning.
        ParseCase{"(a+~)", "+A'a' -A'a' +Shift ++'+' -+'+' -Shift +Return -Return"},
        ParseCase{"(abc", "+A'a' -A'a' +B'b' -B'b' +C'c' -C'c'"},
        ParseCase{"{abc", "+A'a' -A'a' +B'b' -B'b' +C'c' -C'c'"}, ParseCase{"()", "+Shift +)')' -)')' -Shift"},
        // Characters without a key of their own are typed by their code.
        ParseCase{"€č", "+#'€' -#'€' +#'č' -#'č'"}, ParseCase{"{é 2}", "+#'é' -#'é' +#'é' -#'é'"},
        ParseCase{"a b", "+A'a' -A'a' +Space' ' -Space' ' +B'b' -B'b'"}));

TEST(ParseKeys, MalformedTextsGiveNothing) {
  for (const char* keys : {"abc+", "^", "+%", "a{TAB}^+"}) {
    EXPECT_FALSE(ParseKeys(QString::fromUtf8(keys)).has_value()) << keys;
  }
}

TEST(ParseKeys, OneTokenMustFitTheRoomLeft) {
  // 512 events fit at the start; a token that would need more is refused, so a
  // huge count cannot build an endless sequence.
  EXPECT_EQ(ParseKeys(u"{TAB 256}"_s)->size(), 512u);
  EXPECT_FALSE(ParseKeys(u"{TAB 257}"_s).has_value());
  EXPECT_FALSE(ParseKeys(u"{TAB 300}"_s).has_value());
  EXPECT_FALSE(ParseKeys(u"{TAB 99999999999}"_s).has_value());
  // The room grows by 511 after a token that leaves 25 places or fewer ...
  EXPECT_EQ(ParseKeys(u"{TAB 250}{TAB 250}"_s)->size(), 1000u);
  // ... and not after one that leaves more.
  EXPECT_FALSE(ParseKeys(u"{TAB 240}{TAB 240}"_s).has_value());
}

// ---------------------------------------------------------------------------
// Delivery to the focused widget of this program.

class SendKeysWindow : public test::TwoFieldWindow {
 protected:
  static void deliver() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(SendKeysWindow, KeysFollowTheFocus) {
  ASSERT_TRUE(MySendKeys(u"ab{TAB}Cd€"_s, true));
  EXPECT_TRUE(m_first->text().isEmpty()) << "the events must be queued, not delivered at once";
  deliver();
  EXPECT_EQ(m_first->text(), u"ab"_s);
  EXPECT_EQ(m_second->text(), u"Cd€"_s);
  EXPECT_EQ(QApplication::focusWidget(), m_second);

  ASSERT_TRUE(MySendKeys(u"+{TAB}"_s));
  deliver();
  EXPECT_EQ(QApplication::focusWidget(), m_first);
}

TEST_F(SendKeysWindow, ModifiersActAsCommands) {
  m_first->setText(u"staro"_s);
  ASSERT_TRUE(MySendKeys(u"^az{HOME}+{END}{DEL}x"_s));
  deliver();
  // Ctrl+A selected everything for z to replace; Shift+End selected it again for Delete.
  EXPECT_EQ(m_first->text(), u"x"_s);
}

TEST_F(SendKeysWindow, MalformedTextSendsNothing) {
  EXPECT_FALSE(MySendKeys(u"abc+"_s));
  deliver();
  EXPECT_TRUE(m_first->text().isEmpty());
}

}  // namespace
}  // namespace orsek
