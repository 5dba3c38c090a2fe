/*
 * Reads a typed yes/no, turns the answer into the field's own kind of value, and words the refusal
 * when the text was neither.
 */
#include "presentation/grid/UnosDaNe.h"

namespace orsek {

std::optional<bool> ProcitajDaNe(QStringView tekst) {
  const QStringView t = tekst.trimmed();
  // The digits must match exactly: " 1 " is yes after trimming, while "01" is refused.
  if (t.compare(u"Da", Qt::CaseInsensitive) == 0 || t == u"1") return true;
  if (t.compare(u"Ne", Qt::CaseInsensitive) == 0 || t == u"0") return false;
  return std::nullopt;
}

QVariant VrednostDaNe(bool da, QMetaType tip) {
  if (tip.id() == QMetaType::Bool) return QVariant(da);
  // A field of another type gets a 64-bit whole number.
  return QVariant(da ? 1LL : 0LL);
}

QString PorukaDaNe(const QString& tekst) {
  const QString upisano = tekst.trimmed();
  const QString uvod = upisano.isEmpty() ? QStringLiteral("Polje Da/Ne ne može ostati prazno")
                                         : QStringLiteral("\"%1\" nije ni Da ni Ne").arg(upisano);
  return uvod + QStringLiteral("; upišite Da, Ne, 1 ili 0. Polje je ostalo kakvo je bilo.");
}

}  // namespace orsek
