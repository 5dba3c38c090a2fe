#pragma once

// The lines of a run that no longer agree with the employees' cards: a
// leaving or hire date (or the weekly hours) changed after the line was
// made leaves the line paying the period it was made for, while the reports
// of the month follow the card.

#include "foundation/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// A run line whose fund of hours is not the one its employee's card gives.
struct LinijaVanKartice {
  QString radnik;
  QString ime;  ///< surname and first name
  Money fondLinije;
  Money fondPoKartici;
  std::optional<QDate> zaposlen;
  std::optional<QDate> otisao;
};

/// The lines of run `broj` whose fund of hours differs from the one the
/// generation would give them now from the employee's hire and leaving dates
/// and weekly hours: the run month's fund × weekly hours / 40 × the share of
/// the month's working days the employment covers. In code order; empty when
/// every line agrees. nullopt on a database failure (the connection says why)
/// or a run whose year or month is no date.
std::optional<std::vector<LinijaVanKartice>> LinijeVanKartice(Connection& konekcija, int broj);

/// One line of the list the user reads: code, name and the dates the card
/// holds ("0001 Petrović Ana: zaposlen 01.01.2015, otišao 14.02.2025").
QString OpisLinijeVanKartice(const LinijaVanKartice& linija);

}  // namespace orsek
