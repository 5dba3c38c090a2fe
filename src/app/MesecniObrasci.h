#pragma once

// The rows a run's month keeps apart from its runs: the returns of the
// pay-out month (OPD1, OPD1-N, the surtax return) and the UZ month row and
// the IOPPD headers of the run's own month. A month's rows serve every run
// of that month.

#include "calculation/NovoZaglavlje.h"

#include <vector>

namespace orsek {

class Connection;
struct OkruzenjeObracuna;

/// A table holding rows of a run's month, and which month it is keyed by.
struct MesecnaTabela {
  const char* tabela;
  const char* kolonaMeseca;
  bool mesecIsplate;  ///< keyed by the pay-out month, else by the run's own month
};

/// Every such table, in the order a run's delete takes them.
const std::vector<MesecnaTabela>& MesecneTabele();

/// Run `broj`, whose header says now that it is paid out in `novi` instead
/// of `bio`, takes the returns of `bio` along: when no other run is paid out
/// in `bio`, each table's rows of `bio` become `novi`'s, or go when `novi`
/// has its own row there already (the run's close builds that one anew). A
/// month another run is paid out in keeps its rows: they are that run's
/// returns too. A table the database lacks is left out. False on a failure
/// (the connection's errors say why); the caller's transaction then undoes
/// all of it.
bool PremestiObrasceIsplate(Connection& konekcija, int broj, const MesecIsplate& bio, const MesecIsplate& novi);

/// A run has left pay-out month `mesec` while other runs are still paid out
/// in it: the month's OPD1, OPD1-N and surtax rows are built again, by the
/// builders a close and the surtax window use, for the whole month from its
/// last run, so that they hold what the runs still paid then pay. A row the
/// month lacks stays lacking; the OPD1 of a closed last run has its tax paid
/// as the close records it. Nothing is asked: every run of the month counts.
/// False on a failure (the connection's errors say why); the caller's
/// transaction then undoes all of it.
bool ObnoviObrasceMeseca(Connection& konekcija, const MesecIsplate& mesec, const OkruzenjeObracuna& okruzenje);

/// The IOPPD headers made from run `broj` take the run's payment date as
/// their date of receipt, as a fill made now would. A database without the
/// report is left as it is. False on a failure.
bool PrijemIOPPDPoIsplati(Connection& konekcija, int broj);

}  // namespace orsek
