#pragma once

// The table of the monthly municipal surtax returns, owned by master data.

#include "foundation/SqlTipovi.h"

#include <QString>

namespace orsek {

/// `Prirez`: one return per pay-out year and month (unique), with the
/// employer's data, the authorised person and the tax, rate and surtax of the
/// four kinds of income.
QString SqlTabelePrirez(DbKind kind);

}  // namespace orsek
