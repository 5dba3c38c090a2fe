#pragma once

#include <QString>

namespace orsek {

/// Where the IOPPD data ask the user something or tell him something (the
/// fill's confirmation, a warning about a line that cannot be split, the
/// overwrite of the exchange file). The windows answer with the program's
/// own message box (`PitanjaIOPPDPorukom`); tests answer with a script.
class PitanjaIOPPD {
 public:
  virtual ~PitanjaIOPPD() = default;
  /// Shows `tekst` under `naslov` with the style of the message box (a sum
  /// of the vb... constants of Poruka.h) and returns the result code of the
  /// button pressed (vbOK, vbYes, vbNo, ...).
  virtual int pitaj(const QString& tekst, int stil, const QString& naslov) = 0;
};

/// The answers of the user through the program's own message box.
class PitanjaIOPPDPorukom : public PitanjaIOPPD {
 public:
  int pitaj(const QString& tekst, int stil, const QString& naslov) override;
};

}  // namespace orsek
