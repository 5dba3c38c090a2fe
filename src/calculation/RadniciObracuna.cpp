/*
 * Counts and selects a run's employees under the one condition from URaduObracunaSql, so the count
 * and the rows read agree.
 */
#include "calculation/RadniciObracuna.h"

#include "calculation/RanijiObracuniMeseca.h"
#include "foundation/Connection.h"
#include "foundation/SqlDialect.h"

#include <QStringList>

namespace orsek::generisanje {

int brojURadu(Connection& konekcija, int brojObracuna) {
  const std::optional<QVariant> broj = konekcija.scalar(
      QStringLiteral("Select Count(*) From Radnik Where ") + URaduObracunaSql(konekcija.kind()), {brojObracuna});
  if (!broj) greskaBaze(konekcija);
  return broj->toInt();
}

QString upitRadnika(DbKind kind) {
  QStringList kolone;
  for (const Polje* p : {&kRadnik, &kStatus, &kKoeficijent, &kNedeljnoRadnoVreme, &kStartniOsnovProcenat, &kDatumDo,
                         &kPlata, &kNetoPlata, &kStazObracunaj, &kStazGod, &kStazMes, &kStazDan, &kDatumZaposlenja}) {
    // Readers fetch values by mesto, so a constant listed out of order would deliver another
    // column's value.
    Q_ASSERT(p->mesto == kolone.size());
    kolone << QString::fromUtf16(p->ime);
  }
  // The condition stays last because CitacRadnika appends " And Radnik > ?" and the ordering to
  // this text.
  return QStringLiteral("Select ") + kolone.join(u", ") + QStringLiteral(" From Radnik Where ") +
         URaduObracunaSql(kind);
}

}  // namespace orsek::generisanje
