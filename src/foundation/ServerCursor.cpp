#include "foundation/ServerCursor.h"

#include "foundation/Connection.h"
#include "foundation/PostgresTekst.h"

#include <QSqlError>

#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace orsek {

namespace {

// Runs a command of the cursor's own; true when the server carried it out.
bool command(PGconn* session, const char* sql) {
  PGresult* result = PQexec(session, sql);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  PQclear(result);
  return ok;
}

// What the declaration and the first fetch brought back.
struct Declaration {
  PGresult* declared = nullptr;  // the DECLARE's result, or nullptr when the session failed
  PGresult* first = nullptr;     // the first batch, or why it could not be fetched
};

// Runs the declaration, after a BEGIN when asked, and fetches the first batch:
// all go to the server together, so that a read costs one round trip before
// its cursor is closed, rather than one for each statement.
Declaration declaration(PGconn* session, bool begin, const QByteArray& sql, int count, const char* const* values,
                        const QByteArray& fetch) {
  Declaration d;
  if (PQenterPipelineMode(session) != 1) return d;
  const int declareAt = begin ? 1 : 0;
  const bool sent = (!begin || PQsendQueryParams(session, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1) &&
                    PQsendQueryParams(session, sql.constData(), count, nullptr, values, nullptr, nullptr, 0) == 1 &&
                    PQsendQueryParams(session, fetch.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                    PQpipelineSync(session) == 1;
  if (sent) {
    postgres::readPipelineToSync(session, [&d, declareAt](int statement, PGresult* result) {
      PGresult*& kept = statement == declareAt ? d.declared : statement == declareAt + 1 ? d.first : result;
      if (kept != nullptr) return false;
      kept = result;
      return true;
    });
  }
  PQexitPipelineMode(session);
  return d;
}

// Keeps why a batch asked for did not come: the server's error, or the
// session's own when no result said it.
void recordFailure(Connection& connection, PGconn* session, const PGresult* failed) {
  postgres::recordSessionError(connection, session, failed, QStringLiteral("Unable to fetch row"));
}

bool isSelect(const QString& sql) {
  const QString start = sql.trimmed().left(7);
  return start.size() == 7 && start.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && start[6].isSpace();
}

}  // namespace

ServerCursor::ServerCursor(Connection& connection) : m_connection(connection) {}

ServerCursor::~ServerCursor() {
  PQclear(m_first);
  if (m_name.isEmpty()) return;
  // A batch asked for and never received (the read failed first) is taken
  // in and dropped, so that the session takes commands again.
  if (m_requested) {
    while (PGresult* left = PQgetResult(m_session)) PQclear(left);
  }
  // A failed read has spoilt the transaction: its own is rolled back, the
  // caller's is left for the caller to roll back, which drops the cursor.
  const bool spoilt = PQtransactionStatus(m_session) != PQTRANS_INTRANS;
  if (m_ownTransaction)
    command(m_session, spoilt ? "ROLLBACK" : "COMMIT");
  else if (!spoilt)
    command(m_session, ("CLOSE " + m_name).constData());
}

QByteArray ServerCursor::numberedMarks(const QString& sql, int& marks) {
  QString numbered;
  numbered.reserve(sql.size() + 8);
  marks = 0;
  QChar closingQuote;
  for (const QChar c : sql) {
    if (!closingQuote.isNull()) {
      if (c == closingQuote) closingQuote = QChar();
      numbered += c;
    } else if (c == u'?') {
      numbered += u'$' + QString::number(++marks);
    } else {
      if (c == u'\'' || c == u'"') closingQuote = c;
      numbered += c;
    }
  }
  return numbered.toUtf8();
}

ServerCursor::Declared ServerCursor::declare(const QString& sql, const QVariantList& params) {
  // Rows kept back reach the server first; they are only kept in a transaction.
  if (!m_connection.writeKeptRows()) return Declared::Failed;
  PGconn* session = postgres::postgresHandle(m_connection);
  if (session == nullptr || !isSelect(sql)) return Declared::No;
  int marks = 0;
  const QByteArray numbered = numberedMarks(sql, marks);
  if (marks != params.size()) return Declared::No;
  std::vector<QByteArray> texts;
  std::vector<const char*> values;
  if (!postgres::postgresParameters(params, texts, values, PQparameterStatus(session, "TimeZone"))) return Declared::No;
  const PGTransactionStatusType status = PQtransactionStatus(session);
  if (status != PQTRANS_IDLE && status != PQTRANS_INTRANS) return Declared::No;
  const bool own = status == PQTRANS_IDLE;
  static std::atomic<int> counter = 0;
  const QByteArray name = "orsek_rows_" + QByteArray::number(++counter);
  // Typed by the statement, as the driver's prepared statement types its
  // parameters, and taking the same texts of the values.
  const Declaration d = declaration(session, own, "DECLARE " + name + " NO SCROLL CURSOR FOR " + numbered, marks,
                                    values.data(), fetchCommand(name));
  const std::unique_ptr<PGresult, void (*)(PGresult*)> declared(d.declared, PQclear);
  std::unique_ptr<PGresult, void (*)(PGresult*)> first(d.first, PQclear);
  const bool ok = PQresultStatus(declared.get()) == PGRES_COMMAND_OK;
  // A session the server ended fails here first: the read fails with it, so
  // that the connection sees the loss and reads again on a new session.
  const bool lost = !ok && PQstatus(session) == CONNECTION_BAD;
  if (!ok && (!own || lost)) postgres::recordPostgresError(m_connection, declared.get());
  if (!ok) {
    if (own && !lost && PQtransactionStatus(session) != PQTRANS_IDLE) command(session, "ROLLBACK");
    return own && !lost ? Declared::No : Declared::Failed;
  }
  m_session = session;
  m_name = name;
  m_ownTransaction = own;
  // The statement was taken, but making its rows failed (a division by zero,
  // a value out of range): that is the read's failure, told as the server
  // told it; the cursor's own transaction is rolled back as it ends.
  if (PQresultStatus(first.get()) != PGRES_TUPLES_OK) {
    postgres::recordSessionError(m_connection, session, first.get(), QStringLiteral("Unable to fetch row"));
    m_failed = true;
    return Declared::Failed;
  }
  m_first = first.release();
  return Declared::Yes;
}

pg_result* ServerCursor::takeFirstBatch() {
  return std::exchange(m_first, nullptr);
}

QByteArray ServerCursor::fetchCommand(const QByteArray& name) {
  return "FETCH FORWARD " + QByteArray::number(kRowsPerFetch) + " FROM " + name;
}

bool ServerCursor::requestNext(int heldRows) {
  if (m_name.isEmpty() || m_requested || heldRows < kRowsPerFetch) return false;
  if (!m_connection.writeKeptRows()) {
    m_failed = true;
    return false;
  }
  if (PQsendQuery(m_session, fetchCommand(m_name).constData()) != 1) {
    recordFailure(m_connection, m_session, nullptr);
    m_failed = true;
    return false;
  }
  m_requested = true;
  return true;
}

void ServerCursor::takeIn() {
  // What has come is read into rows here too (PQisBusy parses it), so that
  // receiving the batch leaves little to do.
  if (m_requested && PQconsumeInput(m_session) == 1) PQisBusy(m_session);
}

PGresult* ServerCursor::receive() {
  if (!m_requested) return nullptr;
  m_requested = false;
  PGresult* batch = nullptr;
  PGresult* failed = nullptr;
  while (PGresult* result = PQgetResult(m_session)) {
    if (PQresultStatus(result) == PGRES_TUPLES_OK && batch == nullptr && failed == nullptr)
      batch = result;
    else if (failed == nullptr && PQresultStatus(result) != PGRES_TUPLES_OK)
      failed = result;
    else
      PQclear(result);
  }
  if (batch != nullptr && failed == nullptr) return batch;
  recordFailure(m_connection, m_session, failed);
  m_failed = true;
  PQclear(batch);
  PQclear(failed);
  return nullptr;
}

}  // namespace orsek
