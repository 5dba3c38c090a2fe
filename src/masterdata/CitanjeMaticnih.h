#pragma once

// The reads and writes the master-data windows ask for by name: the
// employee register, the code lists of an employee's editor, the leaving
// date cleared, and the contribution rates with their codes' names.

#include <QString>
#include <QStringList>

namespace orsek {

class Connection;
class Recordset;

/// Opens the code list that an employee's column `kolona` takes its values
/// from ("RadnoMesto", "Kvalifikacija", "Opstina", "Banka"), by code. False for any
/// other column, or with the cause on the connection.
bool OtvoriSifarnikRadnika(Connection& konekcija, const QString& kolona, Recordset& rs);

/// Opens the employees with the columns `kolone`, by code, for editing
/// (keyed by Radnik); with `samoAktivni` only the active ones. False with
/// the cause on the connection.
bool OtvoriRegistarRadnika(Connection& konekcija, const QStringList& kolone, bool samoAktivni, Recordset& rs);

/// Opens the contribution rates by municipality and code with the column
/// expressions `izrazi` (over Doprinosi and the codes' DoprinosiSifre) for
/// editing: a save changes the rate's row only, keyed by the first two
/// columns. False with the cause on the connection.
bool OtvoriStopeDoprinosa(Connection& konekcija, const QStringList& izrazi, Recordset& rs);

}  // namespace orsek
