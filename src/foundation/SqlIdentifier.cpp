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
  QStringList columns;
  if (!isSqlIdentifier(table) || !connection.restoreIfLost() || !connection.isOpen()) return columns;
  if (connection.kind() == DbKind::Server) {
    // Unquoted names are folded to lower case by the server; look them up the
    // same way, in the table the name finds (the catalog answers at once,
    // where the standard's views take a while).
    Recordset rs;
    if (!rs.open(connection,
                 QStringLiteral("SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass(?) "
                                "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                 {table})) {
      return columns;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) columns << rs.value(0).toString();
    return columns;
  }
  const QSqlRecord record = connection.database().record(table);
  for (int i = 0; i < record.count(); ++i) columns << record.fieldName(i);
  return columns;
}

}  // namespace orsek
