#pragma once

#include "foundation/Money.h"

#include <functional>
#include <optional>

namespace orsek {

struct Podesavanja;
struct Stope;
struct TekuciObracun;

// Conversion between net and gross pay through the employee contribution rate
// and the income-tax scale of `Stope`.
//
// From 2022 net is a piecewise linear function of gross with four bands
// (contributions only below the tax-free part, then one band per tax rate):
// net = gross × k + c, with the factors k, the limits and the constants of
// `Stope::koeficijenti`. Until 2021 a two-band rule around the crisis-tax
// threshold (the option gOsnovicaBrutoKrizni) applies instead. The current
// run's year chooses the rule.
//
// Arithmetic: products of two amounts are rounded to four decimals, quotients
// are rounded to four decimals, Round(x, 2) to cents; every rounding sends a
// half to the even neighbour. Quotients and the factors 1 − r/100 are taken
// exactly from the decimal values (not through binary floating point), then
// rounded once to four decimals.

/// Computes the factor set of `stope` for the general employee rate
/// gStopaRadnikUkupno. The middle-band factor also carries the rate up to the
/// tax-free part when the crisis-tax threshold of `podesavanja` is not 0.
/// Sets the three gross limits to the tax-free part, the tax-free part and
/// the upper bracket limit (the rate load then moves the second one to the
/// lower bracket limit).
void IzracunajKoeficijente(Stope& stope, const Podesavanja& podesavanja);

/// Computes the factor set of `stope` for the total employee rate `pStopa`
/// (percent), for a payment basis whose rate differs from the general one.
void IzracunajKoeficijenteZaStopu(Stope& stope, const Money& pStopa);

/// The gross that corresponds to the net `pNeto` paid on top of an earlier
/// net `pPrethodno` of the same month (0 = none). From 2022: the gross of the
/// sum less the gross of the earlier amount, rounded to cents (0 for a net of
/// 0). Until 2021 likewise, with four decimals and not rounded. A band whose
/// factor is 0 (rates adding up to 100 %) gives 0 instead of a division by
/// zero. Throws MoneyOverflow only for amounts beyond the range of Money.
Money NetoUBruto(const Stope& stope, const Podesavanja& podesavanja, const TekuciObracun& tekuci, const Money& pNeto,
                 Money pPrethodno = {});

/// The same conversion as NetoUBruto, under the name run generation uses.
Money NetoUBruto2(const Stope& stope, const Podesavanja& podesavanja, const TekuciObracun& tekuci, const Money& pNeto,
                  Money pPrethodno = {});

/// The net that corresponds to the gross `pBruto` on top of an earlier gross
/// `pPrethodno` (0 = none), rounded to cents. From 2022: the net of the sum
/// less the net of the earlier amount (left out when it exceeds the net of the
/// sum).
/// Until 2021: above the crisis-tax threshold the net of the sum, below it the
/// net of `pBruto` alone.
Money BrutoUNeto(const Stope& stope, const Podesavanja& podesavanja, const TekuciObracun& tekuci, const Money& pBruto,
                 Money pPrethodno = {});

/// The gross in whole cents whose net `neto`(gross) is `cilj`, searched from
/// the estimate `pocetni` (rounded to cents) and never below `najmanji` when
/// it is given. `neto` is the net a whole line pays on a gross: its tax and
/// each contribution are rounded on their own, so the net does not follow
/// the gross cent by cent, and an estimate from the rates (NetoUBruto) can
/// miss it by a cent. A secant over the straight pieces of the scale comes
/// near it and the cents beside it are tried; when no gross pays `cilj`
/// exactly, the nearest net is taken, and of two as near the one that does
/// not pay the employee short. Whatever `neto` throws passes through.
Money BrutoZaNeto(const Money& cilj, const Money& pocetni, const std::function<Money(const Money&)>& neto,
                  const std::optional<Money>& najmanji = std::nullopt);

}  // namespace orsek
