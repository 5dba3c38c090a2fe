#include "foundation/SistemskaBaza.h"

#include "foundation/Globals.h"

namespace orsek {

void OtvoriSistemskuBazu() {
  if (!gSysKonekcija) {
    gSysKonekcija = std::make_unique<Connection>();
    gSysKonekcija->setConnectTimeout(15);
  }
  if (gSysKonekcija->isOpen()) return;
  if (gSysKonekcijaString.isEmpty() || !gSysKonekcija->open(gSysKonekcijaString)) gSysKonekcija.reset();
}

}  // namespace orsek
