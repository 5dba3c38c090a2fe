#pragma once

// A code table read for the code-table editor: its rows, writable back to
// the table by its primary key.

#include <QString>
#include <QStringList>

namespace orsek {

class Connection;
class Recordset;

/// The columns of a table's primary key, in key order; empty when it has none
/// or the catalog cannot be read.
QStringList PrimarniKljuc(Connection& konekcija, const QString& tabela);

/// Opens every row of the code table `tabela` (one of the program's own,
/// checked by the caller) for editing, keyed by its primary key, or by its
/// first column, the code, when it declares none; `kljuc`, when given, gets
/// the columns it is keyed by. False with the cause on the connection.
bool OtvoriTabeluSifarnika(Connection& konekcija, const QString& tabela, Recordset& rs, QStringList* kljuc = nullptr);

}  // namespace orsek
