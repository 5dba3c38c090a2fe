#pragma once

#include "foundation/SystemMessage.h"

#include <QString>

// The upkeep's windows: what the upkeep shows when its caller left a hook
// of PitanjaOdrzavanja empty. The upkeep itself only calls the hooks.

namespace orsek {

struct GreskaPostupka;

/// The program's message box (text, style, title) → the answer (vbYes, vbNo, vbOK).
int PrikaziPorukuOdrzavanja(const QString& tekst, int stil, const QString& naslov);
/// The program's input box (prompt, title, proposal) → the answer; empty when cancelled.
QString PrikaziUnosOdrzavanja(const QString& prompt, const QString& naslov, const QString& predlog);
/// The program's error report of a failure the upkeep met.
void PrikaziGreskuOdrzavanja(const GreskaPostupka& greska);
/// The system's message box with a notice the user only reads.
void PrikaziObavestenjeOdrzavanja(MessageIcon ikona, const QString& naslov, const QString& tekst);

}  // namespace orsek
