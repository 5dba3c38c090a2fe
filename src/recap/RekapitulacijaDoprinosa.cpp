/*
 * Picks where a recapitulation takes its amounts from and supplies the transaction frame its work
 * runs in. The work comes in as `korak`, which fills the totals and returns false on a failure or
 * a Stop; how the transaction ended then decides what the result holds.
 */
#include "recap/RekapitulacijaDoprinosa.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/NadzorNaredbi.h"
#include "foundation/PrekidRada.h"
#include "foundation/Transaction.h"
#include "recap/IzlazRekapitulacije.h"

namespace orsek {

void PrijaviNeuspehRekapitulacije(Connection& konekcija) {
  PrijaviGresku(QStringLiteral("RekapitulacijaDoprinosa"), konekcija.lastErrorNumber(), konekcija.lastErrorText(), true,
                false, &konekcija);
}

RezultatRekapitulacije IzvrsiRekapitulaciju(Connection& konekcija, IzvorRekapitulacije izvor, Napredak* napredak,
                                            const std::function<bool(UkupnoRekapitulacije&, PrekidRada&)>& korak) {
  RezultatRekapitulacije rezultat;
  rezultat.izvor = izvor;
  UkupnoRekapitulacije ukupno;
  PrekidRada prekid(napredak);
  KrajRada kraj = KrajRada::Neuspeh;
  {
    Transaction transakcija(konekcija);
    bool uspeh = transakcija.isActive();
    if (uspeh) {
      // Lives only while the step runs, so it is gone before `zavrsi` ends the transaction.
      const NadzorNaredbi nadzor(konekcija, prekid);
      uspeh = korak(ukupno, prekid);
    }
    kraj = prekid.zavrsi(transakcija, konekcija, uspeh);
  }
  switch (kraj) {
    case KrajRada::Zavrsen:
      rezultat.uspeh = true;
      // Copied only here, so totals half filled by a failed or stopped step never reach the
      // caller.
      rezultat.ukupno = ukupno;
      break;
    case KrajRada::Prekinut:
      rezultat.prekinuta = true;
      break;
    case KrajRada::Neuspeh:
      PrijaviNeuspehRekapitulacije(konekcija);
      break;
  }
  return rezultat;
}

RezultatRekapitulacije RekapitulacijaDoprinosa(const KontekstRekapitulacije& kontekst, const QString& godina,
                                               const QString& mesec) {
  // Compared as text, which orders four-digit years rightly: "2010" goes to the lines, as does an
  // empty year. The current run's year decides, not `godina`.
  if (kontekst.tekuci.gTekucaGodina >= QLatin1String("2011") && kontekst.podesavanja.gRekapitulacijaIzIOPPDa)
    return RekapitulacijaIzIOPPD(kontekst, godina, mesec);
  return RekapitulacijaIzObracuna(kontekst, godina, mesec);
}

}  // namespace orsek
