#pragma once

#include "database/PitanjaOdrzavanja.h"
#include "foundation/SystemMessage.h"

#include <QString>

// The upkeep's windows: what the windows that start an upkeep operation give
// it for the hooks of PitanjaOdrzavanja that they do not answer themselves.

namespace orsek {

struct GreskaPostupka;

/// The program's message box (text, style, title) → the answer (vbYes, vbNo, vbOK).
int PrikaziPorukuOdrzavanja(const QString& tekst, int stil, const QString& naslov);
/// The program's input box (prompt, title, proposal) → the answer; empty when
/// cancelled, and in a program without windows.
QString PrikaziUnosOdrzavanja(const QString& prompt, const QString& naslov, const QString& predlog);
/// The program's error report of a failure the upkeep met.
void PrikaziGreskuOdrzavanja(const GreskaPostupka& greska);
/// The system's message box with a notice the user only reads.
void PrikaziObavestenjeOdrzavanja(MessageIcon ikona, const QString& naslov, const QString& tekst);

/// `pitanja` with each empty hook taken by the upkeep's windows above, and
/// the windows repainted before long work when no progress is given. The
/// master-record window and the caption stay as given: only the program's
/// start-up can join them.
PitanjaOdrzavanja SaProzorimaOdrzavanja(PitanjaOdrzavanja pitanja = {});

}  // namespace orsek
