#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

struct pg_result;

namespace orsek {

class Connection;

/// A statement prepared once and run many times with new bound values, for
/// bulk writes (one statement reused inside one transaction) and for queries
/// read row by row. Its parameters can be given per run or collected first
/// (as `ParamAdd` does). It must not outlive its connection. On the server
/// its first run goes with its values in one round trip, unprepared; it is
/// prepared when it runs again, so a statement run once costs what a plain
/// one does.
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
  int rowsAffected() const;
  /// The key the database gave the row inserted by the last run (embedded kind).
  QVariant lastInsertId() const { return m_query.lastInsertId(); }
  /// Steps through the rows of a query; false after the last one, or when
  /// stepping failed (see failed()).
  bool next();
  /// True when the rows stopped on an error rather than after the last row
  /// (on SQLite a row can fail while being stepped to); the connection's
  /// errors say why. A later run clears it.
  bool failed() const { return m_failed; }
  QVariant value(int column) const;

 private:
  struct ClearResult {
    void operator()(pg_result* result) const;
  };
  /// The first run on the server, unprepared; nullopt when it is left to the
  /// prepared statement.
  std::optional<bool> runOnce(const QVariantList& values);

  Connection& m_connection;
  QString m_sql;
  QSqlQuery m_query;
  bool m_prepared = false;
  bool m_changesColumns = false;                     ///< counted in the connection's columnChanges() at every run
  bool m_ranOnce = false;                            ///< the first run was sent unprepared
  std::unique_ptr<pg_result, ClearResult> m_result;  ///< the rows of that run
  int m_row = -1;                                    ///< the row of m_result stepped to
  bool m_failed = false;                             ///< stepping to a row failed since the last run
  QVariantList m_parameters;
};

}  // namespace orsek
