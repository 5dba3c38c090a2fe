/*
 * Hands text and style unchanged to Poruka and returns its result unaltered.
 */
#include "calculation/PitanjaObracuna.h"

#include "foundation/Poruka.h"

namespace orsek {

int PitanjaPorukom::pitaj(const QString& tekst, int stil) {
  return Poruka(tekst, stil);
}

}  // namespace orsek
