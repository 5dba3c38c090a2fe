#pragma once

// A full dump of a table exactly as the database stores it, for the tests
// that prove a faster path writes the very same rows as before: every value
// in the engine's own literal form (on SQLite its storage class shows too, a
// number stored as 12.5 is not the text '12.5'), compared with a dump kept
// beside the tests.

#include <QString>

namespace orsek {
class Connection;
}

namespace orsek::test {

/// Every row of `table` in the order of `orderBy`, one line per row, each
/// column as "name=literal" (SQLite quote(), PostgreSQL quote_nullable() of
/// the stored value). Empty text when the table cannot be read.
QString ispisTabele(Connection& connection, const QString& table, const QString& orderBy);

/// Every table of the database the connection works in, by name, each
/// dumped as ispisTabele does in the order of all its columns: what a command
/// that must leave the data as they were may not change.
QString ispisBaze(Connection& connection);

/// Empty when `dump` equals the file `path` byte for byte; otherwise the first
/// differing line of both. With ORSEK_WRITE_GOLDEN=1 in the environment the
/// file is (re)written from `dump` instead, for a deliberate change of results.
QString uporediSaZlatnim(const QString& dump, const QString& path);

}  // namespace orsek::test
