#pragma once

// The last steps of a fill: the month's levy for disabled persons and the
// basis-97 rows that complete the report.

#include "ioppd/PopuniIOPPD.h"

namespace orsek {
class PrekidRada;
}

namespace orsek::popuna {

/// Writes the month's levy into the header when it is the month's first,
/// then completes the report: from the rows the fill worked out when
/// `dovrseni`, else by the statements of the basis-97 pass and the
/// completion. `uradjeno` of `koraka` steps are done before, told to
/// `prekid` with the two left. False on a failure, the cause on the
/// connection, and once `prekid` read the Stop.
bool upisiInvalideIRedove97(const KontekstPopune& kt, const ObracunIOPPD& o, bool dovrseni, RezultatPopune& rez,
                            int uradjeno, int koraka, PrekidRada& prekid);

}  // namespace orsek::popuna
