#pragma once

#include "foundation/Money.h"

#include <optional>

namespace orsek {

class Connection;

/// The month's levy for the employment of persons with disabilities as it
/// was written into an IOPPD header.
struct LevyInvalida {
  int brojZaposlenih = 0;  ///< lines of the run with a gross
  Money stopa;             ///< percent
  Money osnovica;
  Money iznos;
};

/// The levy's rate and base for `brojZaposlenih` employees of a header of
/// `godina` and `mesec` (text) and the average gross `prosecanBruto`: the
/// bands in force, or the older bands up to August 2011.
LevyInvalida IzracunajInvalide(int brojZaposlenih, const QString& godina, const QString& mesec,
                               const Money& prosecanBruto);

/// Works out the levy for the run `brojObracuna` and writes it into the
/// header `zaglavljeId` (count, base, rate, amount; disabled employees 0).
/// A negative rate on the levy's contribution row (506 of the municipality)
/// changes nothing and gives an empty levy. nullopt on a failure (no 506
/// row, no header, a database error), with the cause on the connection.
std::optional<LevyInvalida> NapuniInvalide(Connection& konekcija, int zaglavljeId, int brojObracuna,
                                           const Money& prosecanBruto);

}  // namespace orsek
