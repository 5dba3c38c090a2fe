#pragma once

// The rows one line of a run gives the IOPPD report, one per payment basis.

#include "ioppd/BlokoviRedova.h"
#include "ioppd/LinijeObracunaIOPPD.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/RedIOPPD.h"

#include <QStringList>

#include <vector>

namespace orsek {
class DovrsenjePopune;
}

namespace orsek::popuna {

/// The rows one line of the run gives the report, added to `svi` before
/// they are written (`redovi` is where they are made, empty before and
/// after): the pay, sick-leave, maternity, travel-cost and new-hire rows,
/// the other bases taken out of the pay row, new hires at the rates of their
/// bases, the crisis-tax rows up to 2019, part-time pay on basis 9 when the
/// option says so, and each row in its basis's group. A line whose hours
/// leave nothing to divide by gives no sick-leave or maternity rows; its
/// employee is listed in `bezFonda`.
void dodajRedoveLinije(const KontekstPopune& kt, const ObracunIOPPD& o, const LinijaIOPPD& l,
                       const OsnoviIsplate& osnovi, PrijavljeniPeriodi& prijavljeni, QStringList& bezFonda,
                       DovrsenjePopune& dovrsenje, std::vector<RedIOPPD>& redovi, BlokoviRedova& svi);

}  // namespace orsek::popuna
