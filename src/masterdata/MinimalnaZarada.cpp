/*
 * Decides whether an employee's contracted pay lies under the minimum and writes the raised amount
 * back. IspravkaDoMinimalne holds the rule and touches no data; KorekcijaNaMinimalnu applies it to
 * the active rows inside one transaction, which it commits only after the last row.
 */
#include "masterdata/MinimalnaZarada.h"

#include "calculation/Podesavanja.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"

namespace orsek {

std::optional<IspravkaPlate> IspravkaDoMinimalne(const UgovorenaPlata& plata, Money bruto600, Money bruto800) {
  const Money puno = Money::fromUnits(40);
  // Twenty hours a week give 0.5, so a net minimum of 600 becomes 300.
  const Money f = (plata.nedeljnoSati <= 0 || plata.nedeljnoSati > 40)
                      ? Money::fromUnits(1)
                      : Money::fromUnits(plata.nedeljnoSati).divided(puno);
  const Money neto = Money::fromUnits(plata.minimalna800 ? 800 : 600).multiplied(f);
  const Money bruto = (plata.minimalna800 ? bruto800 : bruto600).multiplied(f);
  const Money nula;
  // Zero means that the amount is not contracted, so it is never raised. At most one field changes
  // per call: when the net is raised, the gross is not looked at.
  if (plata.netoPlata > nula && plata.netoPlata < neto)
    return IspravkaPlate{QStringLiteral("NetoPlata"), neto.rounded(2)};
  if (plata.plata > nula && plata.plata < bruto) return IspravkaPlate{QStringLiteral("Plata"), bruto.rounded(2)};
  return std::nullopt;
}

std::optional<int> KorekcijaNaMinimalnu(Recordset& rs, const Podesavanja& podesavanja) {
  if (rs.connection() == nullptr) return std::nullopt;
  Transaction t(*rs.connection());
  if (!t.isActive()) return std::nullopt;
  int promenjeno = 0;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    const QVariant aktivan = rs.value(u"Aktivan");
    if (aktivan.isNull() || !aktivan.toBool()) continue;
    const UgovorenaPlata plata{rs.integer(u"NedeljnoRadnoVreme"), rs.value(u"Minimalna800").toBool(),
                               rs.money(u"NetoPlata"), rs.money(u"Plata")};
    const auto ispravka = IspravkaDoMinimalne(plata, podesavanja.gMinimalacEvropa2, podesavanja.gMinimalacEvropa2Visa);
    if (!ispravka) continue;
    rs.setValue(ispravka->polje, QVariant::fromValue(ispravka->iznos));
    if (!rs.update()) {
      // Drops the rejected edit; leaving here skips the commit for the earlier rows as well.
      rs.cancelUpdate();
      return std::nullopt;
    }
    ++promenjeno;
  }
  if (!t.commit()) return std::nullopt;
  return promenjeno;
}

}  // namespace orsek
