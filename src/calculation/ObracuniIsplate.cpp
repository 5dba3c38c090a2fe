/*
 * Builds the SQL condition that picks a pay-out month's runs and uses it to list their numbers in
 * order.
 */
#include "calculation/ObracuniIsplate.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"

namespace orsek {

UslovObracunaIsplate UslovIsplateMeseca(const QString& kolonaBroja, const QString& uGodini, const QString& uMesecu) {
  // The values stand in the order of the two question marks, year before month.
  return {kolonaBroja + QStringLiteral(" IN (SELECT Broj FROM Obracun0 WHERE UGodini = ? AND UMesecu = ?)"),
          {uGodini, uMesecu}};
}

std::optional<std::vector<int>> ObracuniIsplateMeseca(Connection& konekcija, const QString& uGodini,
                                                      const QString& uMesecu) {
  const UslovObracunaIsplate u = UslovIsplateMeseca(QStringLiteral("Broj"), uGodini, uMesecu);
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("SELECT Broj FROM Obracun0 WHERE %1 ORDER BY Broj").arg(u.uslov), u.parametri))
    return std::nullopt;
  // A month without runs returns an empty list; nullopt means the query failed.
  std::vector<int> brojevi;
  for (; !rs.eof(); rs.moveNext()) brojevi.push_back(rs.integer(u"Broj"));
  return brojevi;
}

}  // namespace orsek
