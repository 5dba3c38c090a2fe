#include "dialogs/MySendKeys.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// The held modifiers while a prefix is in force.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;

// Room for events at the start, and how much is added when a token leaves
// little. A single token that overflows the room makes the text malformed;
// this also bounds what a huge repeat count can ask for.
constexpr std::size_t kStartRoom = 512;
constexpr std::size_t kGrowth = 511;
constexpr std::size_t kLowRoom = 25;

// Key names of the braces (looked up in upper case).
const QHash<QString, int>& keyNames() {
  static const QHash<QString, int> names = [] {
    QHash<QString, int> n;
    for (const char* name : {"BACKSPACE", "BS", "BKSP"}) n.insert(QString::fromLatin1(name), Qt::Key_Backspace);
    n.insert(u"BREAK"_s, Qt::Key_Pause);
    n.insert(u"CAPSLOCK"_s, Qt::Key_CapsLock);
    for (const char* name : {"DELETE", "DEL"}) n.insert(QString::fromLatin1(name), Qt::Key_Delete);
    n.insert(u"DOWN"_s, Qt::Key_Down);
    n.insert(u"END"_s, Qt::Key_End);
    n.insert(u"ENTER"_s, Qt::Key_Return);
    n.insert(u"ESC"_s, Qt::Key_Escape);
    n.insert(u"HELP"_s, Qt::Key_Help);
    n.insert(u"HOME"_s, Qt::Key_Home);
    for (const char* name : {"INS", "INSERT"}) n.insert(QString::fromLatin1(name), Qt::Key_Insert);
    n.insert(u"LEFT"_s, Qt::Key_Left);
    n.insert(u"NUMLOCK"_s, Qt::Key_NumLock);
    n.insert(u"PGDN"_s, Qt::Key_PageDown);
    n.insert(u"PGUP"_s, Qt::Key_PageUp);
    n.insert(u"PAUSE"_s, Qt::Key_Pause);
    n.insert(u"PRINT"_s, Qt::Key_Printer);
    for (const char* name : {"PRTSC", "PRTSCN", "PRINTSCRN", "PRINTSCREEN"})
      n.insert(QString::fromLatin1(name), Qt::Key_Print);
    n.insert(u"RIGHT"_s, Qt::Key_Right);
    n.insert(u"SCROLLLOCK"_s, Qt::Key_ScrollLock);
    n.insert(u"SELECT"_s, Qt::Key_Select);
    n.insert(u"TAB"_s, Qt::Key_Tab);
    n.insert(u"UP"_s, Qt::Key_Up);
    for (int f = 1; f <= 16; ++f) n.insert(u"F"_s + QString::number(f), Qt::Key_F1 + f - 1);
    return n;
  }();
  return names;
}

// The text a named key types, as a real keyboard gives it to the widgets
// (a text editor inserts a tab only when the event carries "\t").
QString keyText(int key) {
  switch (key) {
    case Qt::Key_Tab:
      return u"\t"_s;
    case Qt::Key_Return:
      return u"\r"_s;
    case Qt::Key_Escape:
      return u"\x1b"_s;
    case Qt::Key_Backspace:
      return u"\b"_s;
    default:
      return {};
  }
}

// The keyboard the characters are typed on: a plain US layout. A character of
// the layout is typed by its key, with Shift where the layout needs it; every
// other character (letters with diacritics, €, Cyrillic) is typed by its code,
// which gives the same text in the widgets.
const QString kUnshifted = u"`1234567890-=[]\\;',./"_s;
const QString kShifted = u"~!@#$%^&*()_+{}|:\"<>?"_s;

struct LayoutKey {
  QChar plain;  // the key, named by what it types without Shift
  bool shift;   // the character needs Shift
};

std::optional<LayoutKey> layoutKey(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'a' && u <= u'z') return LayoutKey{c, false};
  if (u >= u'A' && u <= u'Z') return LayoutKey{c.toLower(), true};
  if (u == u' ') return LayoutKey{c, false};
  if (const qsizetype at = kUnshifted.indexOf(c); at >= 0) return LayoutKey{c, false};
  if (const qsizetype at = kShifted.indexOf(c); at >= 0) return LayoutKey{kUnshifted.at(at), true};
  return std::nullopt;
}

// What a layout key types with or without Shift.
QChar typedBy(QChar plain, bool shift) {
  if (!shift) return plain;
  if (plain.unicode() >= u'a' && plain.unicode() <= u'z') return plain.toUpper();
  const qsizetype at = kUnshifted.indexOf(plain);
  return at >= 0 ? kShifted.at(at) : plain;
}

// The leading number of a text, 0 when it has none ("2.5x" gives 2.5).
double leadingNumber(const QString& text) {
  static const QRegularExpression number(uR"(^\s*[+-]?(\d+(\.\d*)?|\.\d+))"_s);
  const QRegularExpressionMatch match = number.match(text);
  return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

class KeyParser {
 public:
  explicit KeyParser(const QString& keys) : m_keys(keys) {}

  std::optional<std::vector<KeyRecord>> run() {
    while (m_position < m_keys.size()) {
      if (!parseNext()) return std::nullopt;
      if (m_records.size() + kLowRoom >= m_room) m_room += kGrowth;
    }
    return std::move(m_records);
  }

 private:
  bool parseNext() {
    // A prefix at the end of the text has nothing to hold its key over.
    if (m_position >= m_keys.size()) return false;
    const QChar c = m_keys.at(m_position++);
    switch (c.unicode()) {
      case u'+':
        return sendModifier(Qt::Key_Shift, kShift);
      case u'^':
        return sendModifier(Qt::Key_Control, kCtrl);
      case u'%':
        return sendModifier(Qt::Key_Alt, kAlt);
      case u'(':
        return sendGroup();
      case u'{':
        return sendNamedKey();
      default:
        return sendChar(c);
    }
  }

  bool sendModifier(int key, int bit) {
    if (!add({key, true, {}})) return false;
    m_held |= bit;
    if (!parseNext()) return false;
    m_held &= ~bit;
    return add({key, false, {}});
  }

  // "(abc)": the characters between the parentheses, each plain. Without a
  // closing parenthesis, or with an empty group, reading goes on after "(".
  bool sendGroup() {
    const qsizetype close = m_keys.indexOf(u')', m_position);
    if (close <= m_position) return true;
    for (qsizetype i = m_position; i < close; ++i) {
      if (!sendChar(m_keys.at(i))) return false;
    }
    m_position = close + 1;
    return true;
  }

  // "{NAME count}": the braces hold at least one character, so "{}}" is the
  // closing brace. Without a closing brace reading goes on after "{".
  bool sendNamedKey() {
    const qsizetype close = m_keys.indexOf(u'}', m_position + 1);
    if (close < 0) return true;
    const QString content = m_keys.mid(m_position, close - m_position);
    const QStringList items = content.split(u' ');
    int count = 1;
    if (items.size() > 1) {
      // Halves go to the even neighbour ({TAB 2.5} is two tabs); a huge count
      // is cut here and then refused by the room check.
      const double rounded = std::nearbyint(leadingNumber(items.at(1)));
      if (rounded > 1) count = rounded > 1e6 ? 1000000 : static_cast<int>(rounded);
    }
    const auto named = keyNames().constFind(items.at(0).toUpper());
    for (int i = 0; i < count; ++i) {
      bool ok = false;
      if (named != keyNames().constEnd()) {
        ok = addKey(*named, keyText(*named), false);
      } else if (const auto key = layoutKey(content.at(0))) {
        ok = addLayoutKey(*key);
      } else {
        ok = addUnicodeChar(content.at(0));
      }
      if (!ok) return false;
    }
    m_position = close + 1;
    return true;
  }

  bool sendChar(QChar c) {
    switch (c.unicode()) {
      case u'~':
      case u'\r':
        return addKey(Qt::Key_Return, keyText(Qt::Key_Return), false);
      case u'\t':
        return addKey(Qt::Key_Tab, keyText(Qt::Key_Tab), false);
      case u'\b':
        return addKey(Qt::Key_Backspace, keyText(Qt::Key_Backspace), false);
      case u'\x1b':
        return addKey(Qt::Key_Escape, keyText(Qt::Key_Escape), false);
      default:
        break;
    }
    if (const auto key = layoutKey(c)) return addLayoutKey(*key);
    return addUnicodeChar(c);
  }

  // A key of the layout types its shifted character whenever Shift is down,
  // whether the layout or a + prefix holds it: +a types A.
  bool addLayoutKey(const LayoutKey& key) {
    const QChar typed = typedBy(key.plain, key.shift || (m_held & kShift) != 0);
    return addKey(typed.toUpper().unicode(), QString(typed), key.shift);
  }

  // One press and release, inside a Shift press and release when the key
  // needs Shift and no + prefix holds it already.
  bool addKey(int key, const QString& text, bool needsShift) {
    const bool pressShift = needsShift && (m_held & kShift) == 0;
    if (pressShift && !add({Qt::Key_Shift, true, {}})) return false;
    if (!add({key, true, text}) || !add({key, false, text})) return false;
    return !pressShift || add({Qt::Key_Shift, false, {}});
  }

  bool addUnicodeChar(QChar c) { return add({0, true, QString(c)}) && add({0, false, QString(c)}); }

  bool add(KeyRecord record) {
    if (m_records.size() >= m_room) return false;
    m_records.push_back(std::move(record));
    return true;
  }

  const QString& m_keys;
  qsizetype m_position = 0;
  std::vector<KeyRecord> m_records;
  std::size_t m_room = kStartRoom;
  int m_held = 0;
};

Qt::KeyboardModifier modifierOf(int key) {
  switch (key) {
    case Qt::Key_Shift:
      return Qt::ShiftModifier;
    case Qt::Key_Control:
      return Qt::ControlModifier;
    case Qt::Key_Alt:
      return Qt::AltModifier;
    default:
      return Qt::NoModifier;
  }
}

// Delivers one event to whatever has the focus now: a Tab earlier in the same
// text has moved the focus, and the following keys must follow it.
void deliver(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) return;
  QKeyEvent event(type, key, modifiers, text);
  QApplication::sendEvent(target, &event);
}

}  // namespace

std::optional<std::vector<KeyRecord>> ParseKeys(const QString& keys) {
  return KeyParser(keys).run();
}

bool MySendKeys(const QString& keys, bool wait) {
  Q_UNUSED(wait);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  const auto records = ParseKeys(keys);
  if (!records) return false;
  Qt::KeyboardModifiers held;
  for (const KeyRecord& record : *records) {
    if (const Qt::KeyboardModifier modifier = modifierOf(record.key); modifier != Qt::NoModifier) {
      held.setFlag(modifier, record.down);
    }
    // With Ctrl or Alt down a key is a command, not typing.
    const QString text = (held & (Qt::ControlModifier | Qt::AltModifier)) ? QString() : record.text;
    const QEvent::Type type = record.down ? QEvent::KeyPress : QEvent::KeyRelease;
    QMetaObject::invokeMethod(
        qApp, [type, key = record.key, held, text] { deliver(type, key, held, text); }, Qt::QueuedConnection);
  }
  return true;
}

}  // namespace orsek
