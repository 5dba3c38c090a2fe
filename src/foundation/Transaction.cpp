/*
 * Ties one level of the connection's transactions to the life of an object; m_active says whether
 * that level is still open and so whether the destructor has something to roll back.
 */
#include "foundation/Transaction.h"

#include "foundation/Connection.h"

namespace orsek {

Transaction::Transaction(Connection& connection, TransactionLock lock) : m_connection(connection) {
  m_active = m_connection.beginTransactionLevel(lock == TransactionLock::AtBegin);
}

Transaction::~Transaction() {
  if (m_active) rollback();
}

bool Transaction::commit() {
  if (!m_active) return false;
  if (!m_connection.commitTransactionLevel()) return false;
  m_active = false;
  return true;
}

void Transaction::rollback() {
  if (!m_active) return;
  // Cleared before the call, so that the destructor after an explicit rollback does not roll back
  // a second level.
  m_active = false;
  m_connection.rollbackTransactionLevel();
}

}  // namespace orsek
