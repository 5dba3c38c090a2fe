#include "database/PitanjaOdrzavanja.h"

#include "database/ProzoriOdrzavanja.h"

namespace orsek {

int PitanjaOdrzavanja::pitaj(const QString& tekst, int stil, const QString& naslov) const {
  if (poruka) return poruka(tekst, stil, naslov);
  return PrikaziPorukuOdrzavanja(tekst, stil, naslov);
}

QString PitanjaOdrzavanja::unesi(const QString& prompt, const QString& naslov, const QString& predlog) const {
  if (unos) return unos(prompt, naslov, predlog);
  return PrikaziUnosOdrzavanja(prompt, naslov, predlog);
}

void PitanjaOdrzavanja::prijavi(const GreskaPostupka& g) const {
  if (greska)
    greska(g);
  else
    PrikaziGreskuOdrzavanja(g);
}

void PitanjaOdrzavanja::obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) const {
  if (obavestenje)
    obavestenje(ikona, naslov, tekst);
  else
    PrikaziObavestenjeOdrzavanja(ikona, naslov, tekst);
}

}  // namespace orsek
