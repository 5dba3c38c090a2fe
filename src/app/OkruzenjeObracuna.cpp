#include "app/OkruzenjeObracuna.h"

#include "calculation/ObracunajRadnika.h"
#include "calculation/Stope.h"
#include "foundation/Globals.h"

namespace orsek {

std::optional<KontekstObracuna> KontekstTekucegObracuna(Connection& konekcija, const OkruzenjeObracuna& okruzenje) {
  KontekstObracuna kontekst{
      okruzenje.stope, okruzenje.podesavanja, okruzenje.tekuci, okruzenje.tekuci.gTekucaIsplata, gRadnaGodina, {}};
  if (!UcitajStopeBolovanja(konekcija, kontekst.stopeBolovanja)) return std::nullopt;
  return kontekst;
}

}  // namespace orsek
