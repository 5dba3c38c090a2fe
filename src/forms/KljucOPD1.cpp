#include "forms/KljucOPD1.h"

#include "foundation/Connection.h"

#include <optional>

namespace orsek {

bool NadogradiKljucOPD1(Connection& c) {
  // The key of a new database is a constraint of the table, which is an index too.
  const std::optional<QVariant> indeksa =
      c.kind() == DbKind::Server
          ? c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'opd1' "
                                    "AND schemaname = current_schema()"))
          : c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'OPD1'"));
  if (!indeksa) return false;
  if (indeksa->toInt() > 0) return true;
  const std::optional<QVariant> dvostruki = c.scalar(QStringLiteral(
      "SELECT COUNT(*) FROM (SELECT Godina, Mesec FROM OPD1 GROUP BY Godina, Mesec HAVING COUNT(*) > 1) d"));
  if (!dvostruki) return false;
  if (dvostruki->toInt() > 0) return true;
  return c.execute(QStringLiteral("CREATE UNIQUE INDEX UQ_OPD1 ON OPD1 (Godina, Mesec)"));
}

}  // namespace orsek
