#pragma once

// The reads and the write the form window asks for by name: the rows of a
// form as the grid shows them, and the empty coefficient group a database
// without groups gets.

#include <QString>

#include <optional>

namespace orsek {

class Connection;
class Recordset;

/// The number of coefficient groups (rows of Koef); nullopt when it cannot
/// be read.
std::optional<int> BrojGrupaKoeficijenata(Connection& konekcija);

/// Adds one empty coefficient group (no employees, no sum) for the user to
/// fill in the master data. False with the cause on the connection.
bool DodajPraznuGrupuKoeficijenata(Connection& konekcija);

/// Opens the coefficient groups by group, read only.
bool OtvoriGrupeKoeficijenata(Connection& konekcija, Recordset& rs);

/// Opens the single UZ row for editing; its figures are its own key.
bool OtvoriRedUZ(Connection& konekcija, Recordset& rs);

/// Opens the month's row of the form table `tabela` (OPD1 or OPDN1) with the
/// columns `kolone` (a list separated by ", ") for editing, keyed by year
/// and month.
bool OtvoriRedObrasca(Connection& konekcija, const QString& tabela, const QString& kolone, const QString& godina,
                      const QString& mesec, Recordset& rs);

/// Opens the OPD1 record of every month (year, month, employees, gross, tax,
/// tax paid), by year and month, for editing. False with the cause on the
/// connection.
bool OtvoriEvidencijuOPD1(Connection& konekcija, Recordset& rs);

/// Reads the month's whole row of the form table `tabela` again, read only.
bool ProcitajRedObrasca(Connection& konekcija, const QString& tabela, const QString& godina, const QString& mesec,
                        Recordset& rs);

}  // namespace orsek
