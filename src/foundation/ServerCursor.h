#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

struct pg_conn;
struct pg_result;

namespace orsek {

class Connection;

/// A query's rows read from the server in batches through a cursor, so that
/// libpq holds one batch at a time and a large result never stands whole
/// beside the copy made of it. The cursor lives in the caller's transaction,
/// or in one of its own that ends with it (the rows were read; nothing was
/// written). It must not outlive its connection, nor the caller's transaction.
class ServerCursor {
 public:
  /// Rows in each batch: a few megabytes of the widest result the program reads.
  static constexpr int kRowsPerFetch = 2048;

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

  /// Declares the cursor over the statement with its values bound as
  /// parameters and fetches its first batch with it (takeFirstBatch()). A
  /// statement declared whose first batch failed is Failed, the server's
  /// error kept as the connection's.
  Declared declare(const QString& sql, const QVariantList& params);
  /// The first batch, fetched by declare(), which the caller clears.
  pg_result* takeFirstBatch();

  /// Asks the server for the batch after one of `heldRows` rows without
  /// waiting for it, so that the server makes it while the caller keeps the
  /// rows it holds. False when no rows may follow, or when it could not be
  /// asked for (the connection's errors say why).
  bool requestNext(int heldRows);
  /// Whether asking for a batch or receiving it failed.
  bool failed() const { return m_failed; }
  /// Takes in what has come of the batch asked for so far, without waiting,
  /// so that the server is never held up by a full socket.
  void takeIn();
  /// The batch asked for, waited for, which the caller clears; nullptr on
  /// failure (the connection's errors say why).
  pg_result* receive();

  /// The statement with its positional marks numbered as the server's ($1,
  /// $2, ...), marks within quotes left alone; `marks` gets their count.
  static QByteArray numberedMarks(const QString& sql, int& marks);

 private:
  static QByteArray fetchCommand(const QByteArray& name);

  Connection& m_connection;
  pg_conn* m_session = nullptr;
  QByteArray m_name;
  bool m_ownTransaction = false;
  bool m_requested = false;  // a batch asked for by requestNext() and not yet received
  bool m_failed = false;
  pg_result* m_first = nullptr;  // the batch fetched with the declaration, until taken
};

}  // namespace orsek
