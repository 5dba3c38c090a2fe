#pragma once

// The round trips a piece of work makes to the server, counted from the
// session's own trace of what the client sent: deterministic, whatever the
// machine's load.

#include <functional>

namespace orsek {
class Connection;
}

namespace orsek::test {

/// How many round trips `posao` makes on the server connection `konekcija`:
/// each ends with the client's Sync, or is a plain Query. -1 when the
/// connection has no server session or the trace cannot be written.
int PovratnaPutovanja(Connection& konekcija, const std::function<void()>& posao);

}  // namespace orsek::test
