#pragma once

// A failure of the database whose cause lies outside the program: another
// workstation wrote the same data first, holds it, or changed the row being
// saved, or the server went away. The user reads what happened and what to
// do; the error report with its request to report a fault is for the
// program's own faults only.

#include <QString>

namespace orsek {

class Connection;

/// What the user reads when another workstation has just written the same
/// data (a key it holds now): nothing was written here.
inline constexpr const char* kIstoUpisanoDrugde =
    "Iste podatke je upravo upisao drugi računar, pa ovde ništa nije upisano. Osvežite prikaz (F5) da "
    "vidite šta je urađeno, i ponovite samo ako je još potrebno.";

/// The user's sentence for the last failure of `konekcija` when its cause
/// lies outside the program (kIstoUpisanoDrugde, kPodaciZauzeti,
/// kIzmenjenoDrugde or the text Connection::recordElsewhere was given,
/// kVezaPrekinuta); empty for any other failure.
QString PorukaSpoljnogNeuspeha(const Connection& konekcija);

/// The driver's own words of the last failure, for the error log.
QString TekstDrajvera(const Connection& konekcija);

}  // namespace orsek
