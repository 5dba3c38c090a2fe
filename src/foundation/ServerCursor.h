#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

struct pg_conn;
class QSqlQuery;

namespace orsek {

class Connection;

/// A query's rows read from the server in batches through a cursor, so that
/// libpq holds one batch at a time and a large result never stands whole
/// beside the copy made of it. The cursor lives in the caller's transaction,
/// or in one of its own that ends with it (the rows were read; nothing was
/// written). It must not outlive its connection, nor a query that fetched
/// through it its transaction.
class ServerCursor {
 public:
  /// Rows in each batch: a few megabytes of the widest result the program reads.
  static constexpr int kRowsPerFetch = 4096;

  enum class Declared {
    Yes,
    /// Left to a whole read: another engine, a statement that is no SELECT,
    /// a value the server is not sent as text here, a session that takes no
    /// command now, or a statement the server refused outside a transaction
    /// of the caller's (whose whole read then says why).
    No,
    /// Refused inside the caller's transaction; the connection's errors say why.
    Failed,
  };

  explicit ServerCursor(Connection& connection);
  /// Closes the cursor and ends its own transaction, if it began one.
  ~ServerCursor();
  ServerCursor(const ServerCursor&) = delete;
  ServerCursor& operator=(const ServerCursor&) = delete;

  /// Declares the cursor over the statement with its values bound as parameters.
  Declared declare(const QString& sql, const QVariantList& params);
  /// Fetches the first batch into `query`, or the next one when the batch it
  /// holds was full. False when no rows may follow, or on failure (the
  /// query's error says why).
  bool fetch(QSqlQuery& query);

  /// The statement with its positional marks numbered as the server's ($1,
  /// $2, ...), marks within quotes left alone; `marks` gets their count.
  static QByteArray numberedMarks(const QString& sql, int& marks);

 private:
  Connection& m_connection;
  pg_conn* m_session = nullptr;
  QByteArray m_name;
  bool m_ownTransaction = false;
  bool m_fetched = false;
};

}  // namespace orsek
