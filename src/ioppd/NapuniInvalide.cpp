/*
 * Works out a run's levy for the month and stores it in the report header. The calculation takes
 * no connection and leaves the choice of band to the recapitulation; the other function collects
 * its inputs with three queries and then writes once. The single UPDATE comes last, so a failed
 * read leaves the header as it was.
 */
#include "ioppd/NapuniInvalide.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "recap/DoprinosZaInvalide.h"

namespace orsek {

LevyInvalida IzracunajInvalide(int n, const QString& godina, const QString& mesec, const Money& prosecanBruto) {
  // The bands are the recapitulation's, so that the report and the
  // contribution amounts always agree.
  const DoprinosInvalida d = DoprinosZaInvalide(n, godina, mesec, prosecanBruto);
  return {n, Money::fromUnits(d.stopa), d.osnovica, d.iznos};
}

std::optional<LevyInvalida> NapuniInvalide(Connection& k, int zaglavljeId, int brojObracuna,
                                           const Money& prosecanBruto) {
  // This row is only a gate: it must exist and not be negative. The rate that gets written comes
  // from the bands.
  Recordset stopa;
  if (!stopa.open(k, QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina < '100' AND Doprinos = '506' "
                                    "ORDER BY Opstina")))
    return std::nullopt;
  if (stopa.eof()) {
    k.recordFailure(kProviderFailure, QStringLiteral("Nema stope doprinosa 506 (fond za zapošljavanje invalida)."));
    return std::nullopt;
  }
  const std::optional<QVariant> broj =
      k.scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Bruto <> 0"), {brojObracuna});
  if (!broj) return std::nullopt;
  Recordset z;
  if (!z.open(k, QStringLiteral("SELECT Godina, Mjesec FROM IOPDobr WHERE ZaglavljeID = ?"), {zaglavljeId}))
    return std::nullopt;
  if (z.eof()) {
    k.recordFailure(kProviderFailure, QStringLiteral("Nema zaglavlja IOPPD obrasca %1.").arg(zaglavljeId));
    return std::nullopt;
  }
  // Tested after the reads, so a missing header is still reported as a failure even when a
  // negative rate ends the work here.
  if (stopa.money(u"Stopa").isNegative()) return LevyInvalida{};
  const LevyInvalida l = IzracunajInvalide(broj->toInt(), z.text(u"Godina"), z.text(u"Mjesec"), prosecanBruto);
  if (!k.execute(QStringLiteral("UPDATE IOPDobr SET UkupanBrojZaposlenih = ?, BrojZaposlenihInval = 0, "
                                "Osnovica = ?, Stopa = ?, Iznos = ? WHERE ZaglavljeID = ?"),
                 {l.brojZaposlenih, l.osnovica.rounded(2).toSqlValue(), l.stopa.rounded(0).toSqlValue(),
                  l.iznos.toSqlValue(), zaglavljeId}))
    return std::nullopt;
  return l;
}

}  // namespace orsek
