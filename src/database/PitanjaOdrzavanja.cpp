#include "database/PitanjaOdrzavanja.h"

#include "foundation/MsgBoxYu.h"
#include "foundation/Poruka.h"

namespace orsek {

int PitajOdrzavanje(const QString& tekst, int stil, const QString& naslov) {
  if (gPitanjaOdrzavanja.poruka) return gPitanjaOdrzavanja.poruka(tekst, stil, naslov);
  return Poruka(tekst, stil, naslov);
}

QString UnosOdrzavanja(const QString& prompt, const QString& naslov, const QString& predlog) {
  if (gPitanjaOdrzavanja.unos) return gPitanjaOdrzavanja.unos(prompt, naslov, predlog);
  MsgBoxYu okvir;
  return okvir.Unos(prompt, naslov, predlog);
}

}  // namespace orsek
