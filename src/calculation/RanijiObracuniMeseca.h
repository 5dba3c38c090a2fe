#pragma once

// A month may be paid in several runs: the regular run, a correction, a
// bonus, a second payment. Each later run is part of the same month: its tax
// is the month's, and what the month already paid is not paid again. This is
// the one reader of what a person's lines of the month's earlier runs hold.

#include "foundation/Money.h"

#include <QString>

#include <map>
#include <optional>

namespace orsek {

class Connection;

/// What one person's lines of the earlier runs of a month hold.
struct RanijeUMesecu {
  /// The total pay (Ukupno) of the lines taxed on the scale, every status but
  /// the exempt new hire's: the amount the month's tax was already taken on.
  Money oporezivo;
  Money bruto;     ///< the gross of every line
  Money neto;      ///< the net of every line
  int linija = 0;  ///< how many lines
};

/// The earlier runs of run `broj`'s month are the runs of the same accrual
/// year and month (Godina, Mesec) numbered below it. Returns what each person
/// (by employee code) was paid on them; with `radnik`, only that person.
/// A person without such a line is not in the map. nullopt on a database
/// failure (the connection's errors say why).
std::optional<std::map<QString, RanijeUMesecu>> RanijeIsplateMeseca(Connection& konekcija, int broj,
                                                                    const QString& radnik = {});

/// Whether run `broj` has an earlier run of its month (see above); nullopt on
/// a database failure.
std::optional<bool> ImaRanijiObracunMeseca(Connection& konekcija, int broj);

}  // namespace orsek
