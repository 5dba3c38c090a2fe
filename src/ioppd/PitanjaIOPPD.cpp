/*
 * Hands IOPPD questions unchanged to the program's message box, returning its result code.
 */
#include "ioppd/PitanjaIOPPD.h"

#include "foundation/Poruka.h"

namespace orsek {

int PitanjaIOPPDPorukom::pitaj(const QString& tekst, int stil, const QString& naslov) {
  return Poruka(tekst, stil, naslov);
}

}  // namespace orsek
