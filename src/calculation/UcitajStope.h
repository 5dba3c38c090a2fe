#pragma once

#include <QString>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;
struct Stope;
struct StopePoslodavca;
struct TekuciObracun;

/// The message of a rate load that did not complete.
inline const QString kStopeNisuUcitane = QStringLiteral("Stope poreza i doprinosa nisu pravilno ucitane");

/// Fills `stope` from the payroll database for the year of the current run:
/// the employee and employer contribution rates, the work fund and the surtax
/// of the municipality rows of Doprinosi (code 002 of older databases becomes
/// 507; 13 % when there is no surtax row), the health rates of the special
/// groups 150, 160 and 164 (0 when missing) and the tax scale from the first
/// row of PorezGodisnji (yearly amounts divided by 12 before 2022). An empty
/// run year (a database without runs) becomes the current calendar year, and
/// the month is then the current one. When the run falls in the time
/// of the 2022 or the October 2024 change and the database still holds the
/// older values, it offers the change through `pitanja` and, once made, loads
/// again; each change is offered at most once per load. Ends by computing the
/// general net/gross factors, with the gross limits at the tax-free part and
/// the two bracket limits.
///
/// Returns true when the load completed (a declined October 2024 change
/// completes it with the rates as loaded). On any failure (a database error,
/// a missing value, a run year or month that is no number, a declined or
/// failed 2022 change) it tells the user kStopeNisuUcitane through `pitanja`
/// and returns false: the values assigned before the failure stay, all others
/// and the factors keep their earlier values, and `stope.nepotpune` says so
/// until a load completes.
bool UcitajStope(Stope& stope, TekuciObracun& tekuci, const Podesavanja& podesavanja, Connection& konekcija,
                 PitanjaKorisniku& pitanja);

/// Reads the employer rates (codes 201, 202 and 203) of one municipality or
/// special group of Doprinosi into `stope`; a code without a row leaves its
/// rate as it was, an empty rate reads as 0. False on a database failure, with
/// the errors on the connection and `stope` as it was.
bool StopePoslodavcaZaOpstinu(Connection& konekcija, const QString& pOpstina, StopePoslodavca& stope);

}  // namespace orsek
