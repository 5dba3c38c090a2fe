#pragma once

#include <QString>

namespace orsek {

/// Where the calculation asks the user something or tells him something (the
/// statutory rate changes, a failed rate load). The window answers with the
/// program's own message box (`PitanjaPorukom`); tests answer with a script.
class PitanjaObracuna {
 public:
  virtual ~PitanjaObracuna() = default;
  /// Shows `tekst` with the style of the message box (a sum of the vb...
  /// constants of Poruka.h, under the program's title) and returns the
  /// result code of the button pressed (vbOK, vbYes, vbNo, ...).
  virtual int pitaj(const QString& tekst, int stil) = 0;
};

/// The answers of the user through the program's own message box.
class PitanjaPorukom : public PitanjaObracuna {
 public:
  int pitaj(const QString& tekst, int stil) override;
};

}  // namespace orsek
