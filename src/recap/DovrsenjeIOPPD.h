#pragma once

// What every IOPPD report of a run ends with, whichever way it was filled
// (the report window, the refill a recapitulation asks for, closing the run)
// and however often its month is recapitulated afterwards: the report that
// goes to the tax office is the same, and each tax and surtax is in it once.

#include <QString>

namespace orsek {

class Connection;

/// Completes the IOPPD report of run `broj`, whose accrual year and month are
/// `godina` ("YYYY") and `mesec` ("MM"), in one pass over its rows, each row
/// needing anything written once:
/// - from 2022 the income tax of the scaled payment bases is carried by the
///   basis-97 rows alone: the month's other scaled rows lose their tax and
///   surtax (their calculated tax stays in PorezObr), the basis-97 rows go
///   to group 297 without net;
/// - the run's rows of the bases without a net get 0, the others without one
///   get theirs from the gross (after the tax they lose);
/// - the run's rows without a group get their basis's (basis 1 belongs to
///   its municipality and is given none).
/// Only rows whose value changes are written: a month is recapitulated
/// often, and each rewrite leaves a dead row behind for the month's reads;
/// a report already complete is not written at all. The months before,
/// closed long ago, are not touched. One statement, inside the caller's
/// transaction when there is one; false on a failure (the cause on the
/// connection).
bool DovrsiIOPPD(Connection& konekcija, int broj, const QString& godina, const QString& mesec);

}  // namespace orsek
