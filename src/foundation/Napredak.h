#pragma once

// How far long work has come. The builders of tables and files work without
// a window: they tell the steps they have done to a receiver the window
// gives them (a progress bar that also keeps the window painted), or to
// nobody. Work that can be stopped asks the same receiver whether the user
// wants it stopped, at the points where it can stop cleanly.

#include <QString>

namespace orsek {

class Napredak {
 public:
  virtual ~Napredak() = default;
  /// `uradjeno` of `ukupno` steps are done of the work `opis` names.
  virtual void javi(int uradjeno, int ukupno, const QString& opis) = 0;
  /// Whether the user asked the work to stop; a receiver without a Stop
  /// button never does.
  virtual bool trazenPrekid() { return false; }
};

/// Tells the step to `napredak` when there is one.
inline void JaviNapredak(Napredak* napredak, int uradjeno, int ukupno, const QString& opis) {
  if (napredak != nullptr) napredak->javi(uradjeno, ukupno, opis);
}

/// Whether the user asked the work told to `napredak` to stop.
inline bool TrazenPrekid(Napredak* napredak) {
  return napredak != nullptr && napredak->trazenPrekid();
}

}  // namespace orsek
