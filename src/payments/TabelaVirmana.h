#pragma once

#include "foundation/ConnectionString.h"

#include <QString>

namespace orsek {

/// Table Virman, the company's current payment orders, one row per order
/// with the key ID that the database numbers. Every column but ID may be
/// empty; Valuta defaults to "EUR".
QString SqlTabeleVirman(DbKind kind);

}  // namespace orsek
