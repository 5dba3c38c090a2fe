#pragma once

// A range of employee codes typed before a print, both ends included: the
// one reading of whether it can hold anyone, for every print that asks for one.

#include <QString>

namespace orsek {

/// Why the range of employee codes from `od` to `doRadnika` holds no
/// employee because its first code comes after its last ("0006" to "0001"),
/// in words naming the range; the codes compare as the database compares
/// them. Empty when the range is in order, or when its "to" is empty (it
/// then takes the "from" code).
QString ObrnutOpsegRadnika(const QString& od, const QString& doRadnika);

}  // namespace orsek
