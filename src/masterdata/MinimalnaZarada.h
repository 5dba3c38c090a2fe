#pragma once

// Raising the contracted pay of every active employee to the minimum wage of
// the current rules ("&Minimalna" of the employee register): net 600 or, for
// employees entitled to the higher minimum, 800, or the matching gross
// minimum of the options, scaled by the weekly hours / 40.

#include "foundation/Money.h"

#include <QString>

#include <optional>

namespace orsek {

class Recordset;
struct Podesavanja;

/// The question asked before the correction and its title.
inline constexpr const char* kMinimalnaPitanje =
    "Promena Minimalne zarade za sve aktivne radnike na 600 ili 800 po Evropi sad 2";
inline constexpr const char* kMinimalnaNaslov = "Evropa Sad 2";

/// What one employee's row needs.
struct UgovorenaPlata {
  int nedeljnoSati = 40;
  bool minimalna800 = false;
  Money netoPlata;
  Money plata;
};

/// A change of one contracted amount: the field and its new value.
struct IspravkaPlate {
  QString polje;  ///< "NetoPlata" or "Plata"
  Money iznos;
};

/// The change the minimum wage asks of one employee, nullopt for none. The
/// factor is the weekly hours / 40 (1 for 0 hours or more than 40); a
/// contracted net below the net minimum is raised first, else a contracted
/// gross below the gross minimum (`bruto600` or `bruto800`); an employee
/// paid by coefficient alone is left as is. Amounts are rounded to the cent,
/// half to even.
std::optional<IspravkaPlate> IspravkaDoMinimalne(const UgovorenaPlata& plata, Money bruto600, Money bruto800);

/// Runs the correction over every active row of `rs` (a recordset of Radnik
/// with its update target), all rows in one transaction. Returns the number
/// of rows changed, or nullopt on failure: the database then keeps every
/// row as it was (the recordset's copy may not, and should be read again),
/// and the reason is on the recordset's connection.
std::optional<int> KorekcijaNaMinimalnu(Recordset& rs, const Podesavanja& podesavanja);

}  // namespace orsek
