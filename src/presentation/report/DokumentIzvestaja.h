#pragma once

// A laid-out report: pages of positioned items in twips. The layout computes
// it once; the painter (preview, printer, PDF), the HTML writer and the RTF
// writer all render the same pages.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace orsek {

/// One thing drawn on a page.
struct StavkaStrane {
  enum class Vrsta { Tekst, Linija, Okvir, Slika };
  Vrsta vrsta = Vrsta::Tekst;
  /// The box in twips from the page's top left corner; for a line, from its
  /// first point (top left) to its second point (bottom right).
  QRectF mesto;
  QString tekst;
  QFont font;
  Qt::Alignment poravnanje = Qt::AlignLeft | Qt::AlignVCenter;
  bool prelom = false;  ///< the text wraps inside its box
  QColor boja = Qt::black;
  QColor pozadina;     ///< invalid: no fill
  bool okvir = false;  ///< a border around a text
  QColor bojaOkvira = Qt::black;
  double debljina = 0;  ///< pen width in twips (0: the thinnest line)
  QImage slika;
  /// The row of a table (0 the header row) and its column, for the HTML and
  /// RTF writers; -1 for items outside a table.
  int redTabele = -1;
  int kolonaTabele = -1;
};

struct StranaIzvestaja {
  std::vector<StavkaStrane> stavke;
};

struct DokumentIzvestaja {
  QString naslov;
  /// The paper in its orientation, in twips.
  QSizeF velicina{11906, 16838};
  QPageLayout::Orientation orijentacija = QPageLayout::Portrait;
  /// A picture drawn under every page (the copy mark); null when none.
  QImage pozadina;
  std::vector<StranaIzvestaja> strane;

  int brojStrana() const { return static_cast<int>(strane.size()); }
};

/// Saves the laid-out pages to a file of the program's own format (the
/// preview's "Snimi izveštaj"), whole or not at all; false with the reason.
bool sacuvajDokument(const DokumentIzvestaja& dokument, const QString& putanja, QString& greska);
/// Reads pages saved by sacuvajDokument; nullopt with the reason for a file
/// that is missing or not such a file.
std::optional<DokumentIzvestaja> ucitajDokument(const QString& putanja, QString& greska);

}  // namespace orsek
