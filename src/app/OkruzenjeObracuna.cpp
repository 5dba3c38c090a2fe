/*
 * Supplies a calculation with its inputs from the window's shared state: the rate set for a given
 * run, and a context for the current run that is handed out only once the special groups' rates
 * have been read.
 */
#include "app/OkruzenjeObracuna.h"

#include "app/PitanjaGlavnogProzora.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "foundation/Globals.h"

namespace orsek {

std::shared_ptr<const Stope> OkruzenjeObracuna::stopeZa(Connection& konekcija, const TekuciObracun& obracun) const {
  return stope.zaObracun(konekcija, obracun, podesavanja, pitanja);
}

std::optional<KontekstObracuna> KontekstTekucegObracuna(Connection& konekcija, const OkruzenjeObracuna& okruzenje,
                                                        const Stope& stope) {
  KontekstObracuna kontekst{
      stope, okruzenje.podesavanja, okruzenje.tekuci, okruzenje.tekuci.gTekucaIsplata, gRadnaGodina, {}};
  // The context starts with these rates empty; a failed read discards it whole, so no caller
  // calculates with blank rates.
  if (!UcitajStopeBolovanja(konekcija, kontekst.stopeBolovanja)) return std::nullopt;
  return kontekst;
}

}  // namespace orsek
