#include "foundation/ZaokruzivanjeUSql.h"

#include <algorithm>

namespace orsek {

namespace {

/// `koliko` (1 to 9) units of the `decimala`-th place as a SQL number: "0.05"
/// for 5 of the second.
QString jedinica(int decimala, int koliko) {
  if (decimala == 0) return QString::number(koliko);
  return QStringLiteral("0.") + QString(decimala - 1, u'0') + QString::number(koliko);
}

}  // namespace

QString SqlZaokruzeno(const QString& izraz, int decimala, Rounding nacin) {
  decimala = std::clamp(decimala, 0, Money::kDecimals);
  // The server's ROUND of an exact number takes a half away from zero.
  const QString odNule = QStringLiteral("ROUND(%1, %2)").arg(izraz).arg(decimala);
  if (nacin == Rounding::HalfAwayFromZero) return odNule;
  // Half to even: a value exactly half a unit above an even unit (its
  // remainder of two units is half a unit, either sign) went one unit too
  // far from zero. Rounded once more, the result keeps the places asked for
  // (the sign's product has more).
  const QString polovina = jedinica(decimala + 1, 5);
  return QStringLiteral("ROUND(%1 - CASE WHEN MOD(%2, %3) IN (%4, -%4) THEN SIGN(%2) * %5 ELSE 0 END, %6)")
      .arg(odNule, izraz, jedinica(decimala, 2), polovina, jedinica(decimala, 1), QString::number(decimala));
}

}  // namespace orsek
