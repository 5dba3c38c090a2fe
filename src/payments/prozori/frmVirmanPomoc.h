#pragma once

// What the parts of the payment-order window share: the name of its table and
// of its section in the settings, and an amount as the window shows it.

#include "foundation/FormatPrograma.h"
#include "foundation/Money.h"

#include <QString>

namespace orsek {

inline const QString kVirman = QStringLiteral("Virman");

inline QString tekstIznosa(const Money& iznos) {
  return FormatPrograma::iznos(iznos);
}

}  // namespace orsek
