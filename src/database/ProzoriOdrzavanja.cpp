/*
 * Passes each window the upkeep needs straight on to one call of the program's dialogs or error
 * report, keeping no state and leaving texts, style and answers unchanged.
 */
#include "database/ProzoriOdrzavanja.h"

#include "dialogs/MsgBoxYu.h"
#include "foundation/ErrorReport.h"
#include "foundation/Poruka.h"

namespace orsek {

int PrikaziPorukuOdrzavanja(const QString& tekst, int stil, const QString& naslov) {
  return Poruka(tekst, stil, naslov);
}

QString PrikaziUnosOdrzavanja(const QString& prompt, const QString& naslov, const QString& predlog) {
  // The box lives for this one question.
  MsgBoxYu okvir;
  return okvir.Unos(prompt, naslov, predlog);
}

void PrikaziGreskuOdrzavanja(const GreskaPostupka& greska) {
  PrijaviGresku(greska);
}

void PrikaziObavestenjeOdrzavanja(MessageIcon ikona, const QString& naslov, const QString& tekst) {
  showSystemMessage(ikona, naslov, tekst);
}

}  // namespace orsek
