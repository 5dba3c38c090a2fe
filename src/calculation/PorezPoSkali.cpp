/*
 * Finds the band of the monthly scale for a total and splits its tax into a fixed part for the
 * bands below and a variable part above the band's edge.
 */
#include "calculation/PorezPoSkali.h"

#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"

#include <algorithm>

namespace orsek {

PorezUkupnog PorezPoSkali(Money x, const Stope& s) {
  PorezUkupnog p;
  const Money fiksnoDonja = ProcenatNaCente(s.gPorezDonjaGranica - s.gPorezOslobodjen, s.gPorezStopa1);
  if (x < s.gPorezOslobodjen) {
    // no tax
  } else if (x <= s.gPorezDonjaGranica) {
    p.Granica = s.gPorezOslobodjen;
    p.StopaPoreza = s.gPorezStopa1;
  } else if (x <= s.gPorezGornjaGranica) {
    p.Granica = s.gPorezDonjaGranica;
    p.StopaPoreza = s.gPorezStopa2;
    p.PorezFiksno = fiksnoDonja;
  } else {
    p.Granica = s.gPorezGornjaGranica;
    p.StopaPoreza = s.gPorezStopa3;
    // With limits 700, 700.01 and 1000 and rates 0, 9 and 15, a total of 1200 has 0 + 27.00 fixed
    // and 30.00 variable, 57.00 together.
    p.PorezFiksno = fiksnoDonja + ProcenatNaCente(s.gPorezGornjaGranica - s.gPorezDonjaGranica, s.gPorezStopa2);
  }
  p.promenljivo = std::max(ProcenatNaCente(x - p.Granica, p.StopaPoreza), Money());
  return p;
}

}  // namespace orsek
