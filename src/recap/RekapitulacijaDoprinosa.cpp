#include "recap/RekapitulacijaDoprinosa.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Transaction.h"
#include "recap/IzlazRekapitulacije.h"

namespace orsek {

void PrijaviNeuspehRekapitulacije(Connection& konekcija) {
  PrijaviGresku(QStringLiteral("RekapitulacijaDoprinosa"), konekcija.lastErrorNumber(), konekcija.lastErrorText(), true,
                false, &konekcija);
}

RezultatRekapitulacije IzvrsiRekapitulaciju(Connection& konekcija, IzvorRekapitulacije izvor,
                                            const std::function<bool(UkupnoRekapitulacije&)>& korak) {
  RezultatRekapitulacije rezultat;
  rezultat.izvor = izvor;
  UkupnoRekapitulacije ukupno;
  {
    Transaction transakcija(konekcija);
    rezultat.uspeh = transakcija.isActive() && korak(ukupno) && transakcija.commit();
  }
  if (!rezultat.uspeh) {
    PrijaviNeuspehRekapitulacije(konekcija);
    return rezultat;
  }
  rezultat.ukupno = ukupno;
  return rezultat;
}

RezultatRekapitulacije RekapitulacijaDoprinosa(const KontekstRekapitulacije& kontekst, const QString& godina,
                                               const QString& mesec) {
  if (kontekst.tekuci.gTekucaGodina >= QLatin1String("2011") && kontekst.podesavanja.gRekapitulacijaIzIOPPDa)
    return RekapitulacijaIzIOPPD(kontekst, godina, mesec);
  return RekapitulacijaIzObracuna(kontekst, godina, mesec);
}

}  // namespace orsek
