#pragma once

// Draws the pages of a laid-out report with QPainter: into the preview, onto
// the printer and into a PDF file. All three get the same pages.

#include "presentation/report/DokumentIzvestaja.h"

#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace orsek {

class CrtacIzvestaja {
 public:
  /// Draws page `strana` (0 based) with a painter whose coordinates are twips
  /// of the page (the caller scales the painter to its device and zoom);
  /// `dpi` is the painter's device resolution, which font sizes depend on.
  static void crtajStranu(QPainter& painter, const DokumentIzvestaja& dokument, int strana, double dpi);

  /// Writes the document as a PDF file, whole or not at all, with its title
  /// and author in the document's metadata. False with the reason in `greska`
  /// when the file cannot be written.
  static bool snimiPdf(const DokumentIzvestaja& dokument, const QString& putanja, const QString& naslov,
                       const QString& autor, QString& greska);

  /// Prints the document on the printer (its copies, device and paper as
  /// set; the page size follows the document). `napredak` is called before
  /// every page with its number; returning false abandons the job. False with
  /// the reason in `greska` when the printer cannot be used.
  static bool stampaj(const DokumentIzvestaja& dokument, QPrinter& stampac, const std::function<bool(int)>& napredak,
                      QString& greska);

  /// The document metadata (XMP) with the title, the author and the program.
  static QByteArray xmpMetapodaci(const QString& naslov, const QString& autor);
};

}  // namespace orsek
