#pragma once

// What every IOPPD report of a run ends with, whichever way it was filled
// (the report window, the refill a recapitulation asks for, closing the run)
// and however often its month is recapitulated afterwards: the report that
// goes to the tax office is the same, and each tax and surtax is in it once.

#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace orsek {

class Connection;

/// The payment bases whose rows carry no net.
inline constexpr std::array<int, 7> kOsnoviBezNeta{82, 97, 51, 52, 53, 54, 70};

/// Whether the scaled bases of a month of accrual year `godina` ("YYYY")
/// lose their tax to the basis-97 rows.
inline bool SkaliraniBezPoreza(const QString& godina) {
  return godina >= QLatin1String("2022");
}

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

/// A condition over the rows of the report, for a read of them, with the
/// values of its "?" marks, in order. It asks of the report's own columns
/// alone: the facts of the payment bases it needs are among its values.
struct UslovDovrsenja {
  QString uslov;
  QVariantList vrednosti;
};

/// The completion of DovrsiIOPPD() with what it depends on read once, for a
/// caller that reads the run's rows anyway: that read can ask whether any
/// row needs completing, and the completion then runs only when one does.
class DovrsenjeIOPPD {
 public:
  /// Reads what the completion of run `broj` of accrual year `godina` and
  /// month `mesec` depends on: the header of the run's payment (its own, or
  /// the month's first when it has none). False on a failure.
  bool pripremi(Connection& konekcija, int broj, const QString& godina, const QString& mesec);
  /// Gives `uslov` a condition over a row of the run's own headers that
  /// holds exactly where the completion changes the row (the same rules the
  /// completion runs, with the payment bases' facts read now); nullopt when
  /// the completion reaches beyond them (the run has no header of its own),
  /// so that only running it tells. False on a failure.
  bool uslovZaRedoveObracuna(Connection& konekcija, std::optional<UslovDovrsenja>& uslov) const;
  /// Runs the completion; false on a failure.
  bool izvrsi(Connection& konekcija) const;

 private:
  int m_broj = 0;
  QVariant m_prvo;  ///< the header of the run's payment, when its scaled rows lose their tax
  bool m_prvoJeObracuna = true;
};

/// The same completion for the rows of run `broj` outside the header
/// `zaglavlje`, the header of its payment, whose rows the caller has just
/// written complete and which holds no others: only the run's other headers
/// can still need anything, and a run has none beside its own as a rule, so
/// the statement finds nothing through the headers' key.
bool DovrsiIOPPDIzvan(Connection& konekcija, int broj, int zaglavlje);

}  // namespace orsek
