#include "recap/RekapitulacijaDoprinosa.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Transaction.h"
#include "recap/IzlazRekapitulacije.h"

namespace orsek {

UkupnoRekapitulacije TrenutnoUkupnoRekapitulacije() {
  return {gUkupnoPIO1, gUkupnoZdravstvo1, gUkupnoNezaposleni1, gUkupnoFondRada, gUkupnoPrirez, gUkupnoFondInvalidi};
}

void PostaviUkupnoRekapitulacije(const UkupnoRekapitulacije& ukupno) {
  gUkupnoPIO1 = ukupno.gUkupnoPIO1;
  gUkupnoZdravstvo1 = ukupno.gUkupnoZdravstvo1;
  gUkupnoNezaposleni1 = ukupno.gUkupnoNezaposleni1;
  gUkupnoFondRada = ukupno.gUkupnoFondRada;
  gUkupnoPrirez = ukupno.gUkupnoPrirez;
  gUkupnoFondInvalidi = ukupno.gUkupnoFondInvalidi;
}

void PrijaviNeuspehRekapitulacije(Connection& konekcija) {
  PrijaviGresku(QStringLiteral("RekapitulacijaDoprinosa"), konekcija.lastErrorNumber(), konekcija.lastErrorText(), true,
                false, &konekcija);
}

RezultatRekapitulacije IzvrsiRekapitulaciju(Connection& konekcija, IzvorRekapitulacije izvor,
                                            const std::function<bool(UkupnoRekapitulacije&)>& korak) {
  RezultatRekapitulacije rezultat;
  rezultat.izvor = izvor;
  UkupnoRekapitulacije ukupno = TrenutnoUkupnoRekapitulacije();
  {
    Transaction transakcija(konekcija);
    rezultat.uspeh = transakcija.isActive() && korak(ukupno) && transakcija.commit();
  }
  if (!rezultat.uspeh) {
    PrijaviNeuspehRekapitulacije(konekcija);
    rezultat.ukupno = TrenutnoUkupnoRekapitulacije();
    return rezultat;
  }
  PostaviUkupnoRekapitulacije(ukupno);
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
