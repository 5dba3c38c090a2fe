#pragma once

// The year's OPD3 data as a file for electronic filing: the comma-separated
// text file (Windows-1250, CRLF, a D line per employee and the closing Z line
// with the totals) or, for a name ending in "xls", a workbook with the same
// fields.

#include <QByteArray>
#include <QString>

#include <optional>

namespace orsek {

class Recordset;

/// What every line carries besides the row: the company's tax number and the
/// year as the window shows it.
struct ZaglavljeFajlaOPD3 {
  QString firmaPIB;
  QString godina;
};

/// Whether a chosen name gets the workbook: it ends in "xls", in any letter case.
bool JeExcelImeOPD3(const QString& ime);

/// The text file of the rows of OPD23 the recordset shows (its filter and
/// order): a D line of 13 fields per row, then the Z line of 14 with the
/// totals summed at full precision and rounded once; amounts to cents, half
/// away from zero, with a decimal point; dates dd.MM.yyyy; an empty amount
/// counts as 0. nullopt, with the rows concerned in `greska`, when a text
/// holds a comma or a line break (the file has no quoting) or a character
/// Windows-1250 cannot hold.
std::optional<QByteArray> TekstFajlaOPD3(const Recordset& redovi, const ZaglavljeFajlaOPD3& z, QString& greska);

/// Writes the text file at `putanja`: an older file there is replaced only by
/// the whole new one; a new file is readable by its owner only. False with
/// the reason in `greska` (nothing written then).
bool SnimiOPD3Fajl(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaOPD3& z, QString& greska);

/// Writes the workbook at `putanja`: one sheet, a row per employee from row
/// 1 and the total row after them, the fields of the text file as text (a
/// workbook holds commas and every letter, so nothing is refused). The same
/// whole-or-nothing replacement as the text file.
bool SnimiOPD3Excel(const QString& putanja, const Recordset& redovi, const ZaglavljeFajlaOPD3& z, QString& greska);

}  // namespace orsek
