#pragma once

// The calculation's program-wide state: the options and the current run
// of the running program. Start-up and the main window fill them;
// every subsystem that calculates passes them on to the calculation, which
// itself only ever works on what it is handed.

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"

namespace orsek {

/// The program options, loaded after every opening of a payroll database.
inline Podesavanja gPodesavanja;
/// The current run, as the main window last published it.
inline TekuciObracun gTekuci;

}  // namespace orsek
