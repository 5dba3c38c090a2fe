#pragma once

// Money's rounding written as the server's SQL, for a sum the server adds
// itself: the same rule as Money::rounded, so that a footer summed on the
// server shows what the lines' own amounts add up to.

#include "foundation/Money.h"

#include <QString>

namespace orsek {

/// The SQL text of `izraz` (an exact NUMERIC expression of the server)
/// rounded to `decimala` places (0 to Money::kDecimals) the way
/// Money::rounded rounds it with `nacin`: half to even by default.
QString SqlZaokruzeno(const QString& izraz, int decimala, Rounding nacin = Rounding::HalfEven);

}  // namespace orsek
