#include "foundation/JednoCitanjeSeme.h"

#include "foundation/Connection.h"

namespace orsek {

namespace {

/// The readings of one connection, with what they were read at.
struct ProcitanoNaVezi {
  QString izvor;  ///< the connection string: a connection opened on another database reads anew
  quint64 promene = 0;
  ProcitanaSema sema;
};

thread_local std::optional<QHash<const Connection*, ProcitanoNaVezi>> tProcitano;

}  // namespace

JednoCitanjeSeme::JednoCitanjeSeme() : m_spoljno(!tProcitano) {
  if (m_spoljno) tProcitano.emplace();
}

JednoCitanjeSeme::~JednoCitanjeSeme() {
  if (m_spoljno) tProcitano.reset();
}

ProcitanaSema* procitanaSema(const Connection& connection) {
  if (!tProcitano) return nullptr;
  ProcitanoNaVezi& procitano = (*tProcitano)[&connection];
  if (procitano.promene != connection.columnChanges() || procitano.izvor != connection.connectionString())
    procitano = {connection.connectionString(), connection.columnChanges(), {}};
  return &procitano.sema;
}

}  // namespace orsek
