#include "foundation/ProzoriTemelja.h"

#include <QCoreApplication>

namespace orsek {

ProzoriTemelja& gProzoriTemelja() {
  static ProzoriTemelja prozori;
  return prozori;
}

bool ProgramImaProzore() {
  // Asked by class name: the foundation does not link the widgets.
  const QCoreApplication* program = QCoreApplication::instance();
  return program != nullptr && program->inherits("QApplication");
}

const ProzoriTemelja& DostupniProzori() {
  static const ProzoriTemelja bezProzora;
  return ProgramImaProzore() ? gProzoriTemelja() : bezProzora;
}

void PrikaziStatus(const QString& tekst) {
  if (DostupniProzori().statusnaLinija) DostupniProzori().statusnaLinija(tekst);
}

void ZatvoriOtvoreneProzore(bool zadrzi) {
  if (DostupniProzori().zatvoriForme) DostupniProzori().zatvoriForme(zadrzi);
}

bool OtvoriAdresu(const QUrl& adresa) {
  return DostupniProzori().otvoriAdresu && DostupniProzori().otvoriAdresu(adresa);
}

}  // namespace orsek
