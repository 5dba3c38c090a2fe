/*
 * Checks a rate against the range its column's notation allows and words the refusal; both
 * functions choose by the same ZapisStope.
 */
#include "foundation/OpsegStope.h"

namespace orsek {

bool StopaUOpsegu(const Money& stopa, ZapisStope zapis) {
  // The limit counts raw ten-thousandths: 10000 for a fraction, 1000000 for percent, so 9 in a
  // column of fractions (90000) is refused.
  const std::int64_t najvise = (zapis == ZapisStope::Udio ? 1 : 100) * Money::kScale;
  return stopa.raw() >= 0 && stopa.raw() <= najvise;
}

QString StopaVanOpsega(const QString& fajl, int red, const QString& kolona, const QString& vrednost, ZapisStope zapis) {
  const QString opseg = zapis == ZapisStope::Udio
                            ? QStringLiteral("između 0 i 1 (stopa se piše kao udio: 0,15 je 15 %)")
                            : QStringLiteral("između 0 i 100 (stopa se piše u procentima: 15 je 15 %)");
  return QStringLiteral("fajl %1, red %2: stopa \"%3\" u koloni %4 nije %5")
      .arg(fajl)
      .arg(red)
      .arg(vrednost, kolona, opseg);
}

}  // namespace orsek
