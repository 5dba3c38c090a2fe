#pragma once

// The bank account numbers of the payment orders: their normal form and the
// check that a text makes one.

#include <QString>
#include <QStringView>

#include <optional>

namespace orsek {

/// A bank account number in its normal form: three digits of the bank, "-",
/// the account part padded on the left with zeros to thirteen digits, "-", two
/// control digits. Dashes of the input are dropped first. Empty text gives
/// empty text. An account that is too short (fewer than five characters
/// without dashes) or whose account part is longer than thirteen characters is
/// invalid: the result is nullopt, never a shortened number.
std::optional<QString> FormatRacuna(const QString& racun);

/// Whether FormatRacuna makes an account number of `racun`: true exactly when
/// it gives a text that is not empty, found without making that text.
bool JeBrojRacuna(QStringView racun);

}  // namespace orsek
