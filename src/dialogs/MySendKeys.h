#pragma once

// Keystrokes typed by the program itself, in the classic SendKeys syntax:
// + ^ % hold Shift, Ctrl, Alt around the next token; (abc) types a group;
// {NAME} or {NAME count} presses a named key (or the first character of the
// braces) count times; ~ is Enter. The keys act inside this program only: they
// become key events delivered to the widget that has the focus when each event
// is processed. Nothing is ever sent to another program.

#include <QString>

#include <optional>
#include <vector>

namespace orsek {

/// One keyboard event of a synthesized key sequence.
struct KeyRecord {
  int key = 0;       ///< the Qt::Key; 0 for a character typed by its code alone
  bool down = true;  ///< a key press, else a key release
  QString text;      ///< what the key types (empty for keys that type nothing)

  friend bool operator==(const KeyRecord&, const KeyRecord&) = default;
};

/// The keyboard events of a key text, in order: modifier presses and releases
/// are events of their own, a character that needs Shift is wrapped in a Shift
/// press and release unless a + prefix already holds Shift, and a character
/// without a key of its own is typed by its code (key 0). Returns nullopt for
/// a malformed text: one that ends in a modifier prefix, or one whose single
/// token needs more events than the sequence has room for at that moment (it
/// starts with room for 512 and grows by 511 after a token that leaves 25 or
/// fewer places, so {TAB 300} is refused). The empty text gives no events.
std::optional<std::vector<KeyRecord>> ParseKeys(const QString& keys);

/// Types the keys of `keys` into this program: the events are queued and each
/// goes, when processed, to the widget that has the keyboard focus then (or
/// nowhere when the program has none). Returns false, sending nothing, for a
/// malformed text (see ParseKeys) or when there is no application. `wait` is
/// kept for callers that ask for it and has no effect: the events are always
/// processed once the caller returns to the event loop.
bool MySendKeys(const QString& keys, bool wait = false);

}  // namespace orsek
