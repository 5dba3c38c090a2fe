#pragma once

#include "calculation/LinijaObracuna.h"
#include "calculation/PomocneObracuna.h"
#include "foundation/Money.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orsek {

class Connection;
class Recordset;
struct Podesavanja;
struct Stope;
struct TekuciObracun;

/// The employer rates (codes 201 pension and 202 health, percent) of one
/// special group of sick or maternity leave; a rate without its row in
/// Doprinosi is empty.
struct StopeGrupe {
  std::optional<Money> pio;
  std::optional<Money> zdravstvo;
};

/// The employer rates of the three special groups whose amounts the line
/// calculation charges apart from the earnings: "150" sick leave up to 60
/// days, "160" sick leave over 60 days, "164" maternity leave.
struct StopeBolovanja {
  StopeGrupe grupa150;
  StopeGrupe grupa160;
  StopeGrupe grupa164;
};

/// Reads the rates of the three special groups from Doprinosi. Rows that are
/// missing stay empty. False on a database failure (the connection's errors
/// say why), with `stope` as it was.
bool UcitajStopeBolovanja(Connection& konekcija, StopeBolovanja& stope);

/// What the line calculation needs besides the line: the rates, the tax scale
/// and the net/gross factors loaded for the run's year, the options, the
/// current run (its year and its length-of-service flag), the payment ordinal
/// of the current run header, the working year of the company database and
/// the special groups' employer rates. The references must outlive every use
/// of the context (also through `ObracunajRadnikaFunkcija`).
struct KontekstObracuna {
  const Stope& stope;
  const Podesavanja& podesavanja;
  const TekuciObracun& tekuci;
  int isplataZaglavlja = 1;  ///< Isplata of the current run header
  QString radnaGodina;       ///< gRadnaGodina, "YYYY"; empty when none was chosen
  StopeBolovanja stopeBolovanja;
};

/// Calculates one run line: grosses up the allowances (Naknade), builds the
/// gross (Dodaci, Ucinak from its percentage, StazIznos, Ukupno), works out
/// the income tax by the scale of the run's year (bracket method from 2022 and
/// when the crisis-tax limit is 0, otherwise the ordinary rate on the whole
/// total and the crisis rate above the limit), the tax never falling below
/// UPlacenPorez, then the employee and employer contributions (sick and
/// maternity leave at the employer rates of their special groups), Bruto and
/// Neto, the net in whole cents. Travel costs and the telephone are grossed
/// up on top of the line's own net without them, and a second payment's meal
/// allowance on top of the line's total without it, both worked out from the
/// line's inputs: a line calculated again without a change stays as it was.
///
/// The work is done on a copy: on success the line gets all results and the
/// result is true; on failure (a rate set whose load did not complete, a run
/// year that is no number, an amount beyond what Money holds or, typed or
/// worked out, beyond NajveciIznosLinije) the line is left exactly as it was
/// and the result is false. A
/// special group without its rate row is charged at 0 and a warning naming
/// the employee, the group and the code is added to `upozorenja` (when given).
/// Shows nothing.
bool ObracunajRadnika(LinijaObracuna& linija, const KontekstObracuna& kontekst, QStringList* upozorenja = nullptr);

/// The length-of-service amount the line calculation pays on a line's base
/// `osnovica` at `procenat` percent, in whole cents: pro rata to the hours of
/// the fund `fond` worked when the line has hours off work (`vanRadaSati`,
/// counted in whole hours). The generation of a run asks it too, so that a
/// base it chooses pays what the line calculation pays on it.
Money StazIznosOsnovice(Money osnovica, Money procenat, Money vanRadaSati, Money fond);

/// The largest amount, hours figure or percentage a run line holds, either
/// sign: 99,999,999.99. No pay comes near it, and the sums of a year of the
/// largest company's lines stay within what an amount holds.
Money NajveciIznosLinije();

/// Whether every amount, hours figure and percentage of the line lies within
/// NajveciIznosLinije.
bool UOpseguLinije(const LinijaObracuna& linija);

/// The words refusing a value typed beyond NajveciIznosLinije (`uneto` as
/// typed).
QString PorukaVanOpsegaLinije(const QString& uneto);

/// The same calculation on the run line on which `rsObracun` stands: reads the
/// line's columns (names in any case; other columns are allowed), calculates,
/// and assigns the changed columns into the row's pending edit. With `bUpisi`
/// the row is then saved by the recordset (bound values); otherwise the caller
/// saves or drops the edit.
///
/// An empty allowance (net or gross), an empty stored Ukupno, Neto or
/// UPlacenPorez and an empty Status count as 0. Any other empty or
/// non-numeric column the calculation reads, a missing column, no current row,
/// a failed calculation or a failed save returns false with the row as it was
/// before the call (a pending edit of the caller is kept; nothing is saved).
bool ObracunajRadnika(Recordset& rsObracun, bool bUpisi, const KontekstObracuna& kontekst,
                      QStringList* upozorenja = nullptr);

/// A new incentive percentage `procenat` for the run line on which `rsObracun`
/// stands, put into the row's pending edit. The calculation works the
/// incentive amount out of the percentage only when the line holds none: the
/// amount an earlier percentage gave is let go with it, so that the new
/// percentage gives its own amount and a percentage of 0 gives none.
void PostaviProcenatUcinka(Recordset& rsObracun, Money procenat);

/// An amount column of Obracun and the member of LinijaObracuna that holds it.
struct KolonaIznosaLinije {
  const char16_t* ime;
  Money LinijaObracuna::*polje;
};

/// Every amount column that the line calculation reads or writes, for code
/// that keeps a line as plain values and stores it by column position.
std::vector<KolonaIznosaLinije> KoloneIznosaLinije();

/// The line calculation in the form the steps that change a run line take it
/// (the amounts from hours, the correction to the minimum wage). Warnings are
/// appended to `upozorenja` when given; it must outlive the function, like the
/// context's references.
ObracunajRadnikaFn ObracunajRadnikaFunkcija(const KontekstObracuna& kontekst, QStringList* upozorenja = nullptr);

}  // namespace orsek
