#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace orsek {

/// The SQLite handle behind an open connection; nullptr for a connection of
/// another kind or one that is not open.
sqlite3* sqliteHandle(const QSqlDatabase& db);

/// The SQL function `orsek_pocinje(tekst, pocetak)` of every SQLite connection:
/// 1 when the text begins with `pocetak` without regard to letter case, by the
/// program's own rule (the one a grid's filter applies in memory, for every
/// alphabet, where SQLite's LIKE folds only A to Z), 0 when it does not, NULL
/// when either is NULL. Numbers are compared as their text. There is no limit
/// to the length of either.
inline const QString kSqlPocinje = QStringLiteral("orsek_pocinje");

/// Adds the program's SQL functions, and the collation of names
/// (Abeceda.h), to an open SQLite connection; false when
/// the connection is no SQLite connection or SQLite refuses them.
bool registrujSqliteFunkcije(const QSqlDatabase& db);

}  // namespace orsek
