#pragma once

// Whether a database that opened is a company's payroll database. A file that
// SQLite opens need not be one: random bytes, a cut-off file, a file of
// another program and an empty file all open without complaint, and an
// opening that took them for a company would fill them with its tables.

#include <QString>
#include <QStringList>

namespace orsek {

class Connection;

/// The tables every company's payroll database has had from its first
/// version on. An older database may lack any other table; its opening adds
/// those (`DodajNedostajuceTabele`).
QStringList TabeleSvakeKompanije();

/// Checks, without writing anything, that the open connection is on a
/// company's payroll database: an SQLite file passes a quick integrity check,
/// and on every kind the catalogue can be read and holds
/// TabeleSvakeKompanije(). Empty text when it is one; otherwise why not, in
/// the user's words with the database's own after them, also recorded as the
/// connection's last failure. The connection is left open either way.
QString ProveriBazuKompanije(Connection& konekcija);

}  // namespace orsek
