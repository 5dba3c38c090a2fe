#pragma once

#include <QString>
#include <QStringEncoder>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;
struct sqlite3_stmt;

namespace orsek {

class Connection;
class Statement;

/// One INSERT of many rows into one table, prepared once, for the bulk writes
/// whose binding through the generic driver layer costs more than the write
/// itself (the lines of a new run). On SQLite and PostgreSQL the values are
/// bound by position through the driver's own handle (a server-side prepared
/// statement, parameters as text); ODBC, and on PostgreSQL a row with a value
/// other than text, a whole number, a flag, an amount, a date or a date and
/// time, bind through a Statement.
/// Values are stored exactly as a Statement would store them: amounts as their
/// exact text (which a NUMERIC column turns into the same number), dates as the
/// program's date text. It writes inside the caller's transaction and must not
/// outlive its connection; make it before the transaction begins so that it is
/// released after a rollback.
class BulkInsert {
 public:
  /// Prepares `INSERT INTO table (columns) VALUES (?, ...)`; the names come
  /// from our own code and are checked as SQL identifiers. A bad name or a
  /// failed prepare shows in the first insert().
  BulkInsert(Connection& connection, const QString& table, const QStringList& columns);
  ~BulkInsert();
  BulkInsert(const BulkInsert&) = delete;
  BulkInsert& operator=(const BulkInsert&) = delete;

  /// Inserts one row, its values in the order of the columns. False on failure,
  /// with the driver's error (and its native code) on the connection.
  bool insert(const QVariantList& values);

 private:
  bool bindSqlite(int position, const QVariant& value);
  bool bindSqliteText(int position, QStringView text);
  bool sqliteFailure();
  bool insertPostgres(const QVariantList& values);
  /// The prepared statement for rows with a date and time in `moments`, made
  /// when first needed; nullptr when the server refuses it.
  const QByteArray* postgresStatement(const std::vector<bool>& moments, bool tellFailure);
  void recordPostgresError(const pg_result* result);
  bool insertStatement(const QVariantList& values);

  Connection& m_connection;
  QString m_sql;
  int m_columns = 0;
  bool m_names = true;
  sqlite3_stmt* m_sqlite = nullptr;
  struct ShortText {
    char text[32];
  };
  std::vector<ShortText> m_shortTexts;  // the amount or date bound in each column on SQLite
  std::vector<bool> m_wholeAsNumber;  // whether a whole amount may go to the column as a number
  pg_conn* m_postgres = nullptr;
  QByteArray m_postgresName;  // the stem of the names of its server-side prepared statements
  QByteArray m_postgresSql;
  struct PostgresStatement {
    std::vector<bool> moments;  // the columns whose parameter is a date and time
    QByteArray name;
  };
  std::vector<PostgresStatement> m_postgresStatements;
  std::vector<QDateTime> m_lastMoments;  // the date and time whose text each column holds
  std::vector<bool> m_moments;  // the columns of the row being written that hold a date and time
  std::vector<QByteArray> m_texts;  // the text of each column as bound, in UTF-8
  QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  std::vector<const char*> m_parameters;
  std::unique_ptr<Statement> m_statement;
};

}  // namespace orsek
