#pragma once

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct TekuciObracun;

/// How a statutory rate change was started.
enum class NacinPromene {
  /// From the rate load, because the current run falls in the change's time
  /// and the database still holds the older rates. Never restores backups.
  Automatski,
  /// From the master-data menu. The 2022 change then brings back the state
  /// saved before the first October 2024 change when both backups exist.
  IzMenija,
};

/// What a statutory rate change did.
enum class IshodPromene {
  Izvrsena,        ///< the new rates were written
  Vracena,         ///< the rates of the backup tables were brought back (2022 change from the menu)
  Odbijena,        ///< the user declined; nothing changed
  NijeDozvoljena,  ///< the current run is too early for the change; the user was told, nothing changed
  Neuspela,        ///< a database failure (errors on the connection) or a run year or month that is
                   ///< no number; nothing changed
};

/// The change of 1 January 2022: the monthly tax scale 700 / 700.01 / 1000
/// with the rates 0, 9 and 15 %, no employee or employer health contribution
/// (codes 102 and 202 at 0 in every group), no health rates in the IOPPD
/// payment bases, the bases below 39, 41 and 81 taxed by the scale and the
/// other bases taxed at 9 % moved to 15 %. Allowed for runs of 2022 and later
/// only; asks the user first. From the menu, when both backup tables of the
/// October 2024 change exist, it restores Doprinosi and the bases' pension,
/// tax, health and scale flags from them instead and leaves the tax scale
/// alone (the question says so). Everything runs in one transaction: on a
/// failure nothing is changed. A database without the IOPPD tables gets only
/// the scale and contribution rates. Does not reload the rate set.
IshodPromene PromenaStopaEvropaSad(Connection& konekcija, const TekuciObracun& tekuci, PitanjaKorisniku& pitanja,
                                   NacinPromene nacin);

/// The change of 1 October 2024: no employer pension contribution (code 201
/// at 0), the employee pension rate 10 % (code 101), the matching rates of
/// the IOPPD payment bases and the new basis 81. Allowed for runs from
/// October 2024 only; asks the user first. The first change keeps copies of
/// Doprinosi and IOPPDOsnov in DoprinosiStari and IOPPDOsnovStari; later runs
/// leave those copies as they are and never add basis 81 twice. Backups and
/// changes run in one transaction: on a failure nothing is changed. Does not
/// reload the rate set.
IshodPromene PromenaStopaEvropaSad2(Connection& konekcija, const TekuciObracun& tekuci, PitanjaKorisniku& pitanja);

}  // namespace orsek
