#pragma once

// The table exporters: the visible columns and the rows of a grid written out
// of the program as an Excel workbook (.xlsx), an OpenDocument spreadsheet
// (.ods, for LibreOffice/OpenOffice Calc) or an HTML table. They take a plain
// description of the table (no window), write the file whole or not at all
// and then hand it to the desktop's default program.
//
// Sheet layout of the spreadsheets: A1 the company name, A2 place "," address,
// A4 the title; the captions on row 5 and the rows from row 6 (.xlsx), the
// captions on row 6 and the rows from row 7 (.ods). Hidden columns are left
// out and leave no gap.

#include "foundation/Firma.h"

#include <QtCore/qnamespace.h>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractItemModel;

namespace orsek {

/// What the database field behind a grid column is, when the grid knows it.
enum class VrstaPolja {
  Nepoznata,  ///< no recordset behind the grid, or the recordset lacks the field
  Tekst,      ///< variable-length text: read as text, so codes keep leading zeros
  Novac,      ///< a currency amount
  Ostalo,     ///< any other field
};

/// The header role (horizontal headerData) under which a model gives a
/// column's own number format ("0.00", "#,##0.00", ...); the exports pass it
/// on as KolonaIzvoza::formatBroja.
inline constexpr int kUlogaFormataBroja = Qt::UserRole + 40;

/// One grid column as the exporters see it.
struct KolonaIzvoza {
  /// The column's caption; the number format is chosen from it.
  QString naslov;
  /// The model column the values come from when the rows are read from a
  /// model; -1 takes the column's position in TabelaZaIzvoz::kolone.
  int kolonaModela = -1;
  /// The grid column's width in pixels; 0 leaves the sheet's default width.
  int sirina = 0;
  /// The grid column's own number format ("0.00", "#,##0.00", "Fixed",
  /// "0.000", "#,##0.000", "0.0"); empty when it has none.
  QString formatBroja;
  /// The field behind the column.
  VrstaPolja vrstaPolja = VrstaPolja::Nepoznata;
  /// A hidden column is not exported.
  bool skrivena = false;
  /// The grid column's font (used by the .xlsx export); empty/0 keep the
  /// sheet's default. "MS Sans Serif" becomes "Arial".
  QString font;
  double velicinaFonta = 0;
};

/// The table to export. Cell values: Money (written as an exact number),
/// numbers, numeric text in C form ("1234.50", written as a number unless the
/// column is a text column or the text would lose leading zeros or digits),
/// QDate/QDateTime, text of any kind ("|", quotes, commas and line breaks
/// are kept), or null (an empty cell).
struct TabelaZaIzvoz {
  /// The title (sNaslov); when empty the grid's caption is the title.
  QString naslov;
  QString naslovGrida;
  /// The company lines; the current company's globals by default.
  QString firmaNaziv = gFirmaNaziv;
  QString firmaMesto = gFirmaMesto;
  QString firmaAdresa = gFirmaAdresa;

  /// The grid's columns in the order the grid shows them (hidden ones too).
  QList<KolonaIzvoza> kolone;

  /// Rows read straight from a model (a sorting/filtering proxy included):
  /// every row of the model, data of role ulogaModela (Qt::EditRole by
  /// default, Qt::DisplayRole when the edit role gives nothing). A model that
  /// loads lazily is made to fetch all its rows first.
  QAbstractItemModel* model = nullptr;
  int ulogaModela = Qt::EditRole;

  /// Or rows from an accessor (used when `vrednost` is set, instead of the
  /// model): brojRedova rows, vrednost(row, index into kolone).
  int brojRedova = 0;
  std::function<QVariant(int red, int kolona)> vrednost;

  /// The title that is written: naslov, or naslovGrida when naslov is empty.
  QString efektivniNaslov() const { return naslov.isEmpty() ? naslovGrida : naslov; }
};

/// The outcome of an export.
struct IshodIzvoza {
  bool uspeh = false;
  /// Why the file could not be written (for the error report); empty on success.
  QString razlog;
  explicit operator bool() const { return uspeh; }
};

/// Horizontal alignment of an exported column.
enum class Poravnanje { Nijedno, Levo, Desno };

/// The format an exporter gives a column. formatBroja is in spreadsheet
/// notation: "0.00", "#,##0.00", "0", "0000000000000", "000000", "@" (text),
/// "DD.MM.YYYY" (a date); empty keeps the general format.
struct FormatKolone {
  QString formatBroja;
  Poravnanje poravnanje = Poravnanje::Nijedno;
  /// The column's values are written as text.
  bool tekst = false;
};

/// The column format of ExportUExcel: by caption, the grid column's number
/// format and the field behind it.
FormatKolone FormatKoloneExcel(const KolonaIzvoza& kolona);
/// The column format of ExportUExcelSSS (the older rule set).
FormatKolone FormatKoloneExcelSSS(const KolonaIzvoza& kolona);
/// The column format of ExportUooCalc.
FormatKolone FormatKoloneCalc(const KolonaIzvoza& kolona);

/// Writes the table to an Excel workbook at `putanja` with the formats of
/// FormatKoloneExcel; title at 18 points, grey wrapped captions. The file is
/// replaced whole or left as it was. Opens it with the desktop's default
/// program when `otvori` is true and there is a display.
IshodIzvoza ExportUExcel(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori = true);
/// The same with the formats of FormatKoloneExcelSSS.
IshodIzvoza ExportUExcelSSS(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori = true);
/// Writes the table to an OpenDocument spreadsheet (.ods) at `putanja` with
/// the formats of FormatKoloneCalc; whole or not at all; opened as above.
IshodIzvoza ExportUooCalc(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori = true);
/// Writes the table as an HTML page with one table (captions, then the rows;
/// every cell escaped) at `putanja`, replacing the file's content; whole or
/// not at all; opened as above.
IshodIzvoza ExportUHtml(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori = true);

/// A path for a new export in the report folder: the title with characters
/// that do not belong in a file name replaced by "_" ("Tabela" when empty),
/// the date and time, and `ekstenzija` ("xlsx", "ods", "htm").
QString PutanjaIzvoza(const QString& naslov, const QString& ekstenzija);

/// Whether an exported file can be shown: a display exists (not the offscreen
/// or minimal platform, and on X11/Wayland a display is set).
bool MozeOtvoritiIzvoz();

}  // namespace orsek
