#include "foundation/SqlIdentifier.h"

#include "foundation/Connection.h"
#include "foundation/JednoCitanjeSeme.h"
#include "foundation/SqliteFunkcije.h"
#include "foundation/Statement.h"
#include "foundation/UpitiKataloga.h"

#include <QSqlField>
#include <QSqlRecord>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace orsek {

namespace {

/// The columns of `names` read straight from SQLite's schema in memory, one
/// small statement bound once per table: the driver's record() reads every
/// column's type, default and key through a statement of its own per table,
/// which costs many times more. nullopt when the statement cannot be made or
/// a read fails (a file another program locks): the driver then reads them.
std::optional<QHash<QString, QStringList>> sqliteColumns(sqlite3* db, const QStringList& names) {
  QHash<QString, QStringList> columns;
  for (const QString& name : names) {
    // The name is a checked identifier (isSqlIdentifier), so it is safe in quotes.
    const QByteArray sql = "PRAGMA table_info(\"" + name.toUtf8() + "\")";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
      sqlite3_finalize(raw);
      return std::nullopt;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, &sqlite3_finalize);
    QStringList& list = columns[name];
    int step = sqlite3_step(raw);
    for (; step == SQLITE_ROW; step = sqlite3_step(raw))
      list << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)),
                                sqlite3_column_bytes(raw, 1));
    if (step != SQLITE_DONE) return std::nullopt;
  }
  return columns;
}

/// The columns of `names` as the database holds them now.
QHash<QString, QStringList> readColumns(Connection& connection, const QStringList& names);

}  // namespace

bool isSqlIdentifier(QStringView name) {
  if (name.isEmpty() || name.size() > 63) return false;
  const QChar first = name.front();
  if (!(first == QLatin1Char('_') || (first.isLetter() && first.unicode() < 128))) return false;
  for (const QChar c : name) {
    const bool ascii = c.unicode() < 128;
    if (!ascii || !(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
  }
  return true;
}

QString serverColumnsOf(const QString& table) {
  return QStringLiteral("a.attrelid = to_regclass(%1) AND a.attnum > 0 AND NOT a.attisdropped").arg(table);
}

QStringList tableColumns(Connection& connection, const QString& table) {
  return tablesColumns(connection, {table}).value(table);
}

QHash<QString, QStringList> tablesColumns(Connection& connection, const QStringList& tables) {
  QStringList names;
  for (const QString& table : tables)
    if (isSqlIdentifier(table)) names << table;
  ProcitanaSema* procitana = procitanaSema(connection);
  if (procitana == nullptr) return readColumns(connection, names);
  QHash<QString, QStringList> columns;
  QStringList unread;
  for (const QString& name : names) {
    if (const auto found = procitana->kolone.constFind(name); found != procitana->kolone.constEnd())
      columns.insert(name, *found);
    else
      unread << name;
  }
  const QHash<QString, QStringList> read = readColumns(connection, unread);
  for (auto it = read.cbegin(); it != read.cend(); ++it) {
    columns.insert(it.key(), it.value());
    if (!it.value().isEmpty()) procitana->kolone.insert(it.key(), it.value());
  }
  return columns;
}

namespace {

QHash<QString, QStringList> readColumns(Connection& connection, const QStringList& names) {
  QHash<QString, QStringList> columns;
  if (names.isEmpty() || !connection.restoreIfLost() || !connection.isOpen()) return columns;
  if (connection.kind() == DbKind::Server) {
    // Unquoted names are folded to lower case by the server; look them up the
    // same way, in the table the name finds (the catalog answers at once,
    // where the standard's views take a while). One statement for them all.
    QStringList rows;
    QVariantList values;
    for (const QString& name : names) {
      rows << QStringLiteral("(?::text)");
      values << name;
    }
    Statement s(connection, QStringLiteral("SELECT t.name, a.attname FROM (VALUES %1) AS t(name) JOIN "
                                           "pg_catalog.pg_attribute a ON %2 ORDER BY t.name, a.attnum")
                                .arg(rows.join(u','), serverColumnsOf(QStringLiteral("t.name"))));
    if (!s.execute(values)) return columns;
    while (s.next()) columns[s.value(0).toString()] << s.value(1).toString();
    return columns;
  }
  if (sqlite3* db = sqliteHandle(connection.database()))
    if (std::optional<QHash<QString, QStringList>> read = sqliteColumns(db, names)) return *read;
  for (const QString& name : names) {
    const QSqlRecord record = connection.database().record(name);
    QStringList& list = columns[name];
    for (int i = 0; i < record.count(); ++i) list << record.fieldName(i);
  }
  return columns;
}

}  // namespace

}  // namespace orsek
