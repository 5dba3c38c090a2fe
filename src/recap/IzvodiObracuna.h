#pragma once

// What is made from a run's lines and then kept apart from them: the run's
// rows of the month's IOPPD report and its payment orders. Each is recorded
// when it is made, with a digest of the lines as they stood; once the lines
// say something else (a line calculated again, by the close or by hand),
// what was made from them no longer says what they pay. This is the one
// place that tells so.

#include <QString>

#include <optional>

namespace orsek {

class Connection;
class PrekidRada;

/// How many lines the digest of a run's lines reads at once.
inline constexpr int kRedovaUDeluOtiska = 5000;

/// What a run's lines are made into.
enum class Izvod {
  IOPPD,    ///< the run's rows of the month's IOPPD report
  Virmani,  ///< the payment orders (the table holds one run's at a time)
};

/// A digest of every column of every line of run `broj`: equal for two
/// reads exactly when the lines hold the same amounts, whichever path wrote
/// them. Nullopt on a database failure (the connection says why). The
/// lines are read `redovaUDelu` at a time; `prekid`, when given, is told
/// each part and its Stop ends the reading (nullopt, the Stop read).
std::optional<QString> OtisakLinija(Connection& konekcija, int broj, PrekidRada* prekid = nullptr,
                                    int redovaUDelu = kRedovaUDeluOtiska);

/// Records, in the caller's transaction, that `izvod` of run `broj` has just
/// been made from its lines as they stand; `nacin` says how (the orders'
/// "Zbirno" or "Pojedinacno"). The orders are those of one run at a time, so
/// any other run's record of them goes. False on a database failure, or
/// once the Stop of `prekid` was read while the lines were read.
bool ZapamtiIzvod(Connection& konekcija, int broj, Izvod izvod, const QString& nacin = {},
                  PrekidRada* prekid = nullptr);

/// Forgets what was recorded of run `broj` (the run is deleted, and a new
/// run may take its number).
bool ZaboraviIzvode(Connection& konekcija, int broj);

/// What of run `broj` no longer says what its lines pay.
struct ZastareliIzvodi {
  bool ioppd = false;    ///< its IOPPD rows were made from other lines
  bool virmani = false;  ///< the orders there are were made from its other lines
  QString nacinVirmana;  ///< how those orders were made
  bool nista() const { return !ioppd && !virmani; }
};

/// The one decision whether run `broj`'s IOPPD rows and payment orders are
/// still what its lines say: each that exists, was made from the run and
/// recorded, and whose lines have changed since, is named. What was never
/// made from the run (or made before the program kept the record) is not.
/// Nullopt on a database failure (the connection says why), and once the
/// Stop of `prekid` (when given) was read. With `samo`, only that one is
/// looked at (the other is never named).
std::optional<ZastareliIzvodi> ZastareliIzvodiObracuna(Connection& konekcija, int broj, PrekidRada* prekid = nullptr,
                                                       std::optional<Izvod> samo = std::nullopt);

}  // namespace orsek
