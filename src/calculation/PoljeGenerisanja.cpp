/*
 * Turns column values into yes/no answers and dates, and words the message that nedeljniSati in
 * the header throws for weekly hours outside the contract range.
 */
#include "calculation/PoljeGenerisanja.h"

#include "foundation/FormatPrograma.h"
#include "foundation/SqlDialect.h"

namespace orsek::generisanje {

bool logicko(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  // The amount decides before toBool is tried: 0 gives no and 0.5 gives yes. A value Money cannot
  // read falls back to QVariant's own conversion.
  const std::optional<Money> m = Money::fromVariant(v);
  return m ? !m->isZero() : v.toBool();
}

QString porukaNedeljnihSati(const QString& radnik, const Money& sati) {
  return QStringLiteral(
             "Radnik %1 ima upisano nedeljno radno vrijeme %2 sati, a ugovor daje od %3 do %4 sati "
             "nedeljno. Ispravite nedeljno radno vrijeme u podacima o radniku, pa napravite obračun "
             "ponovo.")
      .arg(radnik.trimmed(), FormatPrograma::iznosBezNula(sati))
      .arg(kNajmanjeSatiNedeljno)
      .arg(kNajviseSatiNedeljno);
}

std::optional<QDate> datum(const Recordset& rs, const Polje& polje) {
  const QVariant v = polje.iz(rs);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return kaoDatum(v);
}

std::optional<QDate> datum(const RowReader& redovi, const Polje& polje) {
  // The name is not looked up here, so polje needs its mesto set.
  return redovi.date(polje.mesto);
}

}  // namespace orsek::generisanje
