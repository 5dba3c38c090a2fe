#pragma once

// Table printouts: the rows of a grid or of a recordset laid out as a plain
// table under the company name, with a page number in the footer. The result
// is a DokumentIzvestaja, so the table previews, prints and saves like any
// named report.

#include "foundation/Recordset.h"
#include "presentation/report/DokumentIzvestaja.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class QTableView;

namespace orsek {

struct KolonaStampe {
  QString naslov;
  /// Width in twips.
  double sirina = 1000;
  Qt::Alignment poravnanje = Qt::AlignLeft;
  /// The text may wrap inside the cell (the row grows).
  bool prelom = false;
};

struct TabelaZaStampu {
  std::vector<KolonaStampe> kolone;
  std::vector<QStringList> redovi;
  /// The footer row (column sums of the grid); empty for none.
  QStringList podnozja;
  /// Lines of the header row.
  int redovaZaglavlja = 1;
  /// Height of the header row in lines of the body font, and of a body row.
  double visinaZaglavlja = 1.5;
  double visinaReda = 1.1;
  /// Largest row height in twips; 0: no limit.
  double najvecaVisinaReda = 0;
  /// Every column is scaled so the table spans 95% of the text area, also
  /// when it is narrower (the recordset printout); otherwise only a wider
  /// table shrinks (the grid printout).
  bool uvekPrilagodi = false;
};

/// The page and fonts of a table printout.
struct PostavkaTabele {
  QString naslov;
  QString opis;
  bool polozeno = false;
  QFont font;           ///< body
  QFont fontNaslova;    ///< title paragraph
  QFont fontOpisa;      ///< description paragraph
  QFont fontZaglavlja;  ///< page header and footer
  double gore = 850, dole = 1120, levo = 1000, desno = 1000;
  /// Page header (the company name) and the footer's left part (the program's line).
  QString zaglavljeStrane;
  QString podnozjeStrane;
};

/// The grid's visible columns in the order shown, their captions, widths
/// (times 1.4, in twips) and alignment, and its rows as shown. A grid of more
/// than 15 columns gives `viseOd15` true (the printout turns landscape).
TabelaZaStampu tabelaIzGrida(QTableView& grid, bool& viseOd15);

/// A recordset's rows as a table: field names as captions, numbers and
/// dates right-aligned, widths by field type and the longest of the first 101
/// values. An empty or closed recordset gives a table without rows.
TabelaZaStampu tabelaIzRecordseta(Recordset& rs, const QFont& font, double najvecaVisinaReda = 0);

/// Lays the table out into pages: title and description on the first page,
/// the header row on every page.
DokumentIzvestaja rasporediTabelu(const TabelaZaStampu& tabela, const PostavkaTabele& postavka);

/// The left part of a table printout's page footer.
QString linijaPrograma();

}  // namespace orsek
