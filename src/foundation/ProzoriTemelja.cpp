#include "foundation/ProzoriTemelja.h"

namespace orsek {

ProzoriTemelja& gProzoriTemelja() {
  static ProzoriTemelja prozori;
  return prozori;
}

void PrikaziStatus(const QString& tekst) {
  if (gProzoriTemelja().statusnaLinija) gProzoriTemelja().statusnaLinija(tekst);
}

void ZatvoriOtvoreneProzore(bool zadrzi) {
  if (gProzoriTemelja().zatvoriForme) gProzoriTemelja().zatvoriForme(zadrzi);
}

bool OtvoriAdresu(const QUrl& adresa) {
  return gProzoriTemelja().otvoriAdresu && gProzoriTemelja().otvoriAdresu(adresa);
}

}  // namespace orsek
