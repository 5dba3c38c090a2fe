#pragma once

// The ordered upgrades that the main window runs every time it opens the data
// of a payroll database: the contribution codes and groups, the columns of
// the employees, the payment bases, the run headers and the run lines, in
// the order an older database needs them. This is the one list of that
// order; each step lives beside the table it changes, in the library that
// owns the table, and the list sits here because it runs the steps of both
// `database` and `ioppd`.

#include <functional>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;

/// What the upgrades work with.
struct KontekstNadogradnje {
  Connection& konekcija;
  /// The options; `gStazDodaj` fills the headers' new length-of-service flag.
  const Podesavanja& podesavanja;
  /// Asks whether the employer health rate of 4.3 % becomes 2.3 %, and is
  /// handed the failure of an upgrade step under the step's name.
  PitanjaKorisniku& pitanja;
  /// Gives a payment basis its contribution rows (group "2" + basis); called
  /// after basis 97 has been added. Empty: the basis is added without them.
  std::function<bool(Connection&, int osnov, PitanjaKorisniku&)> doprinosiZaOsnovIsplate;
};

/// The most passes an opening makes; each further pass follows a column added
/// by the one before, so a database needs far fewer.
inline constexpr int kNajviseProlaza = 16;

/// Brings the payroll database up to date in passes. Each pass probes the
/// database step by step and makes the upgrades that are due, as one
/// transaction; an upgrade that changes a table the main window's recordsets
/// read ends the pass, which is committed, and a new pass begins. The passes
/// end when one of them needed no restart; then the IOPPD rows get their
/// contribution group (`NadogradiKontirId`) when the payment bases exist.
///
/// A failing statement or upgrade rolls back its pass (passes already
/// committed stay) and the result is false, with the cause on the
/// connection. An upgrade that should have added a column but did not is
/// such a failure too, so the passes never repeat without end. True when the
/// database is current; on a current database nothing is written.
bool NadogradiPodatkeObracuna(const KontekstNadogradnje& kontekst);

/// What the opening of the data does to the database before it reads it:
/// the tables it lacks (DodajNedostajuceTabele), then NadogradiPodatkeObracuna.
/// What their probes ask is read at once beforehand, so that on the server a
/// current database is recognised in one round trip; a current database is
/// only read. False on a failure, already handed to the answers.
bool PripremiZaOtvaranje(const KontekstNadogradnje& kontekst);

}  // namespace orsek
