#pragma once

// The lines of a run that no longer agree with the employees' cards: a
// leaving or hire date (or the weekly hours) changed after the line was
// made leaves the line paying the period it was made for, while the person's
// days in the month follow the card. A re-hire after the line's days (in
// the month or after it) changes nothing of a line that paid them: it is a
// line of the employment before. A later run's line of days the month's
// earlier runs paid becomes the second employment's.

#include "calculation/PeriodRada.h"
#include "foundation/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace orsek {

class Connection;
class PrekidRada;

/// A run line whose days or fund of hours are not the ones its employee has
/// in the month now.
struct LinijaVanKartice {
  QString radnik;
  QString ime;  ///< surname and first name
  Money fondLinije;
  Money fondPoKartici;
  std::optional<QDate> zaposlen;
  std::optional<QDate> otisao;
  std::optional<PeriodRada> daniLinije;   ///< the days the line records, if any
  std::optional<PeriodRada> daniRadnika;  ///< his days in the month now (DaniUMesecu)
  Money netoLinije;
  std::optional<Money> netoPonovo;  ///< the net a line made again pays, once known
};

/// The lines of run `broj` whose days differ from the employee's days in the
/// run's month (DaniUMesecu of the card and the days the line records; for a
/// line of days the month's earlier runs paid, DaniNoveLinije, the days a
/// line made now gets), or
/// whose fund of hours differs from the one the generation gives those days
/// now: the run month's fund × weekly hours / 40 × the share of the month's
/// working days they cover. In code order; empty when every line agrees.
/// nullopt on a database failure (the connection says why) or a run whose
/// year or month is no date. `prekid`, when given, is read as the lines
/// are weighed; once its Stop was read: nullopt.
std::optional<std::vector<LinijaVanKartice>> LinijeVanKartice(Connection& konekcija, int broj,
                                                              PrekidRada* prekid = nullptr);

/// One line of the list the user reads: code, name, the dates the card
/// holds, the days the line pays and those it would pay, and, once known,
/// the net before and after ("0001 Petrović Ana: zaposlen 01.01.2015, otišao
/// 14.02.2025; dani 01.02.2025-28.02.2025 → 01.02.2025-14.02.2025; neto
/// 900,00 → 430,43").
QString OpisLinijeVanKartice(const LinijaVanKartice& linija);

}  // namespace orsek
