#pragma once

namespace orsek {

class Connection;

/// When a transaction takes the database's write lock.
enum class TransactionLock {
  OnFirstWrite,  ///< the database's own way: its first write takes it
  AtBegin,       ///< at once (SQLite BEGIN IMMEDIATE), waiting as a write waits for a writer elsewhere
};

/// Runs a multi-row write as one unit: begins on construction and rolls back
/// on destruction unless commit() succeeded, so an early return or an
/// exception never leaves half a write behind. Nested guards on the same
/// connection become savepoints of the outer transaction.
class Transaction {
 public:
  /// Inside an outer transaction on the same connection `lock` changes
  /// nothing: the outer one has begun as it did.
  explicit Transaction(Connection& connection, TransactionLock lock = TransactionLock::OnFirstWrite);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  /// True when the transaction began; when false the connection's errors say why.
  bool isActive() const { return m_active; }
  /// Makes the writes permanent; false (and the errors on the connection) on failure,
  /// in which case the destructor rolls back.
  bool commit();
  /// Undoes the writes now.
  void rollback();

 private:
  Connection& m_connection;
  bool m_active = false;
};

}  // namespace orsek
