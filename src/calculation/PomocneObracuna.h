#pragma once

#include "foundation/Money.h"

#include <functional>
#include <span>

namespace orsek {

class Recordset;
struct TekuciObracun;

/// The line calculation (`ObracunajRadnika`) as the steps that change a run
/// line hand the line to it: the run-lines recordset positioned on the line,
/// and the save flag (the line is saved when it is set). The program passes
/// its own line calculation; an empty one leaves the line as the step wrote it.
using ObracunajRadnikaFn = std::function<void(Recordset& rs, bool& snimi)>;

/// a × b / c, rounded once to `decimals` places (0 to 4, halves to even). The
/// quotient is taken from the exact product, so no precision is lost to an
/// intermediate rounding. Throws MoneyOverflow when c is 0 or the result does
/// not fit.
Money proizvodKolicnik(Money a, Money b, Money c, int decimals = Money::kDecimals);

/// Round(`iznos` × `stopa` / 100, 2): a percentage in whole cents, from the
/// exact product rounded once (halves to even).
Money ProcenatNaCente(Money iznos, Money stopa);

/// The product of `cinioci` divided by the product of `delioci`, rounded once
/// to `decimals` places (halves to even): no intermediate result is rounded.
/// Throws MoneyOverflow on a zero divisor or when an intermediate product or
/// the result does not fit.
Money proizvodKolicnik(std::span<const Money> cinioci, std::span<const Money> delioci, int decimals = Money::kDecimals);

/// The current run's year as a number. A year that is not a number (no run
/// yet) counts as the current calendar year, the year the rate load fills in.
int godinaObracuna(const TekuciObracun& tekuci);

/// The current run's month as a number; 0 when it is not a number.
int mesecObracuna(const TekuciObracun& tekuci);

}  // namespace orsek
