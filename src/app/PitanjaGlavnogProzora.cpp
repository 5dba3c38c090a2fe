#include "app/PitanjaGlavnogProzora.h"

#include "foundation/Poruka.h"

namespace orsek {

int PitanjaGlavnogProzoraPorukom::pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) {
  return Poruka(tekst, stil, naslov, natpisi);
}

}  // namespace orsek
