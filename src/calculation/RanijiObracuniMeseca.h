#pragma once

// A month may be paid in several runs: the regular run, a correction, a
// bonus, a second payment. Each later run is part of the same month: its tax
// is the month's, and what the month already paid is not paid again. This is
// the one reader of what a person's lines of the month's earlier runs hold.

#include "calculation/PeriodRada.h"
#include "foundation/Money.h"

#include <QString>

#include <map>
#include <optional>

namespace orsek {

class Connection;

/// The earlier runs of run `broj`'s month are the runs of the same accrual
/// year and month (Godina, Mesec) numbered below it. Returns, by employee
/// code, the taxable pay of each person's lines on them: the total (Ukupno)
/// of the lines taxed on the scale, every status but the exempt new hire's.
/// A person with a line there is in the map, with 0 when none of it is
/// taxable; a person without one is not. nullopt on a database failure (the
/// connection's errors say why).
std::optional<std::map<QString, Money>> RanijeIsplateMeseca(Connection& konekcija, int broj);

/// The days of the month each person's lines on the earlier runs of run
/// `broj`'s month record (ZaposlenOd to ZaposlenDo; of several lines, from
/// the earliest first day to the latest last day), by employee code. A
/// person whose lines there record no days is not in the map. nullopt on a
/// database failure (the connection's errors say why).
std::optional<std::map<QString, PeriodRada>> RanijiDaniMeseca(Connection& konekcija, int broj);

}  // namespace orsek
