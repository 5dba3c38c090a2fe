#pragma once

// The builders of the monthly returns OPD1 and OPD1-N: one row per pay-out
// year and month of the current run, built when a run is closed and again
// whenever the form window opens the form.

#include "forms/KontekstObrazaca.h"

#include <QString>

#include <optional>

namespace orsek {

class Connection;

/// Builds or rebuilds the OPD1 row of the current run's pay-out month, for
/// the run alone or, when the month has several runs and the user answers
/// "Zbirno", for every run paid out that month. An existing row is left as
/// it is while the current run is closed. With the option to include the
/// OPD1-N it builds that row first and adds its totals. False on a failure
/// (the connection says why); nothing is then written by the caller's
/// transaction.
bool PopuniOPD1(const KontekstObrazaca& kontekst);

/// The same for the OPD1-N row (table OPDN1) of the new hires (status 2),
/// without employer contributions and funds; gives the row's employee
/// contributions and wages (those of a row left as it is, as it stands) for
/// the OPD1 that includes it. Makes OPDN1 when the database lacks it.
/// Nullopt on a failure.
std::optional<UkupnoOPDN1> PopuniOPDN1(const KontekstObrazaca& kontekst);

/// Builds or rebuilds the OPD1 row in the 2009 layout: tax and earnings
/// from the start month on, employees and gross by the rate of the tax
/// scale.
bool PopuniOPD1Stari(const KontekstObrazaca& kontekst);

/// Closing a run: adds the tax of the month's OPD1 row to its tax paid.
bool DodajPlaceniPorezOPD1(Connection& konekcija, const QString& godina, const QString& mesec);

}  // namespace orsek
