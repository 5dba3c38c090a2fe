#pragma once

#include <QDateTime>
#include <QString>
#include <QStringEncoder>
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
///
/// On the server, inside a transaction, the rows are kept back (their texts
/// copied) and sent kRowsPerBatch at a time in one pipeline, without waiting
/// for each row's answer; the session leaves pipeline mode before any call
/// returns. Kept rows reach the server before any other statement on the
/// connection and before the commit (Connection::writeKeptRows()), and a
/// rollback drops them. A refused row may so show in a later insert(), in
/// finish(), or in the next statement: failedLabel() and failedRow() name it.
/// Outside a transaction every row is written at once, autocommitted alone.
class BulkInsert {
 public:
  /// Rows sent to the server together, a few hundred kilobytes of text: a
  /// tenth as many or ten times as many write a run no faster.
  static constexpr int kRowsPerBatch = 1000;

  /// Prepares `INSERT INTO table (columns) VALUES (?, ...)`; the names come
  /// from our own code and are checked as SQL identifiers. A bad name or a
  /// failed prepare shows in the first insert().
  BulkInsert(Connection& connection, const QString& table, const QStringList& columns);
  ~BulkInsert();
  BulkInsert(const BulkInsert&) = delete;
  BulkInsert& operator=(const BulkInsert&) = delete;

  /// Inserts one row, its values in the order of the columns; `label` names
  /// the row should it be refused. False on failure, with the driver's error
  /// (and its native code) on the connection: this row's or a kept one's.
  bool insert(const QVariantList& values, const QString& label = {});
  /// Writes the rows kept back; call it before the commit. False when a row
  /// was refused, now or earlier in the transaction (the errors say why).
  bool finish();

  /// The label of the last refused row, and its number (1 for the first row
  /// given to insert(); 0 while none was refused).
  const QString& failedLabel() const { return m_failedLabel; }
  qint64 failedRow() const { return m_failedRow; }

 private:
  friend class Connection;
  bool refused(const QString& label, qint64 row);
  /// Keeps the row whose parameters are bound, sending the batch when full.
  bool keepRow(int statement, const QString& label);
  /// Sends the kept rows in one pipeline and reads every answer.
  bool sendKeptRows();
  /// Forgets the kept rows unsent, when their transaction is rolled back.
  void dropKeptRows();
  bool bindSqlite(int position, const QVariant& value);
  bool bindSqliteText(int position, QStringView text);
  bool sqliteFailure();
  bool insertPostgres(const QVariantList& values, const QString& label);
  /// The index of the prepared statement for rows with a date and time in
  /// `moments`; -1 while none is prepared.
  int knownStatement(const std::vector<bool>& moments) const;
  /// Prepares the statement for rows with a date and time in `moments`; its
  /// index, or -1 when the server refuses it.
  int prepareStatement(const std::vector<bool>& moments, bool tellFailure);
  void recordPostgresError(const pg_result* result);
  bool insertStatement(const QVariantList& values, const QString& label);

  Connection& m_connection;
  QString m_sql;
  int m_columns = 0;
  bool m_names = true;
  sqlite3_stmt* m_sqlite = nullptr;
  struct ShortText {
    char text[32];
  };
  std::vector<ShortText> m_shortTexts;  // the amount or date bound in each column on SQLite
  std::vector<bool> m_wholeAsNumber;    // whether a whole amount may go to the column as a number
  std::vector<QString> m_boundTexts;    // the text each column holds bound on SQLite, null for any other value
  pg_conn* m_postgres = nullptr;
  QByteArray m_postgresName;  // the stem of the names of its server-side prepared statements
  QByteArray m_postgresSql;
  struct PostgresStatement {
    std::vector<bool> moments;  // the columns whose parameter is a date and time
    QByteArray name;
  };
  std::vector<PostgresStatement> m_postgresStatements;
  std::vector<QDateTime> m_lastMoments;  // the date and time whose text each column holds
  std::vector<bool> m_moments;           // the columns of the row being written that hold a date and time
  std::vector<QByteArray> m_texts;       // the text of each column as bound, in UTF-8
  QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  std::vector<const char*> m_parameters;
  std::unique_ptr<Statement> m_statement;
  qint64 m_rows = 0;  // rows given to insert()
  QString m_failedLabel;
  qint64 m_failedRow = 0;
  struct KeptRow {
    int statement;  // the index of its prepared statement
    qint64 number;
    QString label;
  };
  std::vector<KeptRow> m_kept;
  QByteArray m_keptTexts;           // the kept values' texts, each ended by a zero
  std::vector<qsizetype> m_keptAt;  // per kept row and column: where its text starts, -1 for null
  std::vector<const char*> m_batchParameters;
};

}  // namespace orsek
