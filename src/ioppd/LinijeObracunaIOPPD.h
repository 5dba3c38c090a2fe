#pragma once

// Reading what a fill of the IOPPD report takes from its run: the run's lines
// with their employees, and the periods an earlier fill reported.

#include "ioppd/PopuniIOPPD.h"

#include <functional>

namespace orsek {
class Connection;
}

namespace orsek::popuna {

/// The run's lines with their employees, in one query read forward only,
/// each given to `linija` as it comes: no line stays behind once its rows
/// are made. False on a failure (the cause on the connection).
bool citajLinije(Connection& k, int broj, const std::function<void(const LinijaIOPPD&)>& linija);

/// The period each employee's rows of run `o` have in its month's report, as
/// an earlier fill wrote them; false on a failure (the cause on the connection).
bool citajPrijavljenePeriode(Connection& k, ObracunIOPPD& o);

}  // namespace orsek::popuna
