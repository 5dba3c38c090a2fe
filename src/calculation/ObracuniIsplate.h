#pragma once

// Which runs make up a pay-out month: every run whose header names that
// pay-out year and month, whatever its number, its accrual month or whether
// it is closed. The forms, the recapitulation and the reports of a month
// all ask here, so that "the month" is the same set of payments for each.

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// A condition that holds for a run number column of the month's runs, with
/// its bound values in order.
struct UslovObracunaIsplate {
  QString uslov;
  QVariantList parametri;
};

/// The condition "`kolonaBroja` is a run paid out in `uGodini` ("YYYY") and
/// `uMesecu` ("MM")"; `kolonaBroja` comes from our own code ("Broj",
/// "o.Broj").
UslovObracunaIsplate UslovIsplateMeseca(const QString& kolonaBroja, const QString& uGodini, const QString& uMesecu);

/// The numbers of the runs paid out in the month, in ascending order;
/// nullopt on a failure (the cause on the connection).
std::optional<std::vector<int>> ObracuniIsplateMeseca(Connection& konekcija, const QString& uGodini,
                                                      const QString& uMesecu);

}  // namespace orsek
