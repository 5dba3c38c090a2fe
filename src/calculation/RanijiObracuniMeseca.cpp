#include "calculation/RanijiObracuniMeseca.h"

#include "foundation/Connection.h"
#include "foundation/Statement.h"

namespace orsek {
namespace {

// The lines `o` of the earlier runs `z` of the month of run `t`.
const QString kRanijeLinije = QStringLiteral(
    "FROM Obracun o JOIN Obracun0 z ON z.Broj = o.Broj "
    "JOIN Obracun0 t ON t.Godina = z.Godina AND t.Mesec = z.Mesec "
    "WHERE t.Broj = ? AND z.Broj < t.Broj");

}  // namespace

std::optional<std::map<QString, RanijeUMesecu>> RanijeIsplateMeseca(Connection& konekcija, int broj,
                                                                    const QString& radnik) {
  QString sql = QStringLiteral(
                    "SELECT o.Radnik, SUM(CASE WHEN o.Status = 2 THEN 0 ELSE COALESCE(o.Ukupno, 0) END), "
                    "SUM(COALESCE(o.Bruto, 0)), SUM(COALESCE(o.Neto, 0)), COUNT(*) ") +
                kRanijeLinije;
  QVariantList parametri{broj};
  if (!radnik.isEmpty()) {
    sql += QStringLiteral(" AND o.Radnik = ?");
    parametri << radnik;
  }
  Statement upit(konekcija, sql + QStringLiteral(" GROUP BY o.Radnik"));
  if (!upit.execute(parametri)) return std::nullopt;
  std::map<QString, RanijeUMesecu> ranije;
  while (upit.next()) {
    RanijeUMesecu& r = ranije[upit.value(0).toString()];
    r.oporezivo = Money::fromVariant(upit.value(1)).value_or(Money());
    r.bruto = Money::fromVariant(upit.value(2)).value_or(Money());
    r.neto = Money::fromVariant(upit.value(3)).value_or(Money());
    r.linija = upit.value(4).toInt();
  }
  return ranije;
}

std::optional<bool> ImaRanijiObracunMeseca(Connection& konekcija, int broj) {
  Statement upit(konekcija, QStringLiteral("SELECT COUNT(*) FROM Obracun0 z JOIN Obracun0 t ON t.Godina = z.Godina "
                                           "AND t.Mesec = z.Mesec WHERE t.Broj = ? AND z.Broj < t.Broj"));
  if (!upit.execute({broj}) || !upit.next()) return std::nullopt;
  return upit.value(0).toInt() > 0;
}

}  // namespace orsek
