#include "calculation/PoljeGenerisanja.h"

#include "foundation/SqlDialect.h"

namespace orsek::generisanje {

bool logicko(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  const std::optional<Money> m = Money::fromVariant(v);
  return m ? !m->isZero() : v.toBool();
}

std::optional<QDate> datum(const Recordset& rs, const Polje& polje) {
  const QVariant v = polje.iz(rs);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return kaoDatum(v);
}

std::optional<QDate> datum(const RowReader& redovi, const Polje& polje) {
  return redovi.date(polje.mesto);
}

}  // namespace orsek::generisanje
