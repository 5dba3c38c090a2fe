#pragma once

#include "calculation/NovaLinija.h"
#include "calculation/ZaglavljeGenerisanja.h"
#include "foundation/Money.h"

namespace orsek {
struct KontekstGenerisanja;
struct KontekstObracuna;
struct Podesavanja;
struct Stope;
}  // namespace orsek

// The pay of a new line: how the employee's pay is agreed and what gross,
// base and allowances the line starts from.
namespace orsek::generisanje {

// How an employee's pay is agreed, the first way that applies.
enum class NacinPlate {
  Koeficijent,     // a coefficient of the run's base (an agreed gross beside it is not used)
  UgovoreniNeto,   // an agreed net
  BezUgovora,      // no agreed pay: by coefficient for ordinary and new employees
  UgovoreniBruto,  // an agreed gross
};

/// The way the pay of `r` is agreed under the options `p`.
NacinPlate nacinPlate(const PodaciRadnika& r, const Podesavanja& p);

// Whether the pay is an amount agreed for the month rather than for its hours.
bool ugovorenIznos(NacinPlate nacin);

// The start earnings of a line by the rule the amounts from hours follow:
// the month's start earnings for the line's fund of hours out of the run's,
// so that a 48-hour week earns 1.2 of them and a month of hiring or leaving
// its share. A run without a fund of hours gives the month's start earnings
// by the working-time share and the share of the month.
Money StartnaZaradaGenerisane(Money startnaOsnova, const PodaciRadnika& r, Money fondLinije, const Zaglavlje& z);

// The starting pay of a working employee's line, the split of its gross into
// regular work and holiday, and the allowances.
void PlataLinije(NovaLinija& n, const PodaciRadnika& r, const Zaglavlje& z, const Stope& stope,
                 const KontekstGenerisanja& kt);

// The line of an agreed net or gross in a later run of a month whose earlier
// run holds the employee's line: the agreement is the month's pay and was
// paid there, with its start earnings and its service amount, so none of it
// is paid again. The line keeps the agreement's base and coefficient, so that
// what the office types on it is paid at the agreed rate, and the holiday
// bonus of the run's own header.
void BezIsplateUgovora(NovaLinija& n);

// An agreed net is the net the line pays: its gross is the one whose
// calculated line nets the agreed net, to the cent where the cents of the
// gross reach it, else the nearest net. The start earnings and the holiday
// bonus are paid out of the agreed net, and the service amount too unless it
// is counted on top of it. When the share of a short month does not reach
// what the start earnings and the bonus pay, the line pays them whole and no
// regular work: no amount of the line is below 0.
void PogodiNeto(NovaLinija& n, const Zaglavlje& z, const Podesavanja& p, const KontekstObracuna& ctx);

}  // namespace orsek::generisanje
