#include "calculation/UpozorenjaObracuna.h"

#include "calculation/PitanjaObracuna.h"
#include "foundation/Poruka.h"

namespace orsek {

void JaviUpozorenjaObracuna(PitanjaObracuna& pitanja, const QStringList& upozorenja) {
  if (upozorenja.isEmpty()) return;
  QStringList jednom = upozorenja;
  jednom.removeDuplicates();
  pitanja.pitaj(QStringLiteral("Doprinosi poslodavca nisu obracunati u celosti:\n") + jednom.join(u'\n'),
                vbOKOnly | vbExclamation);
}

}  // namespace orsek
