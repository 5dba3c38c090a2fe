#pragma once

// The statistical forms: OZ, the employees and coefficient sums of each
// coefficient group of table Koef, and UZ, the run's five figures beside the
// previous month's, with the history of the figures in Rekgod.

#include "forms/KontekstObrazaca.h"

#include <QString>

#include <optional>

namespace orsek {

/// Fills brrad and izn of every Koef row from the current run (the lines
/// with a net, grouped by the coefficient koef_zak of their workplace) and
/// gives the run's five figures and its base. Nullopt on a failure.
std::optional<SumeOZ> SaberiPoKoeficijentima(const KontekstObrazaca& kontekst);

/// The OZ form: the coefficient sums of the current run, given back for
/// its UZ form.
std::optional<SumeOZ> PopuniOZ(const KontekstObrazaca& kontekst);

/// The UZ form: keeps the current run's figures in the Rekgod row of its
/// accrual month (and in that of the month before when it has none) and
/// writes the single UZ row with the figures of the month before beside
/// them; a figure of 0 in the month before shows the current one. January
/// compares with December of the year before. False on a failure.
bool PopuniUZ(const KontekstObrazaca& kontekst);
/// The UZ form from the sums the current run's OZ has just given (a close
/// builds OZ right before UZ: the lines are summed once).
bool PopuniUZPosleOZ(const KontekstObrazaca& kontekst, const SumeOZ& oz);

/// The accrual year and month before `godina`/`mesec` ("YYYY", "MM").
struct MesecObracuna {
  QString godina, mesec;
};
MesecObracuna PrethodniMesec(const QString& godina, const QString& mesec);

}  // namespace orsek
