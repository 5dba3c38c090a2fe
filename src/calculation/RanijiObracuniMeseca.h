#pragma once

// A month may be paid in several runs: the regular run, a correction, a
// bonus, a second payment. Each later run is part of the same month: its tax
// is the month's, and what the month already paid is not paid again. This is
// the one reader of what a person's lines of the month's earlier runs hold.

#include "calculation/PeriodRada.h"
#include "foundation/ConnectionString.h"
#include "foundation/Money.h"

#include <QString>

#include <map>
#include <optional>

namespace orsek {

class Connection;

/// The earlier runs of run `broj`'s month are the runs of the same accrual
/// year and month (Godina, Mesec) numbered below it. Returns, by employee
/// code, the taxable pay of each person's lines on them: the total (Ukupno)
/// of the lines taxed on the scale, every status but the exempt new hire's.
/// A person with a line there is in the map, with 0 when none of it is
/// taxable; a person without one is not. nullopt on a database failure (the
/// connection's errors say why).
std::optional<std::map<QString, Money>> RanijeIsplateMeseca(Connection& konekcija, int broj);

/// What a person's lines on the earlier runs of a month paid him for.
struct PlaceniDaniMeseca {
  /// The days of the month they record (ZaposlenOd to ZaposlenDo; of several
  /// lines, from the earliest first day to the latest last day); none when
  /// none of them records its days.
  std::optional<PeriodRada> dani;
  /// Whether a line among them pays without recording its days (made before
  /// lines recorded them): which days it paid is not known.
  bool bezDana = false;
  /// The whole years of service they counted (the most of them), none when
  /// none of them counted any.
  std::optional<int> stazGodina;

  /// Whether they paid any of the days `period`, so that a line for them
  /// pays no agreement again; a line of unknown days paid them all. Days
  /// after those paid (a second employment in the month) were paid by none.
  bool platili(const PeriodRada& period) const { return bezDana || (dani && Preklapaju(*dani, period)); }
};

/// What each person's lines on the earlier runs of run `broj`'s month paid,
/// by employee code. A person none of whose lines there records days or
/// pays (LinijaPlaca) is not in the map. nullopt on a database failure (the
/// connection's errors say why).
std::optional<std::map<QString, PlaceniDaniMeseca>> RanijiDaniMeseca(Connection& konekcija, int broj);

/// What a person's lines on the earlier runs of a month paid that the month
/// pays only once, whichever run pays it.
struct PlacenoUMesecu {
  /// The hours of the fund they took: regular work and every column that
  /// takes its hours out of the fund (off work, annual leave, holidays, sick
  /// and maternity leave).
  Money satiFonda;
  /// The start earnings they paid (BrutoTopliObrok).
  Money startnaZarada;
};

/// PlacenoUMesecu of each person with a line on the earlier runs of run
/// `broj`'s month, by employee code; a person without one is not in the map.
/// nullopt on a database failure (the connection's errors say why).
std::optional<std::map<QString, PlacenoUMesecu>> PlacenoRanijeUMesecu(Connection& konekcija, int broj);

/// What a line of employee `radnik` on run `broj` is made from when the run
/// is a later run of its month.
struct LinijaKasnijegObracuna {
  /// The run header's fund, regular and holiday hours.
  Money fond, rad, praznik;
  /// What the person's lines on the month's earlier runs paid (0 without one).
  PlacenoUMesecu placeno;
};

/// LinijaKasnijegObracuna of `radnik`'s line on run `broj`, read in one
/// statement; none when no earlier run of the month exists (or the run has no
/// header). nullopt on a database failure (the connection's errors say why).
std::optional<std::optional<LinijaKasnijegObracuna>> LinijaKasnijegObracunaRadnika(Connection& konekcija, int broj,
                                                                                   const QString& radnik);

/// An SQL condition on the employee table (named `Radnik` in the query)
/// true for everyone run `broj`'s generation makes a line for: the active
/// employees, and everyone whose lines on its earlier runs record days of
/// the month, active or not now. It takes `broj` as its one parameter;
/// `kind` says how the database writes a logical value.
QString URaduObracunaSql(DbKind kind);

}  // namespace orsek
