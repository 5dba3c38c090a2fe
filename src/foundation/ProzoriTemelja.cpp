/*
 * Keeps one process-wide set of window hooks and wraps calls to them, so that a hook that is not
 * set gives null, false or no action.
 */
#include "foundation/ProzoriTemelja.h"

#include "foundation/Napredak.h"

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
  // Nothing fills this set: hooks already placed in gProzoriTemelja() stay hidden while no
  // QApplication exists, and appear as soon as one does, because the choice is made at each call.
  static const ProzoriTemelja bezProzora;
  return ProgramImaProzore() ? gProzoriTemelja() : bezProzora;
}

std::unique_ptr<Napredak> NapredakSaPrekidom(const QString& opis) {
  const ProzoriTemelja& prozori = DostupniProzori();
  return prozori.napredakSaPrekidom ? prozori.napredakSaPrekidom(opis) : nullptr;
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
