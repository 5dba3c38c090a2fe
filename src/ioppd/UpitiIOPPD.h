#pragma once

// SQL pieces the IOPPD operations share.

#include "foundation/Connection.h"

#include <QString>

namespace orsek {

/// The condition "the row's basis is scaled" (counts towards the progressive
/// tax), for the kind's yes/no column.
inline QString skaliraniOsnov(const Connection& k) {
  return k.kind() == DbKind::Server ? QStringLiteral("OsnovID IN (SELECT OsnovID FROM IOPPDOsnov WHERE Skaliran)")
                                    : QStringLiteral("OsnovID IN (SELECT OsnovID FROM IOPPDOsnov WHERE Skaliran <> 0)");
}

/// The end of a run's period, Obracun0.Do, as a column name of the kind ("do"
/// is a key word of PostgreSQL).
inline QString kolonaDo(const Connection& k) {
  return k.kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
}

}  // namespace orsek
