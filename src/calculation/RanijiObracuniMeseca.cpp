#include "calculation/RanijiObracuniMeseca.h"

#include "foundation/Connection.h"
#include "foundation/SqlDialect.h"
#include "foundation/Statement.h"

namespace orsek {

namespace {

// The lines `o` of the earlier runs `z` of the month of run `t`.
const QString kLinijeRanijihObracuna = QStringLiteral(
    "FROM Obracun o JOIN Obracun0 z ON z.Broj = o.Broj JOIN Obracun0 t ON t.Godina = z.Godina AND t.Mesec = z.Mesec "
    "WHERE t.Broj = ? AND z.Broj < t.Broj");

}  // namespace

std::optional<std::map<QString, Money>> RanijeIsplateMeseca(Connection& konekcija, int broj) {
  Statement upit(konekcija, QStringLiteral("SELECT o.Radnik, SUM(CASE WHEN o.Status = 2 THEN 0 ELSE "
                                           "COALESCE(o.Ukupno, 0) END) ") +
                                kLinijeRanijihObracuna + QStringLiteral(" GROUP BY o.Radnik"));
  if (!upit.execute({broj})) return std::nullopt;
  std::map<QString, Money> ranije;
  while (upit.next()) ranije[upit.value(0).toString()] = Money::fromVariant(upit.value(1)).value_or(Money());
  return ranije;
}

std::optional<std::map<QString, PeriodRada>> RanijiDaniMeseca(Connection& konekcija, int broj) {
  Statement upit(konekcija, QStringLiteral("SELECT o.Radnik, MIN(o.ZaposlenOd), MAX(o.ZaposlenDo) ") +
                                kLinijeRanijihObracuna +
                                QStringLiteral(" AND o.ZaposlenOd IS NOT NULL AND o.ZaposlenDo IS NOT NULL "
                                               "GROUP BY o.Radnik"));
  if (!upit.execute({broj})) return std::nullopt;
  std::map<QString, PeriodRada> dani;
  while (upit.next()) {
    const std::optional<QDate> od = kaoDatum(upit.value(1)), doDana = kaoDatum(upit.value(2));
    if (od && doDana) dani[upit.value(0).toString()] = PeriodRada{*od, *doDana};
  }
  return dani;
}

}  // namespace orsek
