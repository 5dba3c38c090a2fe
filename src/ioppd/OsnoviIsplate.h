#pragma once

// The exchange file of the payment bases, "IOPPDOsnov.xml": the whole table
// IOPPDOsnov as a saved recordset in the ADO XML rowset format, one file per
// installation, shared by every company database opened from it.

#include <QString>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// The exchange file's path: "IOPPDOsnov.xml" in the program's home folder.
QString PutanjaOsnovaIsplate();

/// Writes every row and column of IOPPDOsnov (in table order, by code) to
/// the exchange file at `putanja`. When the file exists the user is asked
/// through `pitanja` whether to overwrite it; on No nothing is written and
/// the result is true. The file is written whole or not at all. False, with
/// the reason in `greska`, when the table cannot be read or the file cannot
/// be written.
bool IzvozOsnovaIsplate(Connection& konekcija, const QString& putanja, PitanjaKorisniku& pitanja, QString& greska);

/// Imports the exchange file at `putanja` into IOPPDOsnov in one
/// transaction: a basis the table lacks is added with the file's columns
/// OsnovID to Prirez, a basis it has gets the file's description and rates;
/// no basis is deleted and no group code (KontirId) or scale flag (Skaliran)
/// changes. An attribute the file lacks (an older export) imports as empty:
/// no description, a rate of 0. When the file does not exist the default
/// bases that the table lacks are added instead. False, with the reason in
/// `greska` and nothing changed, when the file is no rowset file or a row
/// is refused.
bool UvozOsnovaIsplate(Connection& konekcija, const QString& putanja, QString& greska);

}  // namespace orsek
