/*
 * Sorts SQLite result codes into the few kinds the program acts on. The text form and the
 * connection form both end in the numeric one.
 */
#include "foundation/SqliteGreska.h"

#include "foundation/Connection.h"

#include <sqlite3.h>

namespace orsek {

SqliteGreska RazvrstajSqliteGresku(int kod) {
  // An extended code keeps its primary code in the low byte: 517 & 0xff is 5, SQLITE_BUSY.
  switch (kod & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SqliteGreska::Zauzeta;
    case SQLITE_CORRUPT:
    // The program's own guard refuses a statement only on a file found damaged.
    case SQLITE_AUTH:
      return SqliteGreska::Ostecena;
    case SQLITE_NOTADB:
      return SqliteGreska::NijeBaza;
    default:
      return SqliteGreska::Ostalo;
  }
}

SqliteGreska RazvrstajSqliteGresku(const QString& kod) {
  bool broj = false;
  const int vrednost = kod.toInt(&broj);
  return broj ? RazvrstajSqliteGresku(vrednost) : SqliteGreska::Ostalo;
}

SqliteGreska PrvaSqliteGreska(const Connection& konekcija) {
  // The kind is tested first because another engine's code can be numeric too: "42501" has low
  // byte 5 and would pass for busy.
  if (konekcija.kind() != DbKind::Embedded || konekcija.errors().isEmpty()) return SqliteGreska::Ostalo;
  return RazvrstajSqliteGresku(konekcija.errors().front().sqlState);
}

}  // namespace orsek
