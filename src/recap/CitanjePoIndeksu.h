#pragma once

// A read of one run's rows among every month a company keeps, with the
// server told to find the rows through an index wherever one serves.

#include <functional>

namespace orsek {

class Connection;

/// Runs `citanje` (reads, and writes of the same rows, of one run) and gives
/// its result. On the server the planner is told, for `citanje` alone, to
/// scan a whole table only where no index finds the rows: it takes a run's
/// rows to lie spread over the table, as its statistics cannot tell that
/// they lie together, and so scans every month the company keeps to find
/// one. On SQLite `citanje` just runs. False, with the cause on the
/// connection, when `citanje` or the setting fails; on the server whatever
/// `citanje` wrote is then undone.
bool CitajPoIndeksu(Connection& konekcija, const std::function<bool()>& citanje);

}  // namespace orsek
