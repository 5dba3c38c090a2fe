#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace orsek {

class Connection;

/// A statement prepared once and run many times with new bound values, for
/// bulk writes (one statement reused inside one transaction) and for queries
/// read row by row. Its parameters can be given per run or collected first
/// (as `ParamAdd` does). It must not outlive its connection.
class Statement {
 public:
  Statement(Connection& connection, QString sql);

  const QString& sql() const { return m_sql; }

  /// Collected parameters, bound in order by execute() without arguments.
  void addParameter(const QVariant& value) { m_parameters.append(value); }
  void clearParameters() { m_parameters.clear(); }
  const QVariantList& parameters() const { return m_parameters; }

  /// Runs with the collected parameters. False on failure (errors on the connection).
  bool execute();
  /// Runs with these values instead of the collected ones.
  bool execute(const QVariantList& values);

  /// Rows changed by the last run.
  int rowsAffected() const { return m_query.numRowsAffected(); }
  /// The key the database gave the row inserted by the last run (embedded kind).
  QVariant lastInsertId() const { return m_query.lastInsertId(); }
  /// Steps through the rows of a query; false after the last one.
  bool next() { return m_query.next(); }
  QVariant value(int column) const { return m_query.value(column); }

 private:
  Connection& m_connection;
  QString m_sql;
  QSqlQuery m_query;
  bool m_prepared = false;
  QVariantList m_parameters;
};

}  // namespace orsek
