#pragma once

// The month's IOPPD rows as a file for sending: the comma-separated text file
// (Windows-1250, CRLF, a D line per row and the closing Z line with the
// totals) or, for a name ending in "xls", a workbook with the same columns.

#include "foundation/Money.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace orsek {

class Recordset;

/// What every line of the file carries besides the row: the company's tax
/// number and the year and month as the window shows them.
struct ZaglavljeFajlaIOPPD {
  QString firmaPIB;
  QString godina;
  QString mesec;
};

/// The nine amounts of a line, in the order of the file's fields 10 to 18.
using IznosiFajlaIOPPD = std::array<Money, 9>;

/// Whether a chosen name gets the workbook: it ends in "xls", lower case only.
bool JeExcelImeIOPPD(const QString& ime);

/// The text file of the rows the recordset shows (its filter and order), in
/// Windows-1250 with CRLF after every line: the D lines, then the Z line with
/// the totals summed at full precision and rounded once. nullopt, with the
/// rows concerned in `greska`, when a text field holds a comma (the file has
/// no quoting) or a character Windows-1250 cannot hold.
std::optional<QByteArray> TekstFajlaIOPPD(const Recordset& redovi, const ZaglavljeFajlaIOPPD& z, QString& greska);

/// Writes the text file at `putanja`: an older file there is replaced only
/// by the whole new one; a new file is readable by its owner only. False
/// with the reason in `greska` (nothing written then).
bool SnimiIOPPDFajl(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaIOPPD& z, QString& greska);

/// Writes the workbook at `putanja`: one sheet, a row per IOPPD row from
/// row 1 and the closing row after them, the columns of the text file (a
/// workbook holds commas and every letter, so nothing is refused). The same
/// whole-or-nothing replacement as the text file.
bool SnimiIOPPDExcel(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaIOPPD& z, QString& greska);

}  // namespace orsek
