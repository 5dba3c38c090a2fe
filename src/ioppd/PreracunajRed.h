#pragma once

// Recalculating one IOPPD row from its gross, and the gross that gives a
// wanted net.

#include "ioppd/RedIOPPD.h"

#include <optional>

namespace orsek {

class Connection;
struct Podesavanja;
struct Stope;

/// What a row recalculation works with.
struct KontekstReda {
  Connection& konekcija;
  /// The rate set of the year; the recalculation computes the factors of a
  /// basis's own rate on a copy of it.
  const Stope& stope;
  const Podesavanja& podesavanja;
  int zaglavljeId = 0;         ///< the current header (TekuceZaglavljeID)
  int godinaZaglavlja = 0;     ///< the current header's year
  int godinaObrasca = 0;       ///< the report year the window shows
  int brojObracunaGlavni = 0;  ///< the main window's run
  bool netoUnet = false;       ///< the user typed the net amount
};

/// Recalculates `red` from its Bruto by the rules of its basis: the income
/// tax (flat, or from 2022 on scaled bases the progressive tax on all the
/// employee's scaled rows of the header), the contributions, the surtax at
/// the municipality's rate, the net, the employee's crisis-tax row (report
/// years up to 2019) and, when a progressive tax results, the employee's
/// basis-97 row; the last two are written to the database at once, in one
/// transaction. A basis missing from `osnovi` leaves the row as it was.
/// False on a database failure: the row then keeps its earlier values and
/// nothing is written.
bool PreracunajRed(const KontekstReda& kt, const OsnoviIsplate& osnovi, RedIOPPD& red);

/// The Bruto of basis `osnovId` that gives the net `neto`: the inverse of
/// the net rule of PreracunajRed (flat, or from 2022 on scaled bases through
/// the bands of the progressive tax, counting the net of the other scaled
/// rows of `tekuci`'s employee). 0 for a net of 0 or when a band leaves
/// nothing to divide by; nullopt when the basis is unknown or the other rows
/// cannot be read.
std::optional<Money> BrutoIzNeta(const KontekstReda& kt, const OsnoviIsplate& osnovi, const Money& neto, int osnovId,
                                 const RedIOPPD* tekuci);

}  // namespace orsek
