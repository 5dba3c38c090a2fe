#pragma once

namespace orsek {

class Connection;

/// Runs a multi-row write as one unit: begins on construction and rolls back
/// on destruction unless commit() succeeded, so an early return or an
/// exception never leaves half a write behind. Nested guards on the same
/// connection become savepoints of the outer transaction.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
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
