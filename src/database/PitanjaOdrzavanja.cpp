#include "database/PitanjaOdrzavanja.h"

#include "foundation/ErrorReport.h"
#include "dialogs/MsgBoxYu.h"
#include "foundation/Poruka.h"

namespace orsek {

int PitanjaOdrzavanja::pitaj(const QString& tekst, int stil, const QString& naslov) const {
  if (poruka) return poruka(tekst, stil, naslov);
  return Poruka(tekst, stil, naslov);
}

QString PitanjaOdrzavanja::unesi(const QString& prompt, const QString& naslov, const QString& predlog) const {
  if (unos) return unos(prompt, naslov, predlog);
  MsgBoxYu okvir;
  return okvir.Unos(prompt, naslov, predlog);
}

void PitanjaOdrzavanja::prijavi(const GreskaPostupka& g) const {
  if (greska)
    greska(g);
  else
    PrijaviGresku(g);
}

void PitanjaOdrzavanja::obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) const {
  if (obavestenje)
    obavestenje(ikona, naslov, tekst);
  else
    showSystemMessage(ikona, naslov, tekst);
}

}  // namespace orsek
