#pragma once

// The new company of the menu and of the database chooser, asked and told
// through the upkeep's windows.

#include "database/OtvoriNovogKorisnika.h"

namespace orsek {

/// `pitanja` with each empty hook taken by the program: the upkeep's input
/// box and message box, the opening of the working database
/// (OtvoriBazuPlata), and the blank databases made with the upkeep's windows.
PitanjaNovogKorisnika SaProzorimaNovogKorisnika(PitanjaNovogKorisnika pitanja = {});

/// Makes the payroll database of a new company (`OtvoriNovogKorisnika`),
/// as NapraviNovogKorisnika does, and opens it as the working database. A
/// cancelled or empty answer ends without a word; a failure is told with
/// its error and changes nothing. `pitanja` stand in for the program's own
/// dialogs and neighbours where they are set.
void OtvoriNovogKorisnika(const PitanjaNovogKorisnika& pitanja = {});

}  // namespace orsek
