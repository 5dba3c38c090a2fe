#pragma once

// Writing the rows of a fill into the month's IOPPD report.

#include "ioppd/BlokoviRedova.h"
#include "ioppd/PopuniIOPPD.h"

namespace orsek {
class DovrsenjePopune;
class PrekidRada;
}  // namespace orsek

namespace orsek::popuna {

/// Writes `redovi` into the header of the run's payment (found or made),
/// then the levy and the basis-97 rows, and completes the report; the
/// caller's transaction holds it all. The header is set in `rez`. False on a
/// failure, the cause on the connection, and once `prekid` read the Stop,
/// told the rows one by one.
bool upisi(const KontekstPopune& kt, const ObracunIOPPD& o, BlokoviRedova& redovi, const DovrsenjePopune& dovrsenje,
           RezultatPopune& rez, PrekidRada& prekid);

}  // namespace orsek::popuna
