#pragma once

#include "app/Pokretanje.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Security.h"

namespace orsek::test {

/// Puts back what a start-up of the program leaves behind: its windows,
/// connections and the names of the database, company and user.
inline void vratiGlobalePokretanja() {
  OslobodiGlobalno();
  gImeBaze.clear();
  gPutBaze.clear();
  gKonekcijaString.clear();
  gTipKonekcije = 1;
  gFirmaNaziv.clear();
  gImeKorisnika.clear();
  gKorisnikId = 0;
}

}  // namespace orsek::test
