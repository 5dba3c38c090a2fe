#pragma once

#include "calculation/PomocneObracuna.h"

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;
struct Stope;
struct TekuciObracun;

/// The question asked before the correction and the message shown after it.
inline constexpr const char* kKorekcijaPitanje = "Upis razlike do minimalca u obračun";
inline constexpr const char* kKorekcijaZavrsena = "Završena obrada";

/// Brings the lines of run `gTekuciBroj` up to the statutory minimum pay,
/// after asking the user through `pitanja` (Yes/No). For every line of an active employee whose
/// gross is above 0 and whose pay components are above 0 but below the
/// employee's minimum (by the run month and the option amounts, scaled by the
/// weekly hours / 40 and, in a month of hiring or leaving, by the share of the
/// month's working days the employee was employed in, and worked out hour by
/// hour when the line has sick leave), writes the shortfall into `RazlikaDoMinimalca`; for an employee paid
/// by a coefficient above 1 whose contracted net (as gross) or gross exceeds
/// the minimum, writes the excess into `Ucinak`; hands the line to
/// `obracunajRadnika` without the save flag and saves it. All lines are written
/// in one transaction, then "Završena obrada" is shown.
///
/// Returns true when the correction ran to its end. Declining the question
/// returns false with nothing changed. Any failure (a database error, an
/// amount out of range) ends the correction silently with no line of the run
/// changed and returns false. Empty values count as 0; a line with sick
/// leave but a fund of 0 has no hour minimum beyond its start earnings and
/// length-of-service amount.
bool KorekcijaDoMinimalca(Connection& konekcija, int gTekuciBroj, const Stope& stope, const Podesavanja& podesavanja,
                          const TekuciObracun& tekuci, PitanjaKorisniku& pitanja,
                          const ObracunajRadnikaFn& obracunajRadnika);

}  // namespace orsek
