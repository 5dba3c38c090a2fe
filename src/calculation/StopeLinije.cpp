/*
 * Copies loaded rates into a new payroll line, with the amounts they give on its gross, and adapts
 * a rate set to a payment basis. StopeLinije reads the set that StopeOsnova changes, so the basis
 * must be applied first for the line to carry its rates.
 */
#include "calculation/StopeLinije.h"

#include "calculation/NetoBruto.h"

namespace orsek::generisanje {

void StopeLinije(NovaLinija& n, const Stope& stope) {
  LinijaObracuna& l = n.l;
  const Money g = l.Bruto;
  // A rate and its amount on the gross.
  auto sIznosom = [&g](Money& stopa, Money& iznos, const Money& vrednost) {
    stopa = vrednost;
    iznos = g.percent(vrednost).rounded(2);
  };
  l.Isplata = 1;
  l.UPlacenPorez = Money();
  l.Ukupno = l.Bruto + l.Naknade;
  sIznosom(l.PIO, l.PioIznos, stope.gStopaPIO);
  sIznosom(l.Zdravstvo, l.ZdravstvoIznos, stope.gStopaZdravstvo);
  sIznosom(l.Nezaposleni, l.NezaposleniIznos, stope.gStopaNezaposleni);
  // Rounded once from the total rate, so it can differ by cents from the sum of the three amounts
  // above, each rounded apart.
  l.Doprinosi = l.Bruto.percent(stope.gStopaRadnikUkupno).rounded(2);
  n.zdravstvo1 = stope.gStopaZdravstvo150;
  n.zdravstvo2 = stope.gStopaZdravstvo160;
  n.zdravstvo3 = stope.gStopaZdravstvo164;
  sIznosom(l.Pio_posl, l.Pio_posl_izn, stope.gStopaPIOPoslodavac);
  sIznosom(l.Zdravstvo_posl, l.Zdravstvo_posl_izn, stope.gStopaZdravstvoPoslodavac);
  sIznosom(l.Nezaposleni_posl, l.Nezaposleni_posl_izn, stope.gStopaNezaposleniPoslodavac);
  sIznosom(n.fondRada, n.fondRadaIznos, stope.gStopaFondRada);
}

void StopeOsnova(Stope& stope, const std::map<int, Osnov>& osnovi, int id) {
  const auto it = osnovi.find(id);
  // An unknown basis leaves the rates as the caller passed them.
  if (it == osnovi.end()) return;
  const Osnov& o = it->second;
  IzracunajKoeficijenteZaStopu(stope, (o.pio + o.zdravstvo + o.nezaposleni) * 100);
  // Osnov holds fractions and Stope percentages: 0.0075 becomes 0.75.
  stope.gStopaNezaposleni = o.nezaposleni * 100;
  stope.gStopaNezaposleniPoslodavac = o.nezaposleniPosl * 100;
}

}  // namespace orsek::generisanje
