#include "foundation/Recordset.h"
#include "foundation/RecordsetPomoc.h"

#include "foundation/Connection.h"
#include "foundation/PostgresTekst.h"
#include "foundation/SacuvaniDatum.h"
#include "foundation/ServerCursor.h"
#include "foundation/SqlDialect.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <QtNumeric>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>

#include <malloc.h>
#include <memory>

Q_DECLARE_OPAQUE_POINTER(PGresult*)

namespace orsek {

using recordset::storedDateOnce;

namespace {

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

// The type of a result column of an SQLite statement that the driver cannot
// tell, from the type the column was declared with: its dates, and a SMALLINT
// as the server's; UnknownType for every other column. Asked of every column
// of every read, so it compares in place, without a copy of the name.
QMetaType::Type sqliteDeclaredType(sqlite3_stmt* statement, int column) {
  if (statement == nullptr) return QMetaType::UnknownType;
  const char* declared = sqlite3_column_decltype(statement, column);
  if (declared == nullptr) return QMetaType::UnknownType;
  if (qstricmp(declared, "DATE") == 0) return QMetaType::QDate;
  if (qstricmp(declared, "DATETIME") == 0 || qstricmp(declared, "TIMESTAMP") == 0) return QMetaType::QDateTime;
  if (qstricmp(declared, "SMALLINT") == 0) return QMetaType::Short;
  return QMetaType::UnknownType;
}

// The date type of a result column of an SQLite statement; UnknownType for
// every other column.
QMetaType::Type sqliteDeclaredDateType(sqlite3_stmt* statement, int column) {
  const QMetaType::Type type = sqliteDeclaredType(statement, column);
  return type == QMetaType::QDate || type == QMetaType::QDateTime ? type : QMetaType::UnknownType;
}

// A failed step of an SQLite statement, recorded as the driver words it.
void recordStepError(Connection& connection, sqlite3_stmt* statement) {
  sqlite3* db = sqlite3_db_handle(statement);
  connection.recordError(QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                                   QSqlError::ConnectionError, QString::number(sqlite3_errcode(db))));
}

// A value of the current row of an SQLite statement as the Qt driver gives it
// (exact decimals asked for): whole numbers as 64-bit, other numbers as
// double, null as a null text, text as text, anything else as bytes.
QVariant sqliteValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
      return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                 sqlite3_column_bytes(statement, column)));
    default: {
      const auto* text = static_cast<const QChar*>(sqlite3_column_text16(statement, column));
      return QVariant(QString(text, sqlite3_column_bytes16(statement, column) / static_cast<int>(sizeof(QChar))));
    }
  }
}

constexpr int kRowsWorthTrimming = 50000;

}  // namespace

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
  // The batches and texts a large read went through are given back to the
  // system rather than kept in the heap for a read that may never come.
  if (m_store.rowCount() >= kRowsWorthTrimming) malloc_trim(0);
  return true;
}

bool Recordset::openFirst(Connection& connection, const QString& sql, const QVariantList& params, int rows) {
  m_mostRows = std::max(rows, 0);
  const bool ok = open(connection, sql, params);
  m_mostRows = std::numeric_limits<int>::max();
  return ok;
}

bool Recordset::readRows(Connection& connection, const QString& sql, const QVariantList& params) {
  // Before the query is made, so that a refused kept row fails the read with its own error.
  if (!connection.writeKeptRows()) return false;
  // Made before the query, so that it ends after the query let go of its batch.
  ServerCursor cursor(connection);
  QSqlQuery query = connection.newQuery();
  // SQLite's rows are stepped through forward only. The server's come in
  // batches of many rows through a cursor (or, where none is declared, in one
  // result), each read below row by row: a result of its own for every row
  // (the driver's forward-only way) costs the server a message and the client
  // a result for each of them, several times the reading itself.
  query.setForwardOnly(connection.kind() != DbKind::Server);
  connection.noteStatement(sql);
  const ServerCursor::Declared declared =
      connection.kind() == DbKind::Server ? cursor.declare(sql, params) : ServerCursor::Declared::No;
  if (declared == ServerCursor::Declared::Failed) return false;
  if (declared == ServerCursor::Declared::Yes) return readCursorRows(cursor);
  const auto run = [&] {
    if (!query.prepare(sql)) return false;
    connection.bindAll(query, params);
    return query.exec();
  };
  if (!run()) {
    connection.recordError(query.lastError());
    return false;
  }
  const QSqlRecord record = query.record();
  m_fields.reserve(static_cast<size_t>(record.count()));
  for (int i = 0; i < record.count(); ++i) m_fields.push_back({record.fieldName(i), record.field(i).metaType()});
  selectKeptFields();
  indexFields();
  const int columns = fieldCount();
  // SQLite keeps dates as text; the declared type tells which columns hold
  // them. A whole number's size is the column's own on both engines (each
  // driver names a SMALLINT otherwise: text, or a whole number of 32 bits),
  // so that a cell takes only what the column holds.
  std::vector<QMetaType::Type> dateColumns(static_cast<size_t>(columns), QMetaType::UnknownType);
  if (connection.kind() == DbKind::Embedded) {
    sqlite3_stmt* statement = sqliteStatement(query);
    for (int i = 0; i < columns; ++i) {
      const QMetaType::Type t = sqliteDeclaredType(statement, sourceColumn(i));
      if (t == QMetaType::UnknownType) continue;
      m_fields[static_cast<size_t>(i)].type = QMetaType(t);
      if (t == QMetaType::QDate || t == QMetaType::QDateTime) dateColumns[static_cast<size_t>(i)] = t;
    }
  } else if (const PGresult* result = postgresResult(query); result != nullptr) {
    for (int i = 0; i < columns; ++i)
      if (PQftype(result, sourceColumn(i)) == postgres::kSmallintOid)
        m_fields[static_cast<size_t>(i)].type = QMetaType(QMetaType::Short);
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
      m_store.set(
          row, i,
          t == QMetaType::UnknownType ? valueOf(i) : storedDateOnce(valueOf(i), t, datesRead[static_cast<size_t>(i)]));
    }
  };
  const auto fromQuery = [&](int i) { return query.value(sourceColumn(i)); };
  sqlite3_stmt* statement = connection.kind() == DbKind::Embedded ? sqliteStatement(query) : nullptr;
  if (statement != nullptr) {
    // The driver has stepped to the first row on exec and holds it; the rest
    // are read straight from the statement, each value once, instead of
    // through the driver's row of variants.
    if (roomForRow() && query.next()) {
      keep(fromQuery);
      std::vector<SharedDates> datesShared(static_cast<size_t>(columns));
      int step = SQLITE_DONE;
      while (roomForRow() && (step = sqlite3_step(statement)) == SQLITE_ROW) {
        m_store.appendEmptyRow();
        m_ids.push_back(m_nextId++);
        keepSqliteRow(statement, m_store.rowCount() - 1, dateColumns, datesShared);
      }
      if (step != SQLITE_DONE && step != SQLITE_ROW) {
        recordStepError(connection, statement);
        return false;
      }
    }
  } else if (roomForRow() && query.next()) {
    if (PGresult* first = connection.kind() == DbKind::Server ? postgresResult(query) : nullptr; first != nullptr) {
      if (!readPostgresRows(query, first)) return false;
    } else {
      do keep(fromQuery);
      while (roomForRow() && query.next());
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
      const qint64 first =
          std::max(julian - kRoomBefore, dates.firstDay + static_cast<qint64>(dates.byDay.size()) - kMostDays);
      dates.byDay.insert(dates.byDay.begin(), static_cast<size_t>(dates.firstDay - first), 0);
      dates.firstDay = first;
    }
    const qint64 at = julian - dates.firstDay;
    if (at >= 0 && at < kMostDays) {
      // Grown by half again at least, not a day at a time: a column of days
      // of birth reaches a later day on nearly every row.
      if (at >= static_cast<qint64>(dates.byDay.size()))
        dates.byDay.resize(
            std::min(static_cast<size_t>(kMostDays), std::max(static_cast<size_t>(at) + 1, dates.byDay.size() * 3 / 2)),
            0);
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
    const int c = sourceColumn(i);
    switch (sqlite3_column_type(statement, c)) {
      case SQLITE_INTEGER:
        m_store.setWhole(row, i, sqlite3_column_int64(statement, c));
        break;
      case SQLITE_FLOAT:
        m_store.setDouble(row, i, sqlite3_column_double(statement, c));
        break;
      case SQLITE_NULL:
        m_store.setNull(row, i,
                        dateType == QMetaType::UnknownType ? QMetaType::fromType<QString>() : QMetaType(dateType));
        break;
      case SQLITE_BLOB:
        m_store.set(row, i, sqliteValue(statement, c));
        break;
      default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        const int size = sqlite3_column_bytes(statement, c);
        if (dateType == QMetaType::UnknownType) {
          m_store.setUtf8Text(row, i, text, size);
          break;
        }
        SharedDates& known = datesShared[static_cast<size_t>(i)];
        QDate day;
        QTime time;
        if (DatumProgramaUTekstu(text, size, day, time)) {
          // As SacuvaniDatum reads it: a clock that names no time is midnight.
          m_store.setShared(row, i, sharedDate(known, day, time.isValid() ? time : QTime(0, 0), dateType));
          break;
        }
        auto it = known.byText.constFind(QByteArray::fromRawData(text, size));
        if (it == known.byText.cend()) {
          const QString stored = QString::fromUtf8(text, size);
          const std::optional<SacuvaniDatum> datum = SacuvaniDatum::procitaj(stored);
          const int shared = !datum || !datum->iso() ? m_store.keepShared(QVariant(stored))
                             : dateType == QMetaType::QDate
                                 ? m_store.keepShared(QVariant(datum->dan()))
                                 : m_store.keepLocalDateTime(datum->dan(), datum->satIliPonoc());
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
    read[static_cast<size_t>(c)] = PQftype(result, sourceColumn(c)) == postgres::kNumericOid  ? PostgresRead::Number
                                   : type == QMetaType::QString                               ? PostgresRead::Text
                                   : type == QMetaType::Int || type == QMetaType::Short       ? PostgresRead::Whole
                                   : type == QMetaType::Bool                                  ? PostgresRead::Truth
                                   : type == QMetaType::QDate || type == QMetaType::QDateTime ? PostgresRead::Date
                                                                                              : PostgresRead::Driver;
  }
  return read;
}

void Recordset::keepPostgresRow(const QSqlQuery* query, const PGresult* result, int at,
                                const std::vector<PostgresRead>& read, std::vector<SharedDates>& datesShared) {
  m_store.appendEmptyRow();
  m_ids.push_back(m_nextId++);
  const int r = m_store.rowCount() - 1;
  for (int c = 0; c < fieldCount(); ++c) {
    const int q = sourceColumn(c);
    // Only an empty value can be a null: its length, which every value's
    // keeping needs anyway, spares asking libpq about the others.
    const int size = PQgetlength(result, at, q);
    if (size == 0 && PQgetisnull(result, at, q)) {
      // An empty value is the driver's, which names a SMALLINT a whole number of 32 bits.
      const QMetaType tip = m_fields[static_cast<size_t>(c)].type;
      m_store.setNull(r, c, tip.id() == QMetaType::Short ? QMetaType(QMetaType::Int) : tip);
      continue;
    }
    const char* value = PQgetvalue(result, at, q);
    switch (read[static_cast<size_t>(c)]) {
      case PostgresRead::Number:
        m_store.setLatin1Text(r, c, value, size);
        break;
      case PostgresRead::Text:
        m_store.setUtf8Text(r, c, value, size);
        break;
      case PostgresRead::Whole:
        m_store.setInt(r, c, postgres::wholeNumber(value));
        break;
      case PostgresRead::Truth:
        m_store.setBool(r, c, value[0] == 't');
        break;
      case PostgresRead::Date: {
        SharedDates& known = datesShared[static_cast<size_t>(c)];
        const Oid type = PQftype(result, q);
        // A timestamp of whole seconds is the driver's local date and time of
        // its day and hour, a date the driver's day: both read here from
        // their digits, and made only when first read.
        QDate day;
        QTime time;
        if ((type == postgres::kTimestampOid ? size == 19 : type == postgres::kDateOid && size == 10) &&
            DatumProgramaUTekstu(value, size, day, time) && time.isValid()) {
          m_store.setShared(
              r, c, sharedDate(known, day, time, type == postgres::kDateOid ? QMetaType::QDate : QMetaType::QDateTime));
          break;
        }
        const QByteArray text = QByteArray::fromRawData(value, size);
        // Any other form (fractions of a second, infinity, years past 9999)
        // is the driver's to read.
        auto it = known.byText.constFind(text);
        if (it == known.byText.cend()) {
          const QVariant read = query != nullptr
                                    ? query->value(q)
                                    : postgres::dateValue(value, size, m_fields[static_cast<size_t>(c)].type);
          it = known.byText.insert(QByteArray(value, size), m_store.keepShared(read));
        }
        m_store.setShared(r, c, *it);
        break;
      }
      case PostgresRead::Driver:
        m_store.set(r, c,
                    query != nullptr ? query->value(q)
                                     : postgres::textValue(m_fields[static_cast<size_t>(c)].type, value, size));
        break;
    }
  }
}

bool Recordset::readPostgresRows(QSqlQuery& query, PGresult* first) {
  const std::vector<PostgresRead> read = postgresReads(first);
  std::vector<SharedDates> datesShared(static_cast<size_t>(fieldCount()));
  // The whole result is read at the query's row; were the rows to come one
  // at a time, each in a result of its own, each is read as the query moves on.
  do {
    const PGresult* result = postgresResult(query);
    keepPostgresRow(&query, result, PQntuples(result) > 1 ? query.at() : 0, read, datesShared);
  } while (roomForRow() && query.next());
  return true;
}

bool Recordset::readCursorRows(ServerCursor& cursor) {
  std::unique_ptr<PGresult, void (*)(PGresult*)> batch(cursor.takeFirstBatch(), PQclear);
  const PGresult* first = batch.get();
  // The columns as the driver names and types them.
  const int columns = PQnfields(first);
  m_fields.reserve(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i)
    m_fields.push_back({QString::fromUtf8(PQfname(first, i)), postgres::columnType(PQftype(first, i))});
  selectKeptFields();
  indexFields();
  m_store.reset(fieldCount());
  const std::vector<PostgresRead> read = postgresReads(first);
  std::vector<SharedDates> datesShared(static_cast<size_t>(fieldCount()));
  // Each batch after the first is asked for before the one held is kept, and
  // taken in as it comes while it is kept: the server makes and sends the
  // next rows while these are copied, instead of waiting for the next fetch.
  constexpr int kTakeInEvery = 256;
  // No batch is asked for that would bring only rows past those kept.
  const auto askNext = [&](int heldRows) {
    return m_store.rowCount() + heldRows < m_mostRows && cursor.requestNext(heldRows);
  };
  bool more = true;
  while (batch) {
    const int rows = PQntuples(batch.get());
    if (m_store.rowCount() == 0) m_store.reserve(std::min(rows, m_mostRows));
    more = more && askNext(rows);
    if (!more && cursor.failed()) return false;
    for (int at = 0; at < rows && roomForRow(); ++at) {
      keepPostgresRow(nullptr, batch.get(), at, read, datesShared);
      if (at % kTakeInEvery == 0) cursor.takeIn();
    }
    if (!more) break;
    // The batch held is let go before the next is taken in, not after: its
    // rows are kept, and the next batch then takes its memory. Let go after,
    // it often lies at the top of the heap, which then goes back to the
    // system, and every block of the next batch asks for fresh pages (some
    // five hundred page faults a read of 10,000 employees, more than the
    // keeping of their rows costs).
    batch.reset();
    batch.reset(cursor.receive());
    if (!batch) return false;
  }
  return true;
}

RowReader::RowReader() = default;
RowReader::~RowReader() = default;

bool RowReader::open(Connection& connection, const QString& sql, const QVariantList& params) {
  m_connection = &connection;
  m_statement = nullptr;
  m_started = false;
  m_failed = false;
  if (connection.kind() != DbKind::Embedded) return m_rows.open(connection, sql, params);
  connection.clearErrors();
  connection.noteStatement(sql);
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
  sqlite3_stmt* statement = sqliteStatement(*m_query);
  for (int i = 0; i < columns; ++i) m_dateColumns[static_cast<size_t>(i)] = sqliteDeclaredDateType(statement, i);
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
  // The driver holds the first row from exec, and the statement stands on
  // it; the rest are stepped straight from the statement and read from it,
  // as Recordset::open reads them, without the driver's row of variants.
  if (m_statement != nullptr) {
    const int step = sqlite3_step(m_statement);
    if (step == SQLITE_ROW) return true;
    if (step != SQLITE_DONE) {
      m_failed = true;
      recordStepError(*m_connection, m_statement);
    }
    m_statement = nullptr;
    return false;
  }
  // Stepped past its end, the statement would start again.
  if (m_started) return false;
  if (m_query->next()) {
    m_statement = sqliteStatement(*m_query);
    m_started = m_statement != nullptr;
    return true;
  }
  if (m_query->lastError().isValid()) {
    m_failed = true;
    m_connection->recordError(m_query->lastError());
  }
  return false;
}

int RowReader::fieldCount() const {
  return m_query ? m_query->record().count() : m_rows.fieldCount();
}

QString RowReader::fieldName(int column) const {
  return m_query ? m_query->record().fieldName(column) : m_rows.fieldName(column);
}

QVariant RowReader::value(int column) const {
  if (!m_query) return m_rows.value(column);
  if (column < 0 || column >= static_cast<int>(m_dateColumns.size())) return {};
  if (m_started && m_statement == nullptr) return {};
  const QMetaType::Type type = m_dateColumns[static_cast<size_t>(column)];
  const QVariant stored = m_statement != nullptr ? sqliteValue(m_statement, column) : m_query->value(column);
  return type == QMetaType::UnknownType ? stored
                                        : storedDateOnce(stored, type, m_datesRead[static_cast<size_t>(column)]);
}

std::optional<QDate> RowReader::date(int column) const {
  if (!m_query) return kaoDatum(m_rows.value(column));
  if (column < 0 || column >= static_cast<int>(m_dateColumns.size())) return std::nullopt;
  if (m_started && m_statement == nullptr) return std::nullopt;
  return kaoDatum(m_statement != nullptr ? sqliteValue(m_statement, column) : m_query->value(column));
}

std::optional<Money> RowReader::amount(int column) const {
  // A number as Money::fromVariant reads one, without the variant (a whole
  // number beyond Money's range is none); a null is no amount; anything
  // else, and a date's column, through value().
  if (m_statement != nullptr && column >= 0 && column < static_cast<int>(m_dateColumns.size()) &&
      m_dateColumns[static_cast<size_t>(column)] == QMetaType::UnknownType) {
    switch (sqlite3_column_type(m_statement, column)) {
      case SQLITE_INTEGER: {
        std::int64_t raw = 0;
        if (__builtin_mul_overflow(sqlite3_column_int64(m_statement, column), Money::kScale, &raw)) return std::nullopt;
        return Money::fromRaw(raw);
      }
      case SQLITE_FLOAT:
        return Money::fromDouble(sqlite3_column_double(m_statement, column));
      case SQLITE_NULL:
        return std::nullopt;
      default:
        break;
    }
  }
  return Money::fromVariant(value(column));
}

}  // namespace orsek
