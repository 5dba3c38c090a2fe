#pragma once

// The lists the loan register works on: the loans with their employees'
// names, the employees and the creditors.

#include <QString>
#include <QVariant>

#include <optional>

namespace orsek {

class Connection;
class Recordset;

/// Opens the loans, writable to table Kredit, in the register's column order
/// (Radnik, Ime, Iznos, BrojRata, Rata, Ostatak, Datum, Kredit, Kreditor,
/// Zatvoren, Opis): Ime is the employee's surname, a space and first name.
/// Only one creditor's loans when `kreditor` is not empty, else only one
/// employee's when `radnik` is not empty; the filters are bound values.
/// False on a database failure, the list closed.
bool OtvoriKredite(Recordset& krediti, Connection& konekcija, const QString& kreditor, const QString& radnik);

/// Opens the employees and the creditors, each by its code, read only.
/// False when either could not be read.
bool OtvoriRadnikeIKreditore(Connection& konekcija, Recordset& radnici, Recordset& kreditori);

/// The name ("Prezime Ime") of the employee of that code in a list of the
/// employees, searched from its first row; nullopt when none has that code.
std::optional<QString> ImeRadnika(Recordset& radnici, const QString& sifra);

/// The words refusing `kredit` as the loan an instalment belongs to (its
/// field captioned `naziv`): a number that names no loan, or one that cannot
/// be looked up. Empty when a loan of that number exists.
QString ProveriKreditRate(Connection& konekcija, const QVariant& kredit, const QString& naziv);

}  // namespace orsek
