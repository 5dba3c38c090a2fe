#pragma once

// The new company of the menu and of the database chooser, asked and told
// through the answers its caller hands in.

#include "database/OtvoriNovogKorisnika.h"
#include "foundation/PitanjaKorisniku.h"

namespace orsek {

/// Makes the payroll database of a new company (`OtvoriNovogKorisnika`),
/// as NapraviNovogKorisnika does with `pitanja`, and opens it as the working
/// database. A cancelled or empty answer ends without a word; a failure is
/// told with its error and changes nothing. `susedi` stand in for the
/// program's neighbours where they are set; the opening of the working
/// database is OtvoriBazuPlata where they name none.
void OtvoriNovogKorisnika(PitanjaKorisniku& pitanja = PorukomPrograma(), SusediNovogKorisnika susedi = {});

}  // namespace orsek
