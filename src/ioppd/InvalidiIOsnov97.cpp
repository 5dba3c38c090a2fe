#include "ioppd/InvalidiIOsnov97.h"

#include "calculation/Podesavanja.h"
#include "foundation/Connection.h"
#include "foundation/PrekidRada.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "recap/DovrsenjeIOPPD.h"

namespace orsek::popuna {

bool upisiInvalideIRedove97(const KontekstPopune& kt, const ObracunIOPPD& o, bool dovrseni, RezultatPopune& rez,
                            int uradjeno, int koraka, PrekidRada& prekid) {
  Connection& k = kt.konekcija;
  if (prekid.korak(uradjeno++, koraka, QStringLiteral("Obračun doprinosa za invalide"))) return false;
  // The levy is the month's, by its headcount: it stands on the month's
  // first header, and a later payment of the month owes none of its own.
  const std::optional<QVariant> prvoMeseca = k.scalar(
      QStringLiteral("SELECT MIN(ZaglavljeID) FROM IOPDobr WHERE Godina = ? AND Mjesec = ?"), {o.Godina, o.Mesec});
  if (!prvoMeseca) return false;
  if (prvoMeseca->toInt() == rez.zaglavljeId) {
    const std::optional<LevyInvalida> invalidi =
        NapuniInvalide(k, rez.zaglavljeId, o.Broj, kt.podesavanja.gProsecanBrutoPrGod);
    if (!invalidi) return false;
    rez.invalidi = *invalidi;
  }
  if (prekid.korak(uradjeno++, koraka, QStringLiteral("Redovi osnova 97"))) return false;
  // The report ends as every other way of filling it leaves it: from 2022
  // the basis-97 rows alone carry the tax of the scaled bases.
  const bool dovrseno = dovrseni ? DovrsiIOPPDIzvan(k, o.Broj, rez.zaglavljeId)
                                 : PreracunajOsnovId97(k, kt.stope, rez.zaglavljeId, o.Broj, QString(), false) &&
                                       DovrsiIOPPD(k, o.Broj, o.Godina, o.Mesec);
  return !prekid.korak(uradjeno, koraka, QString()) && dovrseno;
}

}  // namespace orsek::popuna
