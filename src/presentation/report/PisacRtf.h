#pragma once

// Writes a laid-out report as an RTF document for word processors: the pages
// of the report with every text in a frame at its place, lines and boxes as
// drawing objects, pictures embedded.

#include "presentation/report/DokumentIzvestaja.h"

#include <QByteArray>
#include <QString>

namespace orsek {

class PisacRtf {
 public:
  /// The document as RTF (7-bit text; other characters as \u escapes).
  static QByteArray rtf(const DokumentIzvestaja& dokument);
  /// Writes the document whole or not at all; false with the reason in `greska`.
  static bool snimi(const DokumentIzvestaja& dokument, const QString& putanja, QString& greska);
};

}  // namespace orsek
