#pragma once

// The amount in words, as it is written on a payment slip.

#include "foundation/Money.h"

#include <QString>

namespace orsek {

/// The amount in Montenegrin (Latin) words as written on a payment slip:
/// the whole units in words run together without blanks, then " i ", then
/// the cents as two digits and "/100". No currency name.
///
///   1234.56      -> "hiljadudvjestotridesetčetiri i 56/100"
///   0.00         -> "nula i 00/100"
///   2.00         -> "dva i 00/100"
///   21000.00     -> "dvadesetjednahiljada i 00/100"
///   2500000.50   -> "dvamilionapetstohiljada i 50/100"
///   -5.00        -> "minuspet i 00/100"
///
/// The amount is first rounded to cents, half to even. Thousands and
/// milijarde are feminine (jedna, dvije), millions and billions masculine
/// (jedan, dva); the unit word takes its grammatical form from the count
/// (hiljada, dvije hiljade, pet hiljada, jedanaest hiljada; milion, dva
/// miliona; milijarda, dvije milijarde, pet milijardi). A group that is
/// exactly one stands without the numeral, in the slip's customary form:
/// "hiljadu", "milion", "milijardu", "bilion". Hundreds are "sto",
/// "dvjesto", "tristo", "četiristo", "petsto", "šeststo", ... Covers the whole range of Money.
QString Slovima(const Money& iznos);

/// The amount whose words a report prints in its field "Slovima": the
/// total after discount and tax (`svega`) when a discount or a tax is
/// present, else the plain total (`ukupno`).
Money IznosZaSlovima(const Money& rabat, const Money& porez, const Money& svega, const Money& ukupno);

}  // namespace orsek
