#include "ioppd/NapuniInvalide.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"

namespace orsek {

LevyInvalida IzracunajInvalide(int n, const QString& godina, const QString& mesec, const Money& prosecanBruto) {
  LevyInvalida l;
  l.brojZaposlenih = n;
  l.osnovica = prosecanBruto;
  const bool stare = godina < QLatin1String("2011") || (godina == QLatin1String("2011") && mesec <= QLatin1String("08"));
  // Five percent of the headcount, as a whole number of average wages.
  const Money k = Money::fromUnits(n).percent(Money::fromUnits(5));
  if (stare) {
    if (n <= 4) {
      l.stopa = Money::fromUnits(1);
    } else if (n <= 19) {
      l.stopa = Money::fromUnits(5);
    } else {
      l.stopa = Money::fromUnits(20);
      if (n >= 50) l.osnovica = prosecanBruto * k.rounded(0, Rounding::HalfEven).wholeUnits();
    }
  } else {
    if (n <= 10) {
      l.stopa = Money();
    } else if (n <= 19) {
      l.stopa = Money::fromUnits(5);
    } else {
      l.stopa = Money::fromUnits(20);
      if (n >= 51) l.osnovica = prosecanBruto * k.rounded(2).rounded(0, Rounding::HalfAwayFromZero).wholeUnits();
    }
  }
  l.iznos = l.osnovica.percent(l.stopa).rounded(2);
  return l;
}

std::optional<LevyInvalida> NapuniInvalide(Connection& k, int zaglavljeId, int brojObracuna,
                                           const Money& prosecanBruto) {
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
