#include "recap/CitanjePoIndeksu.h"

#include "foundation/Connection.h"
#include "foundation/Transaction.h"

#include <optional>

namespace orsek {

bool CitajPoIndeksu(Connection& konekcija, const std::function<bool()>& citanje) {
  if (konekcija.kind() != DbKind::Server) return citanje();
  // The setting is the transaction's (a savepoint of the caller's): however
  // the read ends, it goes with it, and the session plans as before.
  Transaction transakcija(konekcija);
  if (!transakcija.isActive()) return false;
  const std::optional<QVariant> ranije = konekcija.scalar(QStringLiteral("SELECT current_setting('enable_seqscan')"));
  return ranije && konekcija.execute(QStringLiteral("SET LOCAL enable_seqscan = off")) && citanje() &&
         konekcija.execute(QStringLiteral("SELECT set_config('enable_seqscan', ?, true)"), {ranije->toString()}) &&
         transakcija.commit();
}

}  // namespace orsek
