#pragma once

// The rows of a fill written as the basis-97 pass and the completion of the
// report (DovrsiIOPPD) would leave them, so that neither has to read and
// rewrite the rows the fill has just written.

#include "foundation/Money.h"
#include "ioppd/RedIOPPD.h"

#include <QString>

#include <functional>
#include <vector>

namespace orsek {

struct LinijaIOPPD;
struct ObracunIOPPD;
struct Stope;

/// Works, while a fill makes its rows, what the basis-97 pass and the
/// completion would still change in them once written into the header of
/// the run's payment with no other rows in it: each employee's sums of the scaled bases
/// for his basis-97 row, and each row's tax, net and group as the completion
/// leaves them. Where a row needs what only the statements give exactly (a
/// net worked from the gross in the engine's own arithmetic, an amount with
/// more than cents, a group code longer than its column), moguce() says no
/// and the fill lets the statements do the work.
class DovrsenjePopune {
 public:
  DovrsenjePopune(const Stope& stope, const OsnoviIsplate& osnovi, const ObracunIOPPD& obracun);

  /// Takes the rows one line gives the report, as the fill made them.
  void uzmiLiniju(const LinijaIOPPD& linija, const std::vector<RedIOPPD>& redovi);

  /// Whether the rows can be written complete into a header that is the
  /// run's own (`zaglavljeObracuna`, its Broj the run's) or not.
  bool moguce(bool zaglavljeObracuna) const;

  /// `red` as the completion leaves it in such a header.
  void dovrsi(RedIOPPD& red, bool zaglavljeObracuna) const;

  /// `f(red)` for each basis-97 row of header `zaglavljeId`, complete, in the
  /// order of the lines, until it gives false; false then. The rows are made
  /// one at a time in one place: at 100,000 lines a list of them all would be
  /// written into fresh memory first.
  bool zaSvaki97(int zaglavljeId, bool zaglavljeObracuna, const std::function<bool(const RedIOPPD&)>& f) const;

 private:
  const OsnovIsplate* osnov(int osnovId) const;
  bool skaliran(int osnovId) const;

  const Stope& m_stope;
  const OsnoviIsplate& m_osnovi;
  const ObracunIOPPD& m_obracun;
  const bool m_skaliraniBezPoreza;
  const Money m_prag;
  /// An employee of the register whose scaled gross passes the threshold.
  struct Zbir {
    QString radnik, pib, prezimeIIme;
    Money bruto, neto;
    Money placeno;        ///< the tax the line counts as already paid
    Money ranije;         ///< the month's earlier pay the line was taxed on top of
    QVariant od, doDana;  ///< the employee's own period, as his rows carry it
  };
  std::vector<Zbir> m_zbirovi;
  bool m_ulomciCenta = false;  // a scaled amount with more than cents
  bool m_netoIzBruta = false;  // a row whose net the completion works from its gross
  bool m_dugaGrupa = false;    // a row whose group code would not fit its column
};

}  // namespace orsek
