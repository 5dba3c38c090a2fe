#pragma once

#include "foundation/ConnectionString.h"

#include <QString>
#include <QStringList>

namespace orsek {

// Column types of the tables the program creates, by database kind.

/// A date and time column.
inline QString TipDatumaSql(DbKind kind) {
  return kind == DbKind::Server ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
}

/// A yes/no column.
inline QString TipLogickiSql(DbKind kind) {
  return kind == DbKind::Server ? QStringLiteral("BOOLEAN") : QStringLiteral("INTEGER");
}

/// An amount, rate or coefficient column (four decimals).
inline QString TipNovcaSql(DbKind) {
  return QStringLiteral("NUMERIC(19,4)");
}

}  // namespace orsek

namespace orsek {

// Pieces of the CREATE TABLE statements the program writes.

/// "CREATE TABLE name (column, column, ...)".
inline QString KreirajTabeluSql(const QString& ime, const QStringList& kolone) {
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(ime, kolone.join(QStringLiteral(", ")));
}

/// A text column of a length, with an optional tail ("NOT NULL", "DEFAULT ...").
inline QString KolonaTekstaSql(const char* ime, int duzina, const char* dodatak = "") {
  QString kolona = QStringLiteral("%1 VARCHAR(%2)").arg(QLatin1String(ime)).arg(duzina);
  if (*dodatak != '\0') kolona += u' ' + QLatin1String(dodatak);
  return kolona;
}

/// A column of a type.
inline QString KolonaSql(const char* ime, const QString& tip) {
  return QLatin1String(ime) + u' ' + tip;
}

/// The columns a table's definition (the function that gives its CREATE TABLE
/// statement for a kind) declares yes/no, by name. SQLite keeps such a column
/// as a whole number, so only the definition tells it from a count.
QStringList LogickaPolja(QString (*definicija)(DbKind));

/// The literal of a yes/no value for the kind.
inline QString LogickaVrednostSql(DbKind kind, bool vrednost) {
  if (kind == DbKind::Server) return vrednost ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  return vrednost ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace orsek
