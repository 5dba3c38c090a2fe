#pragma once

// The server's catalogue queries that the probes of a database's tables and
// columns share with the reading of them all at once (ProcitajZajedno).

#include <QString>

namespace orsek {

/// The query of the names TabeleBaze gives on the server: one column, in
/// lower case.
QString UpitTabelaServera();

/// The condition on `pg_catalog.pg_attribute a` that picks the columns
/// tableColumns gives of the table named by the SQL expression `table`.
QString serverColumnsOf(const QString& table);

}  // namespace orsek
