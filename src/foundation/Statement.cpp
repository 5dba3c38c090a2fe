#include "foundation/Statement.h"

#include "foundation/Connection.h"
#include "foundation/PostgresTekst.h"
#include "foundation/StrazaUpisa.h"

#include <QSqlError>

#include <libpq-fe.h>

namespace orsek {

Statement::Statement(Connection& connection, QString sql)
    : m_connection(connection), m_sql(std::move(sql)), m_query(connection.newQuery()) {}

bool Statement::execute() {
  return execute(m_parameters);
}

void Statement::ClearResult::operator()(pg_result* result) const {
  PQclear(result);
}

std::optional<bool> Statement::runOnce(const QVariantList& values) {
  if (m_ranOnce || m_prepared || m_connection.kind() != DbKind::Server) return std::nullopt;
  m_ranOnce = true;
  m_result.reset();
  m_row = -1;
  return m_connection.runOnServer(m_sql, values, [this](PGresult* result) {
    m_result.reset(result);
    return true;
  });
}

int Statement::rowsAffected() const {
  return m_result ? QByteArray(PQcmdTuples(m_result.get())).toInt() : m_query.numRowsAffected();
}

bool Statement::next() {
  if (!m_result) {
    if (m_query.next()) return true;
    if (m_query.lastError().isValid()) {
      m_failed = true;
      m_connection.recordError(m_query.lastError());
    }
    return false;
  }
  if (m_row < PQntuples(m_result.get())) ++m_row;
  return m_row < PQntuples(m_result.get());
}

QVariant Statement::value(int column) const {
  if (!m_result) return m_query.value(column);
  if (m_row < 0 || m_row >= PQntuples(m_result.get()) || column < 0 || column >= PQnfields(m_result.get()))
    return QVariant();
  return postgres::resultValue(m_result.get(), m_row, column);
}

bool Statement::execute(const QVariantList& values) {
  m_failed = false;
  // The driver prepares a statement, runs it and lets it go: three round
  // trips to the server where a statement run once takes one.
  if (const std::optional<bool> done = runOnce(values)) return *done;
  m_result.reset();
  m_connection.clearErrors();
  if (!m_connection.writeKeptRows()) return false;
  if (!m_prepared) {
    // A session the server cut is opened again before the first use.
    if (!m_connection.restoreIfLost()) return false;
    const IshodPripreme ishod = PripremiPosleProvere(m_connection.fajlStraze(), [this] {
      m_query = m_connection.newQuery();
      // Rows are only ever stepped through once; on SQLite that spares the
      // driver a cached copy of every row read. The server's driver would read
      // such a query one result per row, so there every row comes at once.
      m_query.setForwardOnly(m_connection.kind() == DbKind::Embedded);
      return m_query.prepare(m_sql);
    });
    m_changesColumns = mayChangeColumns(m_sql);
    if (ishod == IshodPripreme::Prekinuta) {
      m_connection.recordFailure(kProviderFailure, PorukaPrekinutogUpisa());
      return false;
    }
    if (ishod == IshodPripreme::Neuspela) {
      m_connection.recordError(m_query.lastError());
      return false;
    }
    m_prepared = true;
  }
  m_connection.bindAll(m_query, values);
  if (m_changesColumns) m_connection.noteStatement(m_sql);
  if (!m_query.exec()) {
    m_connection.recordError(m_query.lastError());
    return false;
  }
  return true;
}

}  // namespace orsek
