#include "foundation/OpsegRadnika.h"

namespace orsek {

QString ObrnutOpsegRadnika(const QString& od, const QString& doRadnika) {
  const QString prvi = od.trimmed();
  const QString poslednji = doRadnika.trimmed();
  // The codes are compared as text, byte by byte, as the print's condition compares them.
  if (poslednji.isEmpty() || QString::compare(prvi, poslednji, Qt::CaseSensitive) <= 0) return {};
  return QStringLiteral(
             "Opseg radnika od %1 do %2 je obrnut: šifra \"Od Radnika\" je posle šifre \"Do Radnika\", pa u njemu "
             "nema nijednog radnika i ništa nije prikazano. Upišite u \"Od Radnika\" manju šifru, a u \"Do "
             "Radnika\" veću.")
      .arg(prvi, poslednji);
}

}  // namespace orsek
