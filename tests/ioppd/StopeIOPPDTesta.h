#pragma once

// The rates of the IOPPD tests' company, the same for the test and for a
// second workstation it starts: the scale of 2022 (700, 1000, 9 %, 15 %),
// the work fund, the surtax and the employee's contributions.

#include "calculation/Stope.h"
#include "foundation/Money.h"

#include <QString>

namespace orsek::test {

inline void PostaviStopeIOPPD(Stope& s) {
  const auto iznos = [](const char* tekst) { return *Money::parse(QString::fromLatin1(tekst)); };
  s.gPorezOslobodjen = iznos("700");
  s.gPorezDonjaGranica = iznos("700");
  s.gPorezGornjaGranica = iznos("1000");
  s.gPorezStopa2 = iznos("9");
  s.gPorezStopa3 = iznos("15");
  s.gStopaFondRada = iznos("0.2");
  s.gStopaPrireza = iznos("13");
  s.gStopaRadnikUkupno = iznos("10.5");
}

}  // namespace orsek::test
