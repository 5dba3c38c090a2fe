/*
 * Recalculates an edited run line, either directly or by way of its hours, and words the refusal
 * when that fails. The hours step calls the line calculation back through a lambda, so two results
 * have to be joined into one answer.
 */
#include "app/PreracunLinije.h"

#include "calculation/IznosiIzSati.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/Stope.h"
#include "calculation/UcitajStope.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Recordset.h"

namespace orsek {

bool PreracunajLiniju(Recordset& rs, bool izSati, const KontekstObracuna& kontekst, const ZaglavljeObracuna& zaglavlje,
                      const Podesavanja& podesavanja, QStringList* upozorenja) {
  if (!izSati) return ObracunajRadnika(rs, true, kontekst, upozorenja);
  // A line without a fund gets no amounts from hours: saved as typed, as
  // the hours step leaves it.
  const bool bezFonda = rs.money(u"Fond").isZero();
  // Stays false when the hours step never reaches the callback.
  bool obracunata = false;
  const bool izSatiUpisani = IzracunajIznoseIzSati(rs, podesavanja, zaglavlje, [&](Recordset& red, bool& snimi) {
    obracunata = ObracunajRadnika(red, snimi, kontekst, upozorenja);
  });
  // When the hours step returns false, the fund decides: a Fond of 0 gives true, a Fond of 176
  // gives false and the edit is refused.
  return izSatiUpisani ? obracunata : bezFonda;
}

QString PorukaNeobracunateLinije(const Stope& stope, const QString& radnik) {
  if (stope.nepotpune)
    return QStringLiteral("Izmena radnika %1 nije upisana: %2.").arg(radnik.trimmed(), kStopeNisuUcitane);
  return QStringLiteral(
             "Izmena radnika %1 nije upisana: linija se s njom ne može obračunati (iznos veći od %2 ili neispravni "
             "podaci linije).")
      .arg(radnik.trimmed(), FormatPrograma::iznosSaDecimalama(NajveciIznosLinije()));
}

}  // namespace orsek
