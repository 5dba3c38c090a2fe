#pragma once

// Writes a laid-out report as an HTML page: every page a sheet of its own,
// every item at its place, pictures embedded, so the page looks as printed.

#include "presentation/report/DokumentIzvestaja.h"

#include <QByteArray>
#include <QString>

namespace orsek {

class PisacHtml {
 public:
  /// The page as UTF-8 text.
  static QByteArray html(const DokumentIzvestaja& dokument);
  /// Writes the page whole or not at all; false with the reason in `greska`.
  static bool snimi(const DokumentIzvestaja& dokument, const QString& putanja, QString& greska);
};

}  // namespace orsek
