#include "database/prozori/ProzoriOdrzavanja.h"

#include "dialogs/MsgBoxYu.h"
#include "foundation/ErrorReport.h"
#include "foundation/Napredak.h"
#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"

#include <QGuiApplication>

namespace orsek {
namespace {

// Lets the windows repaint once the input box that asked has closed.
class OsvezavanjeProzora : public Napredak {
 public:
  void javi(int, int, const QString&) override { QGuiApplication::processEvents(); }
};

}  // namespace

int PrikaziPorukuOdrzavanja(const QString& tekst, int stil, const QString& naslov) {
  return Poruka(tekst, stil, naslov);
}

QString PrikaziUnosOdrzavanja(const QString& prompt, const QString& naslov, const QString& predlog) {
  // A program without windows cannot build the box: the input is cancelled,
  // as every other question of such a program gets its safe answer.
  if (!ProgramImaProzore()) return QString();
  MsgBoxYu okvir;
  return okvir.Unos(prompt, naslov, predlog);
}

void PrikaziGreskuOdrzavanja(const GreskaPostupka& greska) {
  PrijaviGresku(greska);
}

void PrikaziObavestenjeOdrzavanja(MessageIcon ikona, const QString& naslov, const QString& tekst) {
  showSystemMessage(ikona, naslov, tekst);
}

PitanjaOdrzavanja SaProzorimaOdrzavanja(PitanjaOdrzavanja pitanja) {
  static OsvezavanjeProzora osvezavanje;
  if (!pitanja.poruka) pitanja.poruka = PrikaziPorukuOdrzavanja;
  if (!pitanja.unos) pitanja.unos = PrikaziUnosOdrzavanja;
  if (!pitanja.greska) pitanja.greska = PrikaziGreskuOdrzavanja;
  if (!pitanja.obavestenje) pitanja.obavestenje = PrikaziObavestenjeOdrzavanja;
  if (pitanja.napredak == nullptr) pitanja.napredak = &osvezavanje;
  return pitanja;
}

}  // namespace orsek
