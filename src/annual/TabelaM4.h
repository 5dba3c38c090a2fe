#pragma once

#include "foundation/ConnectionString.h"

#include <QString>

namespace orsek {

/// Table M4, the annual pension-insurance form: one row per year Godina and
/// employee Radnik (the key PK_M4) with the insured period inside the year,
/// the months and days of service, the gross and the pension contributions
/// without and with the sick-leave and maternity compensations, and the
/// hours-fund correction with the service before it.
QString SqlTabeleM4(DbKind kind);

}  // namespace orsek
