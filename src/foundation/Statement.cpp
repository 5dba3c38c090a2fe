#include "foundation/Statement.h"

#include "foundation/Connection.h"
#include "foundation/StrazaUpisa.h"

#include <QSqlError>

namespace orsek {

Statement::Statement(Connection& connection, QString sql)
    : m_connection(connection), m_sql(std::move(sql)), m_query(connection.newQuery()) {}

bool Statement::execute() {
  return execute(m_parameters);
}

bool Statement::execute(const QVariantList& values) {
  m_connection.clearErrors();
  if (!m_connection.writeKeptRows()) return false;
  if (!m_prepared) {
    // A session the server cut is opened again before the first use.
    if (!m_connection.restoreIfLost()) return false;
    const bool pripremljen = PripremiPosleProvere(m_connection.fajlStraze(), [this] {
      m_query = m_connection.newQuery();
      // Rows are only ever stepped through once; on SQLite that spares the
      // driver a cached copy of every row read. The server's driver would read
      // such a query one result per row, so there every row comes at once.
      m_query.setForwardOnly(m_connection.kind() == DbKind::Embedded);
      return m_query.prepare(m_sql);
    });
    if (!pripremljen) {
      m_connection.recordError(m_query.lastError());
      return false;
    }
    m_prepared = true;
  }
  m_connection.bindAll(m_query, values);
  if (!m_query.exec()) {
    m_connection.recordError(m_query.lastError());
    return false;
  }
  return true;
}

}  // namespace orsek
