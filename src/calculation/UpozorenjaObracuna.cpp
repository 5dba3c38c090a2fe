/*
 * Joins the warnings of a calculation into one exclamation message, removing repeats from a copy
 * because the caller's list is const.
 */
#include "calculation/UpozorenjaObracuna.h"

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"

namespace orsek {

void JaviUpozorenjaObracuna(PitanjaKorisniku& pitanja, const QStringList& upozorenja) {
  if (upozorenja.isEmpty()) return;
  QStringList jednom = upozorenja;
  jednom.removeDuplicates();
  pitanja.pitaj(QStringLiteral("Doprinosi poslodavca nisu obracunati u celosti:\n") + jednom.join(u'\n'),
                vbOKOnly | vbExclamation, QString(), QString());
}

}  // namespace orsek
