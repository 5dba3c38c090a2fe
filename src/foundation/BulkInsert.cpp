#include "foundation/BulkInsert.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PostgresTekst.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqliteFunkcije.h"
#include "foundation/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace orsek {
namespace {

using postgres::isNullValue;
using postgres::postgresHandle;
using postgres::postgresText;

// Whether SQLite gives the column a numeric affinity (INTEGER, REAL or
// NUMERIC), by the rules it applies to the declared type: such a column stores
// the text of a whole number as that number.
bool numericAffinity(sqlite3* db, const QByteArray& table, const QByteArray& column) {
  const char* declared = nullptr;
  if (sqlite3_table_column_metadata(db, nullptr, table.constData(), column.constData(), &declared, nullptr, nullptr,
                                    nullptr, nullptr) != SQLITE_OK ||
      declared == nullptr)
    return false;
  const QByteArray type = QByteArray(declared).toUpper();
  if (type.contains("INT")) return true;
  if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT") || type.contains("BLOB") ||
      type.isEmpty())
    return false;
  return true;  // REAL, FLOA, DOUB or anything else: REAL or NUMERIC
}

// A day of the years 1000 to 9999 and a time of it to the second as SQLite
// keeps them, "yyyy-MM-dd HH:mm:ss", written into `out`; returns its length,
// or 0 for any other date.
int sqliteDateText(const QDate& date, const QTime& time, char (&out)[32]) {
  // The day's parts worked out from its number once, not once for each.
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  if (!date.isValid() || year < 1000 || year > 9999 || !time.isValid()) return 0;
  const int parts[] = {year, month, day, time.hour(), time.minute(), time.second()};
  const int widths[] = {4, 2, 2, 2, 2, 2};
  const char after[] = {'-', '-', ' ', ':', ':', '\0'};
  int at = 0;
  for (int p = 0; p < 6; ++p) {
    for (int w = widths[p] - 1, v = parts[p]; w >= 0; --w, v /= 10) out[at + w] = static_cast<char>('0' + v % 10);
    at += widths[p];
    out[at++] = after[p];
  }
  return at - 1;
}

}  // namespace

BulkInsert::BulkInsert(Connection& connection, const QString& table, const QStringList& columns)
    : m_connection(connection), m_columns(static_cast<int>(columns.size())) {
  m_names = isSqlIdentifier(table);
  for (const QString& column : columns) m_names = m_names && isSqlIdentifier(column);
  QStringList marks;
  for (int i = 0; i < m_columns; ++i) marks << QStringLiteral("?");
  m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u", "), marks.join(u", "));
  if (!m_names) return;
  if (connection.kind() == DbKind::Server) {
    if (PGconn* db = postgresHandle(connection)) {
      static std::atomic<int> counter = 0;
      m_postgresName = "orsek_bulk_" + QByteArray::number(++counter);
      QStringList numbered;
      for (int i = 0; i < m_columns; ++i) numbered << QStringLiteral("$%1").arg(i + 1);
      m_postgresSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns.join(u", "), numbered.join(u", "))
                          .toUtf8();
      m_postgres = db;
      // Prepared here for rows without a date and time, so that a table the
      // server does not take falls back to the Statement, which says why.
      if (prepareStatement(std::vector<bool>(static_cast<size_t>(m_columns), false), false) < 0) m_postgres = nullptr;
      m_texts.resize(static_cast<size_t>(m_columns));
      m_lastMoments.resize(static_cast<size_t>(m_columns));
      m_parameters.resize(static_cast<size_t>(m_columns));
    }
  }
  if (connection.kind() == DbKind::Embedded) {
    if (sqlite3* db = sqliteHandle(connection.database())) {
      const QByteArray sql = m_sql.toUtf8();
      if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &m_sqlite, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_sqlite);
        m_sqlite = nullptr;
      }
      m_shortTexts.resize(static_cast<size_t>(m_columns));
      m_texts.resize(static_cast<size_t>(m_columns));
      m_boundTexts.resize(static_cast<size_t>(m_columns));
      const QByteArray name = table.toUtf8();
      for (const QString& column : columns) m_wholeAsNumber.push_back(numericAffinity(db, name, column.toUtf8()));
      if (m_sqlite != nullptr) return;
    }
  }
}

BulkInsert::~BulkInsert() {
  sqlite3_finalize(m_sqlite);
  // A session closed and opened again since (the server lost it) took this
  // writer's statements and kept rows with it, and its handle is gone.
  if (m_postgres == nullptr || postgresHandle(m_connection) != m_postgres) return;
  // Rows a caller did not finish still reach the server; a refused one fails the commit.
  sendKeptRows();
  // Made before the transaction, this runs after its end, when the server takes commands again.
  for (const PostgresStatement& statement : m_postgresStatements)
    PQclear(PQexec(m_postgres, ("DEALLOCATE " + statement.name).constData()));
}

bool BulkInsert::insert(const QVariantList& values, const QString& label) {
  ++m_rows;
  m_connection.clearErrors();
  if (!m_names) {
    m_connection.recordFailure(kProviderFailure, QStringLiteral("Neispravan naziv kolone u upisu: ") + m_sql);
    return false;
  }
  if (m_postgres != nullptr) return insertPostgres(values, label);
  if (m_sqlite == nullptr) return insertStatement(values, label);
  static const QVariant missing;
  for (int i = 0; i < m_columns; ++i)
    if (!bindSqlite(i + 1, i < values.size() ? values.at(i) : missing))
      return sqliteFailure() || refused(label, m_rows);
  const int result = sqlite3_step(m_sqlite);
  if (result != SQLITE_DONE) return sqliteFailure() || refused(label, m_rows);
  sqlite3_reset(m_sqlite);
  return true;
}

bool BulkInsert::refused(const QString& label, qint64 row) {
  m_failedLabel = label;
  m_failedRow = row;
  return false;
}

bool BulkInsert::finish() {
  return sendKeptRows() && m_connection.writeKeptRows();
}

bool BulkInsert::insertStatement(const QVariantList& values, const QString& label) {
  // The rows kept before it go first, so that the rows keep their order.
  if (!m_connection.writeKeptRows()) return false;
  if (!m_statement) m_statement = std::make_unique<Statement>(m_connection, m_sql);
  return m_statement->execute(values) || refused(label, m_rows);
}

bool BulkInsert::insertPostgres(const QVariantList& values, const QString& label) {
  std::vector<bool>& moments = m_moments;
  moments.assign(static_cast<size_t>(m_columns), false);
  for (int i = 0; i < m_columns; ++i) {
    const QVariant value = values.value(i);
    const size_t at = static_cast<size_t>(i);
    if (value.metaType().id() == QMetaType::QDateTime) {
      // The driver writes a date and time that is no moment as null.
      const QDateTime& moment = *static_cast<const QDateTime*>(value.constData());
      m_parameters[at] = nullptr;
      if (!moment.isValid()) continue;
      // The periods of a run repeat on every row: each column keeps its last text.
      if (moment != m_lastMoments[at]) {
        m_texts[at] = postgres::momentText(moment);
        m_lastMoments[at] = moment;
      }
      m_parameters[at] = m_texts[at].constData();
      moments[at] = true;
      continue;
    }
    if (m_lastMoments[at].isValid()) m_lastMoments[at] = QDateTime();
    if (isNullValue(value)) {
      m_parameters[at] = nullptr;
    } else if (postgresText(value, m_texts[at])) {
      m_parameters[at] = m_texts[at].constData();
    } else {
      return insertStatement(values, label);
    }
  }
  int statement = knownStatement(moments);
  if (statement < 0) {
    // A new statement is prepared after the kept rows, in their order.
    if (!sendKeptRows()) return false;
    statement = prepareStatement(moments, true);
    if (statement < 0) return refused(label, m_rows);
  }
  // Kept only inside the program's transaction: outside one, the pipeline's
  // own transaction would make a batch, not the row, the unit that is kept.
  if (m_connection.transactionDepth() > 0 && PQtransactionStatus(m_postgres) == PQTRANS_INTRANS)
    return keepRow(statement, label);
  const QByteArray& name = m_postgresStatements[static_cast<size_t>(statement)].name;
  PGresult* result = PQexecPrepared(m_postgres, name.constData(), m_columns, m_parameters.data(), nullptr, nullptr, 0);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) recordPostgresError(result);
  PQclear(result);
  return ok || refused(label, m_rows);
}

bool BulkInsert::keepRow(int statement, const QString& label) {
  // Another writer's kept rows, or a refused one, come before this row.
  if (m_connection.m_keptRows != this) {
    if (!m_connection.writeKeptRows()) return false;
    m_connection.m_keptRows = this;
  }
  m_kept.push_back({statement, m_rows, label});
  for (size_t i = 0; i < m_parameters.size(); ++i) {
    if (m_parameters[i] == nullptr) {
      m_keptAt.push_back(-1);
      continue;
    }
    m_keptAt.push_back(m_keptTexts.size());
    m_keptTexts.append(m_texts[i].constData(), m_texts[i].size() + 1);  // with its ending zero
  }
  return m_kept.size() < static_cast<size_t>(kRowsPerBatch) || sendKeptRows();
}

namespace {

// How a pipeline's batch of statements ended: the first one the server
// refused (its error recorded on the connection), and whether every answer up
// to the end of the pipeline was read.
struct PipelineEnd {
  int refusedAt = -1;
  bool complete = false;
};

PipelineEnd readPipeline(PGconn* session, Connection& connection) {
  PipelineEnd end;
  end.complete = postgres::readPipelineToSync(session, [&](int statement, PGresult* result) {
    // The statements after a refused one come back aborted, not run.
    if (PQresultStatus(result) == PGRES_FATAL_ERROR && end.refusedAt < 0) {
      end.refusedAt = statement;
      postgres::recordPostgresError(connection, result);
    }
    return false;
  });
  return end;
}

}  // namespace

bool BulkInsert::sendKeptRows() {
  if (m_connection.m_keptRows == this) m_connection.m_keptRows = nullptr;
  if (m_kept.empty()) return true;
  const size_t columns = static_cast<size_t>(m_columns);
  m_batchParameters.resize(m_keptAt.size());
  for (size_t i = 0; i < m_keptAt.size(); ++i)
    m_batchParameters[i] = m_keptAt[i] < 0 ? nullptr : m_keptTexts.constData() + m_keptAt[i];
  size_t sent = 0;
  if (PQenterPipelineMode(m_postgres) == 1) {
    for (; sent < m_kept.size(); ++sent) {
      const QByteArray& name = m_postgresStatements[static_cast<size_t>(m_kept[sent].statement)].name;
      if (PQsendQueryPrepared(m_postgres, name.constData(), m_columns, &m_batchParameters[sent * columns], nullptr,
                              nullptr, 0) != 1)
        break;
    }
  }
  // What was sent is answered to its end, so that the session takes commands again.
  PipelineEnd end;
  if (PQpipelineStatus(m_postgres) == PQ_PIPELINE_ON && PQpipelineSync(m_postgres) == 1)
    end = readPipeline(m_postgres, m_connection);
  if (end.refusedAt < 0 && (sent < m_kept.size() || !end.complete)) {
    m_connection.recordError(QSqlError(QStringLiteral("Unable to create query"),
                                       QString::fromUtf8(PQerrorMessage(m_postgres)).trimmed(),
                                       QSqlError::StatementError));
    end.refusedAt = static_cast<int>(std::min(sent, m_kept.size() - 1));
  }
  PQexitPipelineMode(m_postgres);
  if (end.refusedAt >= 0) {
    const KeptRow& row = m_kept[static_cast<size_t>(end.refusedAt)];
    refused(row.label, row.number);
    m_connection.m_keptRowsFailure = m_connection.lastFailure();
  }
  dropKeptRows();
  return end.refusedAt < 0;
}

void BulkInsert::dropKeptRows() {
  if (m_connection.m_keptRows == this) m_connection.m_keptRows = nullptr;
  m_kept.clear();
  m_keptAt.clear();
  m_keptTexts.resize(0);  // its room kept for the next batch
}

int BulkInsert::knownStatement(const std::vector<bool>& moments) const {
  for (size_t i = 0; i < m_postgresStatements.size(); ++i)
    if (m_postgresStatements[i].moments == moments) return static_cast<int>(i);
  return -1;
}

int BulkInsert::prepareStatement(const std::vector<bool>& moments, bool tellFailure) {
  // The columns given a date and time take a parameter of the type with a
  // time zone, as the driver's literal has it; the others take their column's.
  std::vector<Oid> types(moments.size(), 0);
  for (size_t i = 0; i < moments.size(); ++i)
    if (moments[i]) types[i] = postgres::kTimestampWithTimeZoneOid;
  const QByteArray name = m_postgresName + '_' + QByteArray::number(m_postgresStatements.size());
  PGresult* result = PQprepare(m_postgres, name.constData(), m_postgresSql.constData(), m_columns, types.data());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok && tellFailure) recordPostgresError(result);
  PQclear(result);
  if (!ok) return -1;
  m_postgresStatements.push_back({moments, name});
  return static_cast<int>(m_postgresStatements.size()) - 1;
}

void BulkInsert::recordPostgresError(const PGresult* result) {
  postgres::recordPostgresError(m_connection, result);
}

bool BulkInsert::bindSqlite(int position, const QVariant& value) {
  int result = SQLITE_OK;
  QString& bound = m_boundTexts[static_cast<size_t>(position - 1)];
  if (value.metaType().id() == QMetaType::QString) {
    // Most values of a row are texts: told from a null text at once.
    const QString& text = *static_cast<const QString*>(value.constData());
    if (!text.isNull()) {
      // A statement keeps its values from row to row: the very text the
      // column holds already (the same payer on every order) is not bound
      // again. The text kept here cannot change while it is kept.
      if (!bound.isNull() && bound.constData() == text.constData() && bound.size() == text.size()) return true;
      if (!bindSqliteText(position, text)) {
        bound = QString();
        return false;
      }
      bound = text;
      return true;
    }
  }
  bound = QString();
  if (value.metaType() == QMetaType::fromType<Money>()) {
    const Money& amount = *static_cast<const Money*>(value.constData());
    if (amount.raw() % Money::kScale == 0 && m_wholeAsNumber[static_cast<size_t>(position - 1)]) {
      // A whole amount's text ("16.0000") is stored by a numeric column as the
      // whole number itself: bound as one, it is stored the same without being
      // read back from text.
      result = sqlite3_bind_int64(m_sqlite, position, amount.raw() / Money::kScale);
    } else {
      // The text a Statement binds: the NUMERIC column turns it into the very same number.
      // It stays in the column's own buffer until the row is written, so SQLite need not copy it.
      char(&text)[32] = m_shortTexts[static_cast<size_t>(position - 1)].text;
      result = sqlite3_bind_text(m_sqlite, position, text, amount.toPlainChars(text, Money::kDecimals), SQLITE_STATIC);
    }
  } else if (isNullValue(value)) {
    result = sqlite3_bind_null(m_sqlite, position);
  } else {
    switch (value.metaType().id()) {
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::UShort:
        result = sqlite3_bind_int(m_sqlite, position, value.toInt());
        break;
      case QMetaType::UInt:
      case QMetaType::LongLong:
        result = sqlite3_bind_int64(m_sqlite, position, value.toLongLong());
        break;
      case QMetaType::Double:
        result = sqlite3_bind_double(m_sqlite, position, value.toDouble());
        break;
      case QMetaType::QDate:
      case QMetaType::QDateTime: {
        // The text Connection::toBindValue gives ("2024-03-05 00:00:00", a date and time to the
        // second), made without a date format, kept in the column's own buffer until the row is
        // written. A date and time that is no moment (a time the clocks skip) binds as it does there.
        char(&text)[32] = m_shortTexts[static_cast<size_t>(position - 1)].text;
        int length = 0;
        if (value.metaType().id() == QMetaType::QDate) {
          length = sqliteDateText(*static_cast<const QDate*>(value.constData()), QTime(0, 0), text);
        } else if (const auto* moment = static_cast<const QDateTime*>(value.constData()); moment->isValid()) {
          length = sqliteDateText(moment->date(), moment->time(), text);
        }
        if (length > 0) {
          result = sqlite3_bind_text(m_sqlite, position, text, length, SQLITE_STATIC);
          break;
        }
        [[fallthrough]];
      }
      default: {
        // Amounts, dates and whatever else take the form every statement binds them in.
        const QVariant bound = m_connection.toBindValue(value);
        if (bound.isNull())
          result = sqlite3_bind_null(m_sqlite, position);
        else
          return bindSqliteText(position, bound.toString());
      }
    }
  }
  return result == SQLITE_OK;
}

bool BulkInsert::bindSqliteText(int position, QStringView text) {
  // A null pointer would bind a null: the empty text gets one of its own.
  if (text.isEmpty()) return sqlite3_bind_text(m_sqlite, position, "", 0, SQLITE_STATIC) == SQLITE_OK;
  // A broken surrogate pair has no UTF-8 of its own; SQLite turns the UTF-16
  // into what it stores for it, as it does for a statement.
  if (!text.isValidUtf16())
    return sqlite3_bind_text16(m_sqlite, position, text.utf16(), static_cast<int>(text.size() * sizeof(char16_t)),
                               SQLITE_TRANSIENT) == SQLITE_OK;
  // UTF-8 is what the database stores, so SQLite neither converts nor copies the
  // text: it stays in the column's own buffer until the row is written.
  QByteArray& buffer = m_texts[static_cast<size_t>(position - 1)];
  buffer.resize(m_utf8.requiredSpace(text.size()));
  const char* end = m_utf8.appendToBuffer(buffer.data(), text);
  return sqlite3_bind_text(m_sqlite, position, buffer.constData(), static_cast<int>(end - buffer.constData()),
                           SQLITE_STATIC) == SQLITE_OK;
}

bool BulkInsert::sqliteFailure() {
  sqlite3* db = sqlite3_db_handle(m_sqlite);
  const int code = sqlite3_extended_errcode(db);
  const QString text = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_reset(m_sqlite);
  m_connection.recordError(
      QSqlError(QStringLiteral("Unable to fetch row"), text, QSqlError::StatementError, QString::number(code)));
  return false;
}

}  // namespace orsek
