#include "calculation/RanijiObracuniMeseca.h"

#include "foundation/Connection.h"
#include "foundation/Statement.h"

namespace orsek {

std::optional<std::map<QString, Money>> RanijeIsplateMeseca(Connection& konekcija, int broj) {
  // The lines `o` of the earlier runs `z` of the month of run `t`.
  Statement upit(konekcija,
                 QStringLiteral("SELECT o.Radnik, SUM(CASE WHEN o.Status = 2 THEN 0 ELSE COALESCE(o.Ukupno, 0) END) "
                                "FROM Obracun o JOIN Obracun0 z ON z.Broj = o.Broj "
                                "JOIN Obracun0 t ON t.Godina = z.Godina AND t.Mesec = z.Mesec "
                                "WHERE t.Broj = ? AND z.Broj < t.Broj GROUP BY o.Radnik"));
  if (!upit.execute({broj})) return std::nullopt;
  std::map<QString, Money> ranije;
  while (upit.next()) ranije[upit.value(0).toString()] = Money::fromVariant(upit.value(1)).value_or(Money());
  return ranije;
}

}  // namespace orsek
