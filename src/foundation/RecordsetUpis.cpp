#include "foundation/Recordset.h"
#include "foundation/RecordsetPomoc.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/SacuvaniDatum.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <QDateTime>
#include <QSqlQuery>

namespace orsek {

using recordset::isNumericType;

namespace {

bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() != b.isNull()) return false;
  if (a.isNull()) return true;
  return a == b && a.toString() == b.toString();
}

// Whether a value goes to the database as NULL: the drivers bind a null
// text, bytes or date as NULL as well.
bool boundAsNull(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return true;
  switch (v.metaType().id()) {
    case QMetaType::QString:
      return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
      return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
      return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QDateTime:
      return !static_cast<const QDateTime*>(v.constData())->isValid();
    default:
      return false;
  }
}

bool isDateValue(const QVariant& v) {
  return v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
}

// A value as a day and time: a date as it is, a text as a stored date reads.
bool asDayAndTime(const QVariant& v, QDate& day, QTime& time) {
  if (isDateValue(v)) {
    const QDateTime moment = v.toDateTime();
    day = moment.date();
    time = moment.time();
    return day.isValid();
  }
  if (v.metaType().id() != QMetaType::QString) return false;
  const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(v.toString());
  if (!datum || !datum->iso()) return false;
  day = datum->dan();
  time = datum->satIliPonoc();
  return true;
}

// Whether a value of the copy (as read, or as this copy wrote it) is the one
// the database holds now, as the program reads values: amounts to their four
// decimals, dates to the second of their day, truth values as truth, text
// without the blanks a fixed-width column pads it with. Each engine gives a
// value back in its own form (an amount written as text comes back a
// number, a date written as a date comes back as text on SQLite), which is
// not a change.
bool sameStoredValue(const QVariant& copy, const QVariant& stored, QMetaType fieldType) {
  const bool copyNull = boundAsNull(copy);
  const bool storedNull = boundAsNull(stored);
  if (copyNull || storedNull) return copyNull == storedNull;
  if (isDateValue(copy) || isDateValue(stored)) {
    QDate dayA, dayB;
    QTime timeA, timeB;
    if (asDayAndTime(copy, dayA, timeA) && asDayAndTime(stored, dayB, timeB))
      return dayA == dayB && timeA.isValid() == timeB.isValid() &&
             (!timeA.isValid() || timeA.msecsSinceStartOfDay() / 1000 == timeB.msecsSinceStartOfDay() / 1000);
  }
  if (copy.metaType().id() == QMetaType::Bool || stored.metaType().id() == QMetaType::Bool)
    return copy.toBool() == stored.toBool();
  const auto numeric = [](const QVariant& v) {
    return isNumericType(v.metaType()) || v.metaType() == QMetaType::fromType<Money>();
  };
  if (isNumericType(fieldType) || numeric(copy) || numeric(stored)) {
    const std::optional<Money> a = Money::fromVariant(copy);
    const std::optional<Money> b = Money::fromVariant(stored);
    if (a && b) return *a == *b;
  }
  QString a = copy.toString();
  QString b = stored.toString();
  while (a.endsWith(u' ')) a.chop(1);
  while (b.endsWith(u' ')) b.chop(1);
  return a == b;
}

// The columns of the table a write goes to; empty with the cause recorded
// on the connection: a server that cannot be reached is told as such, not
// as a missing table.
QStringList koloneTabele(Connection& connection, const QString& table) {
  connection.clearErrors();
  const QStringList columns = tableColumns(connection, table);
  if (columns.isEmpty() && connection.errors().isEmpty())
    connection.recordFailure(kProviderFailure, QStringLiteral("Ne postoji tabela ") + table);
  return columns;
}

}  // namespace

void Recordset::setUpdateTarget(const QString& table, const QStringList& keyFields) {
  m_updateTable = table;
  m_keyFields = keyFields;
}

QString Recordset::columnInSql(const QString& name) const {
  // The server folds unquoted names to lower case, and a column named by a
  // reserved word ("do") exists only quoted: quoting the folded name reaches
  // every column the program creates.
  if (m_connection != nullptr && m_connection->kind() == DbKind::Server)
    return QLatin1Char('"') + name.toLower() + QLatin1Char('"');
  return name;
}

bool Recordset::canWrite() const {
  return m_connection != nullptr && !m_updateTable.isEmpty();
}

bool Recordset::checkTarget(bool needsKey) const {
  bool ok = isSqlIdentifier(m_updateTable) && (!needsKey || !m_keyFields.isEmpty());
  for (const QString& key : m_keyFields) ok = ok && isSqlIdentifier(key) && fieldIndex(key) >= 0;
  if (!ok) {
    m_connection->recordFailure(kProviderFailure,
                                QStringLiteral("Neispravna tabela ili ključ za upis: ") + m_updateTable);
  }
  return ok;
}

QString Recordset::keyCondition() const {
  QStringList parts;
  for (const QString& key : m_keyFields) parts << columnInSql(key) + QStringLiteral(" = ?");
  return parts.join(QStringLiteral(" AND "));
}

QVariantList Recordset::keyValues(const Row& row) const {
  QVariantList values;
  for (const QString& key : m_keyFields) values << row.values.value(fieldIndex(key));
  return values;
}

bool Recordset::update() {
  if (m_editMode == EditMode::None) return true;
  if (m_editMode == EditMode::Add) {
    Row row = m_editBuffer;
    if (canWrite() && !writeInsert(row)) return false;
    m_store.appendRow(row.values);
    if (canWrite()) m_addedHere.insert(m_nextId);
    m_ids.push_back(m_nextId++);
    const int rowIndex = m_store.rowCount() - 1;
    m_editMode = EditMode::None;
    m_editBuffer = {};
    // A new row joins the view at its end, like a row added to a grid, even
    // when it does not pass the filter; the next refresh decides.
    m_view.push_back(rowIndex);
    m_position = recordCount() - 1;
    return true;
  }
  const int index = currentIndex();
  if (index < 0) return false;
  if (canWrite()) {
    std::optional<Row> storedNow;
    if (!writeUpdate(storedRow(index), m_editBuffer, storedNow)) {
      // Changed elsewhere: the edit is refused and the copy shows the row as
      // it is stored now.
      if (storedNow) {
        m_store.setRow(index, storedNow->values);
        cancelUpdate();
      }
      return false;
    }
  }
  m_store.setRow(index, m_editBuffer.values);
  m_editMode = EditMode::None;
  m_editBuffer = {};
  return true;
}

bool Recordset::resync() {
  const int index = currentIndex();
  if (index < 0 || m_editMode != EditMode::None || !canWrite() || m_keyFields.isEmpty() || !checkTarget(true))
    return false;
  Row row = storedRow(index);
  bool found = false;
  if (!readStoredRow(row, false, row, found) || !found) return false;
  m_store.setRow(index, row.values);
  m_addedHere.remove(row.id);
  return true;
}

bool Recordset::readStoredRow(const Row& row, bool lock, Row& stored, bool& found) {
  found = false;
  const QVariantList keys = keyValues(row);
  for (const QVariant& key : keys) {
    if (key.isNull()) return false;
  }
  const QStringList tableFields = tableColumns(*m_connection, m_updateTable);
  QStringList columns;
  std::vector<int> fieldOf;
  for (int i = 0; i < fieldCount(); ++i) {
    const QString& name = m_fields[static_cast<size_t>(i)].name;
    if (!tableFields.contains(name, Qt::CaseInsensitive) || !isSqlIdentifier(name)) continue;
    columns << columnInSql(name);
    fieldOf.push_back(i);
  }
  if (columns.isEmpty()) return false;
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                    .arg(columns.join(QStringLiteral(", ")), m_updateTable, keyCondition());
  // The server keeps the row as read until the write that follows it ends;
  // SQLite's transaction holds the whole file from its begin.
  if (lock && m_connection->kind() == DbKind::Server) sql += QStringLiteral(" FOR UPDATE");
  Recordset now;
  if (!now.open(*m_connection, sql, keys)) return false;
  stored = row;
  if (now.recordCount() == 0) return true;
  found = true;
  for (size_t j = 0; j < fieldOf.size(); ++j) stored.values[fieldOf[j]] = now.value(static_cast<int>(j));
  return true;
}

bool Recordset::sameAsStored(const Row& copy, const Row& stored) const {
  // A row this copy added holds empty values where the database may have
  // put its defaults: only the values it wrote itself are known.
  const bool addedHere = m_addedHere.contains(copy.id);
  for (int i = 0; i < fieldCount(); ++i) {
    const QVariant& mine = copy.values[i];
    if (addedHere && boundAsNull(mine)) continue;
    if (!sameStoredValue(mine, stored.values[i], m_fields[static_cast<size_t>(i)].type)) return false;
  }
  return true;
}

bool Recordset::deleteCurrent() {
  if (m_editMode == EditMode::Add) {
    cancelUpdate();
    return true;
  }
  cancelUpdate();
  const int rowIndex = currentIndex();
  if (rowIndex < 0) return false;
  if (canWrite() && !writeDelete(storedRow(rowIndex))) return false;
  m_store.removeRow(rowIndex);
  m_ids.erase(m_ids.begin() + rowIndex);
  m_view.erase(m_view.begin() + m_position);
  for (int& index : m_view) {
    if (index > rowIndex) --index;
  }
  return true;
}

bool Recordset::writeInsert(Row& row) {
  Connection& connection = *m_connection;
  if (!checkTarget(false)) return false;
  const QStringList tableFields = koloneTabele(connection, m_updateTable);
  if (tableFields.isEmpty()) return false;
  QStringList columns;
  QStringList marks;
  QVariantList values;
  for (int i = 0; i < fieldCount(); ++i) {
    const QString& name = m_fields[static_cast<size_t>(i)].name;
    const QVariant& v = row.values[i];
    if (v.isNull() || !tableFields.contains(name, Qt::CaseInsensitive) || !isSqlIdentifier(name)) continue;
    columns << columnInSql(name);
    marks << QStringLiteral("?");
    values << v;
  }
  if (columns.isEmpty()) {
    connection.recordFailure(kProviderFailure, QStringLiteral("Novi red nema nijednu vrednost."));
    return false;
  }
  QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(m_updateTable, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
  // A single key left empty is given by the database; read it back into the copy.
  const int generatedKey = m_keyFields.size() == 1 ? fieldIndex(m_keyFields.front()) : -1;
  const bool wantsKey = generatedKey >= 0 && row.values[generatedKey].isNull();
  if (wantsKey && connection.kind() == DbKind::Server) sql += QStringLiteral(" RETURNING ") + m_keyFields.front();

  QSqlQuery query = connection.newQuery();
  if (!connection.run(query, sql, values)) return false;
  if (wantsKey) {
    if (connection.kind() == DbKind::Server && query.next()) {
      row.values[generatedKey] = query.value(0);
    } else if (query.lastInsertId().isValid()) {
      row.values[generatedKey] = query.lastInsertId();
    }
  }
  return true;
}

bool Recordset::writeUpdate(const Row& original, const Row& changed, std::optional<Row>& storedNow) {
  Connection& connection = *m_connection;
  if (!checkTarget(true)) return false;
  const QStringList tableFields = koloneTabele(connection, m_updateTable);
  if (tableFields.isEmpty()) return false;
  QStringList assignments;
  QVariantList values;
  for (int i = 0; i < fieldCount(); ++i) {
    const QString& name = m_fields[static_cast<size_t>(i)].name;
    if (sameValue(original.values[i], changed.values[i])) continue;
    if (!tableFields.contains(name, Qt::CaseInsensitive) || !isSqlIdentifier(name)) continue;
    assignments << columnInSql(name) + QStringLiteral(" = ?");
    values << changed.values[i];
  }
  if (assignments.isEmpty()) return true;
  values << keyValues(original);
  // The row is written only while it is as this copy read it: another
  // workstation that saved it meanwhile must not have its edit mixed into
  // this one. Reading it again under the write's lock and writing in one
  // transaction makes the check and the write one step.
  Transaction transaction(connection, TransactionLock::AtBegin);
  if (!transaction.isActive()) return false;
  Row stored;
  bool found = false;
  if (!readStoredRow(original, true, stored, found)) {
    if (!connection.errors().isEmpty()) return false;
    connection.recordFailure(kProviderFailure,
                             QStringLiteral("Red bez ključa se ne može izmeniti u tabeli ") + m_updateTable);
    return false;
  }
  if (!found || !sameAsStored(original, stored)) {
    transaction.rollback();
    storedNow = stored;
    connection.recordChangedElsewhere();
    return false;
  }
  const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(m_updateTable, assignments.join(QStringLiteral(", ")), keyCondition());
  return connection.execute(sql, values) && transaction.commit();
}

bool Recordset::writeDelete(const Row& row) {
  Connection& connection = *m_connection;
  if (!checkTarget(true)) return false;
  const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_updateTable, keyCondition());
  return connection.execute(sql, keyValues(row));
}

}  // namespace orsek
