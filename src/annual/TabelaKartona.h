#pragma once

#include "foundation/ConnectionString.h"

#include <QString>

namespace orsek {

/// Table Karton, the employees' annual cards: the hours, net and gross pay
/// and the sick and maternity leave of an employee in a month, one row per
/// employee Radnik, year god and month mes (the key PK_Karton).
QString SqlTabeleKarton(DbKind kind);

}  // namespace orsek
