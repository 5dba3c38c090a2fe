#pragma once

// The order of names: the Montenegrin alphabet (Č and Ć after C, Dž and Đ
// after D, Lj after L, Nj after N, Š after S, Ž after Z, lower and upper case
// alike), the one rule every grid, report and query of the program sorts
// text by. It is the Unicode collation of the Latin alphabet Montenegrin
// shares with its neighbours (ICU's "hr"), which this program's own
// comparison, SQLite (a collation each connection registers) and the server
// (an ICU collation the program makes in each database) apply alike, whatever
// locale the server's cluster was made with.

#include <QString>
#include <QStringView>

#include <optional>

struct sqlite3;

namespace orsek {

class Connection;

/// The collation's name in SQL, the same on both engines.
inline const QString kSqlAbeceda = QStringLiteral("orsek_abeceda");

/// Below 0 when `a` comes before `b` in the alphabet, above 0 after it, 0 only
/// for the same text. Letters decide first, then accents, then letter case
/// (lower first); texts still equal then go by their characters' codes, as
/// the server orders them.
int UporediPoAbecedi(QStringView a, QStringView b);

/// The SQL of a text expression ordered by the alphabet, for ORDER BY:
/// "<izraz> COLLATE orsek_abeceda" on both engines.
QString PoAbecedi(const QString& izraz);

/// Registers the collation with an SQLite connection; false when SQLite
/// refuses it.
bool RegistrujAbeceduSqlite(sqlite3* baza);

/// Makes the collation in the server database of the connection when it is
/// not there yet. False when it is missing and cannot be made (the server has
/// no ICU, the user may not create objects); the connection's errors say why.
/// `ima`: whether it is there, when the caller has already looked
/// (SqlImaAbecedu); the look is then not made again.
bool PostaviAbeceduNaServeru(Connection& konekcija, std::optional<bool> ima = std::nullopt);

/// An SQL expression of the server, without bound values, that is 1 when the
/// collation is in the connection's database and 0 when it is not, so that
/// the look can go into a statement with others.
QString SqlImaAbecedu();

}  // namespace orsek
