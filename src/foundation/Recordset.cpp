#include "foundation/Recordset.h"

#include "foundation/Abeceda.h"
#include "foundation/Connection.h"
#include "foundation/LokalniTrenutak.h"
#include "foundation/Money.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

Q_DECLARE_OPAQUE_POINTER(PGresult*)

namespace orsek {
namespace {

bool isNumericType(QMetaType type) {
  switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Orders two values of one field: nulls first, numbers by value (drivers give
// exact decimals as text), dates by date, text by the alphabet of names.
int compareValues(const QVariant& a, const QVariant& b, QMetaType fieldType) {
  const bool aNull = a.isNull() || !a.isValid();
  const bool bNull = b.isNull() || !b.isValid();
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  if (isNumericType(fieldType) || (isNumericType(a.metaType()) && isNumericType(b.metaType()))) {
    const auto ma = Money::fromVariant(a);
    const auto mb = Money::fromVariant(b);
    if (ma && mb) return *ma < *mb ? -1 : (*mb < *ma ? 1 : 0);
  }
  if (a.metaType().id() == QMetaType::QDate || a.metaType().id() == QMetaType::QDateTime) {
    const QDateTime da = a.toDateTime();
    const QDateTime db = b.toDateTime();
    return da < db ? -1 : (db < da ? 1 : 0);
  }
  return UporediPoAbecedi(a.toString(), b.toString());
}

// The statement under an executed SQLite query, or nullptr elsewhere.
sqlite3_stmt* sqliteStatement(const QSqlQuery& query) {
  const QVariant handle = query.result() != nullptr ? query.result()->handle() : QVariant();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return nullptr;
  return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// The result under the current row of an executed server query, or nullptr
// elsewhere. The driver names the handle's type by the structure behind
// libpq's PGresult, as this build's compiler does.
PGresult* postgresResult(const QSqlQuery& query) {
  const QVariant handle = query.result() != nullptr ? query.result()->handle() : QVariant();
  if (!handle.isValid() || qstrcmp(handle.typeName(), QMetaType::fromType<PGresult*>().name()) != 0) return nullptr;
  return *static_cast<PGresult* const*>(handle.constData());
}

constexpr Oid kNumericOid = 1700;
constexpr Oid kTimestampOid = 1114;
constexpr Oid kDateOid = 1082;

// A whole number as the server writes one ("-42"), read as the driver's
// atoi() reads it (an object number past the range of an int wraps as
// there), without the general parser's look at white space and the locale.
int serverWholeNumber(const char* text) {
  const bool negative = *text == '-';
  if (negative || *text == '+') ++text;
  unsigned value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<unsigned>(*text - '0');
  return static_cast<int>(negative ? 0U - value : value);
}

// The date type of a result column of an SQLite statement, from the type the
// column was declared with; UnknownType for every other column.
QMetaType::Type sqliteDeclaredDateType(const QSqlQuery& query, int column) {
  sqlite3_stmt* statement = sqliteStatement(query);
  if (statement == nullptr) return QMetaType::UnknownType;
  const char* declared = sqlite3_column_decltype(statement, column);
  if (declared == nullptr) return QMetaType::UnknownType;
  const QByteArray type = QByteArray(declared).toUpper();
  if (type == "DATE") return QMetaType::QDate;
  if (type == "DATETIME" || type == "TIMESTAMP") return QMetaType::QDateTime;
  return QMetaType::UnknownType;
}

// A value of the current row of an SQLite statement as the Qt driver gives it
// (exact decimals asked for): whole numbers as 64-bit, other numbers as
// double, null as a null text, text as text, anything else as bytes.
QVariant sqliteValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                 sqlite3_column_bytes(statement, column)));
    default: {
      const auto* text = static_cast<const QChar*>(sqlite3_column_text16(statement, column));
      return QVariant(QString(text, sqlite3_column_bytes16(statement, column) / static_cast<int>(sizeof(QChar))));
    }
  }
}

// The day and time of a date stored as text ("2024-03-05 00:00:00"), the
// time midnight when it has none or none that reads; false for text that is
// no date.
bool storedDayAndTime(const QString& stored, QDate& day, QTime& time) {
  const QString text = stored.trimmed();
  if (DatumProgramaUTekstu(text, day, time)) {
    if (!time.isValid()) time = QTime(0, 0);
    return true;
  }
  day = QDate::fromString(text.left(10), Qt::ISODate);
  if (!day.isValid()) return false;
  time = text.size() > 11 ? QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
  if (!time.isValid()) time = QTime(0, 0);
  return true;
}

// A date stored as text as the date type of its column.
QVariant storedDate(const QVariant& stored, QMetaType::Type type) {
  if (stored.isNull() || stored.metaType().id() != QMetaType::QString) return stored.isNull() ? QVariant(QMetaType(type)) : stored;
  QDate day;
  QTime time;
  if (!storedDayAndTime(*static_cast<const QString*>(stored.constData()), day, time)) return stored;
  if (type == QMetaType::QDate) return day;
  return LokalniTrenutak(day, time);
}

// A stored date as storedDate() reads it, each text read once: the dates of a
// table repeat (a month's first day, a hire date shared by many), and reading
// one as a local date and time asks the system for the time zone every time.
QVariant storedDateOnce(const QVariant& stored, QMetaType::Type type, QHash<QString, QVariant>& read) {
  if (stored.isNull() || stored.metaType().id() != QMetaType::QString) return storedDate(stored, type);
  const QString text = *static_cast<const QString*>(stored.constData());
  const auto it = read.constFind(text);
  if (it != read.cend()) return *it;
  return *read.insert(text, storedDate(stored, type));
}

// A hash of a field name that ignores letter case, so that a name in any case
// finds its slot without folding a copy of it.
size_t foldedHash(QStringView name) {
  size_t h = 1469598103934665603ULL;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const char16_t folded = u < 128 ? (u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode();
    h = (h ^ folded) * 1099511628211ULL;
  }
  return h;
}

// Two field names equal without regard to case; ASCII letters are folded
// here, anything else by Qt's comparison.
bool sameName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    if (x == y) continue;
    if (x >= 128 || y >= 128) return a.compare(b, Qt::CaseInsensitive) == 0;
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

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
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate: return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    default: return false;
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
  return v.metaType().id() == QMetaType::QString && storedDayAndTime(v.toString(), day, time);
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

}  // namespace

QVariant RecordView::value(QStringView field) const {
  return value(m_recordset.fieldIndex(field));
}

QVariant RecordView::value(int column) const {
  if (column < 0 || column >= m_recordset.fieldCount()) return {};
  return m_recordset.m_store.value(m_row, column);
}

bool Recordset::open(Connection& connection, const QString& sql, const QVariantList& params) {
  close();
  connection.clearErrors();
  if (!connection.restoreIfLost()) return false;
  if (!readRows(connection, sql, params)) {
    // A session the server cut has read nothing: once more on a new one.
    const bool again = connection.reopenedAfterLoss();
    close();
    if (!again || !readRows(connection, sql, params)) {
      close();
      return false;
    }
  }
  m_connection = &connection;
  m_open = true;
  rebuildView();
  return true;
}

bool Recordset::readRows(Connection& connection, const QString& sql, const QVariantList& params) {
  QSqlQuery query = connection.newQuery();
  // SQLite's rows are stepped through forward only. The server's come in one
  // result, read below row by row: a result of its own for every row (the
  // driver's forward-only way) costs the server a message and the client a
  // result for each of them, several times the reading itself.
  query.setForwardOnly(connection.kind() != DbKind::Server);
  if (!query.prepare(sql)) {
    connection.recordError(query.lastError());
    return false;
  }
  connection.bindAll(query, params);
  if (!query.exec()) {
    connection.recordError(query.lastError());
    return false;
  }
  const QSqlRecord record = query.record();
  m_fields.reserve(static_cast<size_t>(record.count()));
  for (int i = 0; i < record.count(); ++i) m_fields.push_back({record.fieldName(i), record.field(i).metaType()});
  indexFields();
  const int columns = record.count();
  // SQLite keeps dates as text; the declared type tells which columns hold them.
  std::vector<QMetaType::Type> dateColumns(static_cast<size_t>(columns), QMetaType::UnknownType);
  if (connection.kind() == DbKind::Embedded) {
    for (int i = 0; i < columns; ++i) {
      const QMetaType::Type t = sqliteDeclaredDateType(query, i);
      dateColumns[static_cast<size_t>(i)] = t;
      if (t != QMetaType::UnknownType) m_fields[static_cast<size_t>(i)].type = QMetaType(t);
    }
  }
  std::vector<QHash<QString, QVariant>> datesRead(static_cast<size_t>(columns));
  m_store.reset(columns);
  if (const int size = query.size(); size > 0) m_store.reserve(size);
  const auto keep = [&](const auto& valueOf) {
    m_store.appendEmptyRow();
    const int row = m_store.rowCount() - 1;
    m_ids.push_back(m_nextId++);
    for (int i = 0; i < columns; ++i) {
      const QMetaType::Type t = dateColumns[static_cast<size_t>(i)];
      m_store.set(row, i, t == QMetaType::UnknownType ? valueOf(i)
                                                      : storedDateOnce(valueOf(i), t, datesRead[static_cast<size_t>(i)]));
    }
  };
  const auto fromQuery = [&query](int i) { return query.value(i); };
  sqlite3_stmt* statement = connection.kind() == DbKind::Embedded ? sqliteStatement(query) : nullptr;
  if (statement != nullptr) {
    // The driver has stepped to the first row on exec and holds it; the rest
    // are read straight from the statement, each value once, instead of
    // through the driver's row of variants.
    if (query.next()) {
      keep(fromQuery);
      std::vector<SharedDates> datesShared(static_cast<size_t>(columns));
      int step;
      while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        m_store.appendEmptyRow();
        m_ids.push_back(m_nextId++);
        keepSqliteRow(statement, m_store.rowCount() - 1, dateColumns, datesShared);
      }
      if (step != SQLITE_DONE) {
        sqlite3* db = sqlite3_db_handle(statement);
        connection.recordError(QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                                         QSqlError::ConnectionError, QString::number(sqlite3_errcode(db))));
        return false;
      }
    }
  } else if (query.next()) {
    if (PGresult* first = connection.kind() == DbKind::Server ? postgresResult(query) : nullptr; first != nullptr) {
      readPostgresRows(query, first);
    } else {
      do keep(fromQuery);
      while (query.next());
    }
  }
  if (query.lastError().isValid()) {
    connection.recordError(query.lastError());
    return false;
  }
  return true;
}

int Recordset::sharedDate(SharedDates& dates, QDate day, QTime time, QMetaType::Type type) {
  const auto keep = [&] {
    return type == QMetaType::QDate ? m_store.keepShared(QVariant(day)) : m_store.keepLocalDateTime(day, time);
  };
  const qint64 julian = day.toJulianDay();
  if (time.msecsSinceStartOfDay() == 0) {
    // A day at midnight is found by its number, without hashing it.
    constexpr qint64 kMostDays = qint64{1} << 16;
    constexpr qint64 kRoomBefore = 4096;
    if (dates.byDay.empty()) dates.firstDay = julian - kRoomBefore;
    if (julian < dates.firstDay && dates.firstDay + static_cast<qint64>(dates.byDay.size()) - julian <= kMostDays) {
      const qint64 first = std::max(julian - kRoomBefore, dates.firstDay + static_cast<qint64>(dates.byDay.size()) - kMostDays);
      dates.byDay.insert(dates.byDay.begin(), static_cast<size_t>(dates.firstDay - first), 0);
      dates.firstDay = first;
    }
    const qint64 at = julian - dates.firstDay;
    if (at >= 0 && at < kMostDays) {
      if (at >= static_cast<qint64>(dates.byDay.size())) dates.byDay.resize(static_cast<size_t>(at) + 1, 0);
      int& shared = dates.byDay[static_cast<size_t>(at)];
      if (shared == 0) shared = keep() + 1;
      return shared - 1;
    }
  }
  const qint64 moment = julian * 86400 + time.msecsSinceStartOfDay() / 1000;
  auto it = dates.byMoment.constFind(moment);
  if (it == dates.byMoment.cend()) it = dates.byMoment.insert(moment, keep());
  return *it;
}

// Each value goes into the store as the driver would give it (see
// sqliteValue), without a variant made of it on the way; a date is read once
// for each day and time (or text) of its column and shared by the rows that
// hold it.
void Recordset::keepSqliteRow(sqlite3_stmt* statement, int row, const std::vector<QMetaType::Type>& dateColumns,
                              std::vector<SharedDates>& datesShared) {
  for (int i = 0; i < fieldCount(); ++i) {
    const QMetaType::Type dateType = dateColumns[static_cast<size_t>(i)];
    switch (sqlite3_column_type(statement, i)) {
      case SQLITE_INTEGER: m_store.setWhole(row, i, sqlite3_column_int64(statement, i)); break;
      case SQLITE_FLOAT: m_store.setDouble(row, i, sqlite3_column_double(statement, i)); break;
      case SQLITE_NULL:
        m_store.setNull(row, i, dateType == QMetaType::UnknownType ? QMetaType::fromType<QString>() : QMetaType(dateType));
        break;
      case SQLITE_BLOB: m_store.set(row, i, sqliteValue(statement, i)); break;
      default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        const int size = sqlite3_column_bytes(statement, i);
        if (dateType == QMetaType::UnknownType) {
          m_store.setUtf8Text(row, i, text, size);
          break;
        }
        SharedDates& known = datesShared[static_cast<size_t>(i)];
        QDate day;
        QTime time;
        if (DatumProgramaUTekstu(text, size, day, time)) {
          // As storedDayAndTime() reads it: a clock that names no time is midnight.
          m_store.setShared(row, i, sharedDate(known, day, time.isValid() ? time : QTime(0, 0), dateType));
          break;
        }
        auto it = known.byText.constFind(QByteArray::fromRawData(text, size));
        if (it == known.byText.cend()) {
          const QString stored = QString::fromUtf8(text, size);
          const int shared = !storedDayAndTime(stored, day, time) ? m_store.keepShared(QVariant(stored))
                             : dateType == QMetaType::QDate       ? m_store.keepShared(QVariant(day))
                                                                  : m_store.keepLocalDateTime(day, time);
          it = known.byText.insert(QByteArray(text, size), shared);
        }
        m_store.setShared(row, i, *it);
      }
    }
  }
}

// Exact amounts come as text and stay the server's text (kept compactly);
// texts, whole numbers and truth values are made here as the driver makes
// them; dates are the driver's, made once for each day and time (or text) of
// a column: the dates of a table repeat, and the driver makes a local date and
// time of each, asking the system for its time zone every time. Every other
// type (times, bytes, long and real numbers) is left to the driver, at the
// query's row.
std::vector<Recordset::PostgresRead> Recordset::postgresReads(const PGresult* result) const {
  std::vector<PostgresRead> read(static_cast<size_t>(fieldCount()));
  for (int c = 0; c < fieldCount(); ++c) {
    const int type = m_fields[static_cast<size_t>(c)].type.id();
    read[static_cast<size_t>(c)] = PQftype(result, c) == kNumericOid                          ? PostgresRead::Number
                                   : type == QMetaType::QString                               ? PostgresRead::Text
                                   : type == QMetaType::Int                                   ? PostgresRead::Whole
                                   : type == QMetaType::Bool                                  ? PostgresRead::Truth
                                   : type == QMetaType::QDate || type == QMetaType::QDateTime ? PostgresRead::Date
                                                                                              : PostgresRead::Driver;
  }
  return read;
}

void Recordset::keepPostgresRow(const QSqlQuery& query, const PGresult* result, int at,
                                const std::vector<PostgresRead>& read, std::vector<SharedDates>& datesShared) {
  m_store.appendEmptyRow();
  m_ids.push_back(m_nextId++);
  const int r = m_store.rowCount() - 1;
  for (int c = 0; c < fieldCount(); ++c) {
    if (PQgetisnull(result, at, c)) {
      m_store.setNull(r, c, m_fields[static_cast<size_t>(c)].type);
      continue;
    }
    const char* value = PQgetvalue(result, at, c);
    switch (read[static_cast<size_t>(c)]) {
      case PostgresRead::Number: m_store.setLatin1Text(r, c, value, PQgetlength(result, at, c)); break;
      case PostgresRead::Text: m_store.setUtf8Text(r, c, value, PQgetlength(result, at, c)); break;
      case PostgresRead::Whole: m_store.setInt(r, c, serverWholeNumber(value)); break;
      case PostgresRead::Truth: m_store.setBool(r, c, value[0] == 't'); break;
      case PostgresRead::Date: {
        SharedDates& known = datesShared[static_cast<size_t>(c)];
        const int size = PQgetlength(result, at, c);
        const Oid type = PQftype(result, c);
        // A timestamp of whole seconds is the driver's local date and time of
        // its day and hour, a date the driver's day: both read here from
        // their digits, and made only when first read.
        QDate day;
        QTime time;
        if ((type == kTimestampOid ? size == 19 : type == kDateOid && size == 10) &&
            DatumProgramaUTekstu(value, size, day, time) && time.isValid()) {
          m_store.setShared(r, c, sharedDate(known, day, time, type == kDateOid ? QMetaType::QDate : QMetaType::QDateTime));
          break;
        }
        const QByteArray text = QByteArray::fromRawData(value, size);
        // Any other form (fractions of a second, infinity, years past 9999)
        // is the driver's to read.
        auto it = known.byText.constFind(text);
        if (it == known.byText.cend()) it = known.byText.insert(QByteArray(value, size), m_store.keepShared(query.value(c)));
        m_store.setShared(r, c, *it);
        break;
      }
      case PostgresRead::Driver: m_store.set(r, c, query.value(c)); break;
    }
  }
}

void Recordset::readPostgresRows(QSqlQuery& query, PGresult* first) {
  // The whole result is read at the query's row; were the rows to come one
  // at a time, each in a result of its own, each is read as the query moves
  // on.
  const std::vector<PostgresRead> read = postgresReads(first);
  std::vector<SharedDates> datesShared(static_cast<size_t>(fieldCount()));
  do {
    const PGresult* result = postgresResult(query);
    keepPostgresRow(query, result, PQntuples(result) > 1 ? query.at() : 0, read, datesShared);
  } while (query.next());
}

void Recordset::close() {
  m_open = false;
  m_fields.clear();
  m_fieldSlots.clear();
  m_store.reset(0);
  m_ids.clear();
  m_view.clear();
  m_position = 0;
  m_filter = nullptr;
  m_sort = nullptr;
  m_editMode = EditMode::None;
  m_editBuffer = {};
  m_addedHere.clear();
}

void Recordset::setUpdateTarget(const QString& table, const QStringList& keyFields) {
  m_updateTable = table;
  m_keyFields = keyFields;
}

QString Recordset::fieldName(int column) const {
  if (column < 0 || column >= fieldCount()) return {};
  return m_fields[static_cast<size_t>(column)].name;
}

void Recordset::indexFields() {
  size_t size = 8;
  while (size < m_fields.size() * 2) size *= 2;
  m_fieldSlots.assign(size, 0);
  for (int i = 0; i < fieldCount(); ++i) {
    // Of two fields with one name the first is found, as a scan would find it.
    if (fieldIndex(m_fields[static_cast<size_t>(i)].name) >= 0) continue;
    size_t slot = foldedHash(m_fields[static_cast<size_t>(i)].name) & (size - 1);
    while (m_fieldSlots[slot] != 0) slot = (slot + 1) & (size - 1);
    m_fieldSlots[slot] = i + 1;
  }
}

int Recordset::fieldIndex(QStringView name) const {
  if (m_fieldSlots.empty()) return -1;
  const size_t mask = m_fieldSlots.size() - 1;
  for (size_t slot = foldedHash(name) & mask; m_fieldSlots[slot] != 0; slot = (slot + 1) & mask) {
    const int column = m_fieldSlots[slot] - 1;
    if (sameName(m_fields[static_cast<size_t>(column)].name, name)) return column;
  }
  return -1;
}

QMetaType Recordset::fieldType(int column) const {
  if (column < 0 || column >= fieldCount()) return {};
  return m_fields[static_cast<size_t>(column)].type;
}

void Recordset::rebuildView() {
  m_view.clear();
  for (int i = 0; i < static_cast<int>(m_ids.size()); ++i) {
    if (!m_filter || m_filter(RecordView(*this, i))) m_view.push_back(i);
  }
  if (m_sort) {
    std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) {
      return m_sort(RecordView(*this, a), RecordView(*this, b));
    });
  }
  m_position = 0;
}

void Recordset::moveFirst() { m_position = 0; }
void Recordset::moveLast() { m_position = m_view.empty() ? 0 : recordCount() - 1; }
void Recordset::moveNext() {
  if (m_position < recordCount()) ++m_position;
}
void Recordset::movePrevious() {
  if (m_position >= 0) --m_position;
}

bool Recordset::moveTo(int position) {
  if (position < 0 || position >= recordCount()) return false;
  m_position = position;
  return true;
}

int Recordset::currentIndex() const {
  if (bof() || eof()) return -1;
  return m_view[static_cast<size_t>(m_position)];
}

Recordset::Bookmark Recordset::bookmark() const {
  const int index = currentIndex();
  return index < 0 ? -1 : m_ids[static_cast<size_t>(index)];
}

bool Recordset::gotoBookmark(Bookmark mark) {
  for (int i = 0; i < recordCount(); ++i) {
    if (m_ids[static_cast<size_t>(m_view[static_cast<size_t>(i)])] == mark) {
      m_position = i;
      return true;
    }
  }
  return false;
}

QVariant Recordset::value(int column) const {
  if (column < 0 || column >= fieldCount()) return {};
  if (m_editMode != EditMode::None) return m_editBuffer.values.value(column);
  const int index = currentIndex();
  return index < 0 ? QVariant() : m_store.value(index, column);
}

QVariant Recordset::value(QStringView field) const { return value(fieldIndex(field)); }

QVariant Recordset::valueAt(int position, int column) const {
  if (position < 0 || position >= recordCount() || column < 0 || column >= fieldCount()) return {};
  if (m_editMode == EditMode::InProgress && position == m_position) return m_editBuffer.values.value(column);
  return m_store.value(m_view[static_cast<size_t>(position)], column);
}

bool Recordset::dayAt(int position, int column, QDate& day, QTime& time) const {
  if (position < 0 || position >= recordCount() || column < 0 || column >= fieldCount()) return false;
  if (m_editMode == EditMode::InProgress && position == m_position) return false;
  return m_store.dayAndTime(m_view[static_cast<size_t>(position)], column, day, time);
}

std::optional<Money> Recordset::amountAt(int position, int column) const {
  if (position < 0 || position >= recordCount() || column < 0 || column >= fieldCount()) return std::nullopt;
  if (m_editMode == EditMode::InProgress && position == m_position) return std::nullopt;
  const int row = m_view[static_cast<size_t>(position)];
  if (double number = 0; m_store.floating(row, column, number)) return Money::fromDouble(number);
  qint64 digits = 0;
  int decimals = 0;
  if (!m_store.decimal(row, column, digits, decimals) || decimals > Money::kDecimals) return std::nullopt;
  qint64 raw = 0;
  qint64 scale = 1;
  for (int d = decimals; d < Money::kDecimals; ++d) scale *= 10;
  if (__builtin_mul_overflow(digits, scale, &raw)) return std::nullopt;
  return Money::fromRaw(raw);
}

QString Recordset::text(QStringView field) const { return value(field).toString(); }

Money Recordset::money(QStringView field) const {
  return Money::fromVariant(value(field)).value_or(Money());
}

int Recordset::integer(QStringView field) const { return value(field).toInt(); }

bool Recordset::isNull(QStringView field) const {
  const QVariant v = value(field);
  return !v.isValid() || v.isNull();
}

bool Recordset::find(const Predicate& predicate, bool fromCurrent) {
  const int start = fromCurrent ? std::max(m_position, 0) : 0;
  for (int i = start; i < recordCount(); ++i) {
    if (predicate(RecordView(*this, m_view[static_cast<size_t>(i)]))) {
      m_position = i;
      return true;
    }
  }
  m_position = recordCount();
  return false;
}

void Recordset::setFilter(Predicate predicate) {
  m_filter = std::move(predicate);
  rebuildView();
}

void Recordset::clearFilter() {
  m_filter = nullptr;
  rebuildView();
}

void Recordset::sort(const std::vector<SortKey>& keys) {
  std::vector<std::pair<int, bool>> columns;
  for (const SortKey& key : keys) {
    const int column = fieldIndex(key.field);
    if (column >= 0) columns.emplace_back(column, key.descending);
  }
  if (columns.empty()) {
    clearSort();
    return;
  }
  sort([this, columns](const RecordView& a, const RecordView& b) {
    for (const auto& [column, descending] : columns) {
      const int c = compareValues(a.value(column), b.value(column), fieldType(column));
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return false;
  });
}

void Recordset::sort(std::function<bool(const RecordView&, const RecordView&)> before) {
  const Bookmark mark = bookmark();
  m_sort = std::move(before);
  rebuildView();
  if (mark >= 0) gotoBookmark(mark);
}

void Recordset::clearSort() {
  m_sort = nullptr;
  rebuildView();
}

void Recordset::addNew() {
  m_editMode = EditMode::Add;
  m_editBuffer = Row{};
  for (const Field& field : m_fields) m_editBuffer.values.append(QVariant(field.type));
}

bool Recordset::setValue(QStringView field, const QVariant& value) {
  const int column = fieldIndex(field);
  if (column < 0) return false;
  if (m_editMode == EditMode::None) {
    const int index = currentIndex();
    if (index < 0) return false;
    m_editBuffer = storedRow(index);
    m_editMode = EditMode::InProgress;
  }
  m_editBuffer.values[column] = forColumn(column, value);
  return true;
}

QVariant Recordset::forColumn(int column, const QVariant& value) const {
  // A whole amount written to a whole-number column (hours, counts) goes in as
  // a whole number: the server refuses "16.0000" for an integer column.
  if (value.metaType() != QMetaType::fromType<Money>()) return value;
  switch (m_fields[static_cast<size_t>(column)].type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      const Money amount = value.value<Money>();
      if (amount.rounded(0) == amount) return QVariant::fromValue(static_cast<qlonglong>(amount.wholeUnits()));
      return value;
    }
    default:
      return value;
  }
}

void Recordset::cancelUpdate() {
  m_editMode = EditMode::None;
  m_editBuffer = {};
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
  const QStringList tableFields = tableColumns(connection, m_updateTable);
  if (tableFields.isEmpty()) {
    connection.recordFailure(kProviderFailure, QStringLiteral("Ne postoji tabela ") + m_updateTable);
    return false;
  }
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
  const QStringList tableFields = tableColumns(connection, m_updateTable);
  if (tableFields.isEmpty()) {
    connection.recordFailure(kProviderFailure, QStringLiteral("Ne postoji tabela ") + m_updateTable);
    return false;
  }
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
    connection.recordFailure(kProviderFailure, QStringLiteral("Red bez ključa se ne može izmeniti u tabeli ") +
                                                   m_updateTable);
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

RowReader::RowReader() = default;
RowReader::~RowReader() = default;

bool RowReader::open(Connection& connection, const QString& sql, const QVariantList& params) {
  m_connection = &connection;
  m_started = false;
  m_failed = false;
  if (connection.kind() != DbKind::Embedded) return m_rows.open(connection, sql, params);
  connection.clearErrors();
  m_query = std::make_unique<QSqlQuery>(connection.newQuery());
  m_query->setForwardOnly(true);
  if (!m_query->prepare(sql)) {
    connection.recordError(m_query->lastError());
    return false;
  }
  connection.bindAll(*m_query, params);
  if (!m_query->exec()) {
    connection.recordError(m_query->lastError());
    return false;
  }
  const int columns = m_query->record().count();
  m_dateColumns.assign(static_cast<size_t>(columns), QMetaType::UnknownType);
  for (int i = 0; i < columns; ++i) m_dateColumns[static_cast<size_t>(i)] = sqliteDeclaredDateType(*m_query, i);
  m_datesRead.assign(static_cast<size_t>(columns), {});
  return true;
}

bool RowReader::next() {
  if (!m_query) {
    if (m_started)
      m_rows.moveNext();
    else
      m_rows.moveFirst();
    m_started = true;
    return m_rows.isOpen() && !m_rows.eof();
  }
  if (m_query->next()) return true;
  if (m_query->lastError().isValid()) {
    m_failed = true;
    m_connection->recordError(m_query->lastError());
  }
  return false;
}

QVariant RowReader::value(int column) const {
  if (!m_query) return m_rows.value(column);
  if (column < 0 || column >= static_cast<int>(m_dateColumns.size())) return {};
  const QMetaType::Type type = m_dateColumns[static_cast<size_t>(column)];
  const QVariant stored = m_query->value(column);
  return type == QMetaType::UnknownType ? stored
                                        : storedDateOnce(stored, type, m_datesRead[static_cast<size_t>(column)]);
}

std::optional<QDate> RowReader::date(int column) const {
  if (!m_query) return kaoDatum(m_rows.value(column));
  if (column < 0 || column >= static_cast<int>(m_dateColumns.size())) return std::nullopt;
  return kaoDatum(m_query->value(column));
}

}  // namespace orsek
