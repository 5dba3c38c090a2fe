#include "database/PitanjaOdrzavanja.h"

#include "foundation/ErrorReport.h"

namespace orsek {

int PitanjaOdrzavanja::pitaj(const QString& tekst, int stil, const QString& naslov) const {
  if (poruka) return poruka(tekst, stil, naslov);
  return 0;
}

QString PitanjaOdrzavanja::unesi(const QString& prompt, const QString& naslov, const QString& predlog) const {
  if (unos) return unos(prompt, naslov, predlog);
  return QString();
}

void PitanjaOdrzavanja::prijavi(const GreskaPostupka& g) const {
  // A failure is never dropped: without a handler of the caller's it goes to
  // the program's error report, which logs it.
  if (greska)
    greska(g);
  else
    PrijaviGresku(g);
}

void PitanjaOdrzavanja::obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) const {
  if (obavestenje) obavestenje(ikona, naslov, tekst);
}

}  // namespace orsek
