#pragma once

#include <QStringList>

namespace orsek {

class PitanjaKorisniku;

/// Tells the user that lines were calculated with a rate missing (the
/// employer contributions of sick or maternity leave charged at 0): one
/// message with OK that lists each warning once, in the order they came.
/// Nothing is shown when there is no warning.
void JaviUpozorenjaObracuna(PitanjaKorisniku& pitanja, const QStringList& upozorenja);

}  // namespace orsek
