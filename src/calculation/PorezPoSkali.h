#pragma once

// The income tax of the monthly scale, as a run's line withholds it and as
// every form that declares that tax states it: one band edge, one rounding.

#include "foundation/Money.h"

namespace orsek {

struct Stope;

/// The tax columns of a total: the band it falls in and its tax.
struct PorezUkupnog {
  Money Granica, StopaPoreza, PorezFiksno, StopaPoreza2, OsnovicaPorez2, Porez2;
  Money promenljivo;  ///< the variable part of the tax, never below 0

  Money porez() const { return PorezFiksno + promenljivo; }
};

/// The bracket method: the band of the scale of `stope` the total `x` falls
/// in (nothing below the tax-free amount, the first rate up to the lower
/// limit, the second from it to the upper limit, the third above), the fixed
/// tax of the bands below and the rate on the part above the band's edge,
/// each rounded once to cents.
PorezUkupnog PorezPoSkali(Money x, const Stope& stope);

}  // namespace orsek
