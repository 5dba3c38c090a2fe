#pragma once

// Where the main window's data asks the user something or tells him something
// (the upgrade question of the data opening, the crisis-tax change, the sums
// of a long table, data errors of the lines grid). The window answers with
// the program's own message box; tests answer with a script.

#include "foundation/PitanjaKorisniku.h"

#include <QString>

namespace orsek {

class PitanjaGlavnogProzora : public PitanjaKorisniku {
 public:
  /// Shows `tekst` with the style of the message box (a sum of the vb...
  /// constants of Poruka.h), the title (the program's title when empty) and
  /// the button captions separated by ';' (standard ones when empty); returns
  /// the result code of the button pressed.
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override = 0;
  /// A notice is an OK box with its icon.
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override;
  /// The same under the program's title with the standard buttons.
  int pitaj(const QString& tekst, int stil) { return pitaj(tekst, stil, QString(), QString()); }
};

/// The answers of the user through the program's own message box (`Poruka`).
class PitanjaGlavnogProzoraPorukom : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override;
};

}  // namespace orsek
