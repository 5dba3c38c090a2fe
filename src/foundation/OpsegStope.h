#pragma once

#include "foundation/Money.h"

#include <QString>

// A rate read from an exchange file must mean what its column holds: a
// number in range can still be nonsense, such as 9 % typed as 9 into a
// column of fractions (900 %), or a negative rate.

namespace orsek {

/// How a column writes its rates.
enum class ZapisStope {
  Udio,      ///< a fraction: 0.15 is 15 %, from 0 to 1
  Procenat,  ///< in percent: 15 is 15 %, from 0 to 100
};

/// Whether the rate lies in its column's range, ends included.
bool StopaUOpsegu(const Money& stopa, ZapisStope zapis);

/// The sentence that refuses a rate out of range, naming the file, the row
/// (from 1), the column and the value as the file has it.
QString StopaVanOpsega(const QString& fajl, int red, const QString& kolona, const QString& vrednost, ZapisStope zapis);

}  // namespace orsek
