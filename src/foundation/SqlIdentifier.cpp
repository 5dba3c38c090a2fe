#include "foundation/SqlIdentifier.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"

#include <QSqlField>
#include <QSqlRecord>

namespace orsek {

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

QStringList tableColumns(Connection& connection, const QString& table) {
  return tablesColumns(connection, {table}).value(table);
}

QHash<QString, QStringList> tablesColumns(Connection& connection, const QStringList& tables) {
  QHash<QString, QStringList> columns;
  QStringList names;
  for (const QString& table : tables)
    if (isSqlIdentifier(table)) names << table;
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
    Recordset rs;
    if (!rs.open(connection,
                 QStringLiteral("SELECT t.name, a.attname FROM (VALUES %1) AS t(name) JOIN pg_catalog.pg_attribute a "
                                "ON a.attrelid = to_regclass(t.name) WHERE a.attnum > 0 AND NOT a.attisdropped "
                                "ORDER BY t.name, a.attnum")
                     .arg(rows.join(u',')),
                 values)) {
      return columns;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) columns[rs.value(0).toString()] << rs.value(1).toString();
    return columns;
  }
  for (const QString& name : names) {
    const QSqlRecord record = connection.database().record(name);
    QStringList& list = columns[name];
    for (int i = 0; i < record.count(); ++i) list << record.fieldName(i);
  }
  return columns;
}

}  // namespace orsek
