#pragma once

#include "foundation/ConnectionString.h"

#include <QString>

namespace orsek {

// Column types of the tables the program creates, by database kind.

/// A date and time column.
inline QString TipDatumaSql(DbKind kind) {
  return kind == DbKind::Server ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
}

/// A yes/no column.
inline QString TipLogickiSql(DbKind kind) {
  return kind == DbKind::Server ? QStringLiteral("BOOLEAN") : QStringLiteral("INTEGER");
}

/// An amount, rate or coefficient column (four decimals).
inline QString TipNovcaSql(DbKind) { return QStringLiteral("NUMERIC(19,4)"); }

}  // namespace orsek
