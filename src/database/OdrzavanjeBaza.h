#pragma once

// The upkeep windows of this library joined to the places that open them:
// the administration buttons of the company and year chooser, the server
// login of the working database's opening, the backup command, and the
// master-record window of a new client.

namespace orsek {

/// Sets the chooser's button hooks, gProzoriRadneBaze's login and backup
/// windows and gPitanjaOdrzavanja's master-record window. Start-up calls it once.
void PoveziOdrzavanjeBaza();

}  // namespace orsek
