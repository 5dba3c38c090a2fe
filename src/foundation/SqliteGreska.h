#pragma once

#include <QString>

namespace orsek {

class Connection;

/// What a failed SQLite call means to the program, read from its result code.
enum class SqliteGreska {
  Ostalo,    ///< any other failure
  Zauzeta,   ///< busy or locked by another connection: worth another try later
  Ostecena,  ///< the file is damaged
  NijeBaza,  ///< the file is no SQLite database at all
};

/// The kind of an SQLite result code, primary or extended (its low byte decides).
SqliteGreska RazvrstajSqliteGresku(int kod);

/// The kind of an embedded connection's native error code as text; Ostalo for
/// a text that is no number.
SqliteGreska RazvrstajSqliteGresku(const QString& kod);

/// The kind of the first error of an embedded connection; Ostalo for a server
/// connection or one without errors.
SqliteGreska PrvaSqliteGreska(const Connection& konekcija);

}  // namespace orsek
