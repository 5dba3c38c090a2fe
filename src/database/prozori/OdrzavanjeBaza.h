#pragma once

// The upkeep windows of this library joined to the places that open them:
// the administration buttons of the company and year chooser, the server
// login of the working database's opening, the backup command, and the
// master-record window of a new client.

#include "database/PitanjaOdrzavanja.h"

namespace orsek {

/// Sets the chooser's button hooks and gProzoriRadneBaze's login and backup
/// windows, each given `pitanja`; the master-record window of a new client
/// is this library's own where `pitanja` names none. Start-up calls it once,
/// with the main window's caption.
void PoveziOdrzavanjeBaza(PitanjaOdrzavanja pitanja = {});

}  // namespace orsek
