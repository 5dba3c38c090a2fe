#pragma once

#include "foundation/Money.h"

#include <QString>
#include <QVariant>

namespace orsek {

class Connection;
struct Stope;

/// The tax of the scale on an employee's total gross `bruto` of scaled
/// bases in a header of `godina` (before 2022 there is none): the tax the
/// run's lines withhold on that pay (PorezPoSkali), band edges and rounding
/// alike.
Money PorezSkale(const Stope& stope, int godina, const Money& bruto);

/// The tax of an employee's basis-97 row: the tax of the scale on `bruto`
/// less the tax his lines count as already paid (`placeno`), never below 0,
/// so that no tax is reported twice. A later run of a month, whose lines
/// were taxed on top of the month's earlier pay `ranije`, reports the tax
/// the scale gives on top of it: the tax of `ranije` + `bruto` less the tax
/// of `ranije`, so that the month's basis-97 rows add up to the scale's tax
/// of the month's pay.
Money Porez97(const Stope& stope, int godina, const Money& bruto, const Money& placeno, const Money& ranije = {});

/// Whether an employee with scaled gross `bruto` in a header, on top of the
/// month's earlier pay `ranije`, gets a basis-97 row: the header pays him
/// something and the month's pay passes `prag` (Prag97). A later run that
/// pays him nothing declares nothing for him, however much the month's
/// earlier runs paid.
bool Ima97(const Money& prag, const Money& ranije, const Money& bruto);

/// Widens the period `od`..`doDana` (empty values: none yet) to take in the
/// period of a row, `redOd`..`redDo`; empty row dates add nothing.
void ProsiriPeriod(QVariant& od, QVariant& doDana, const QVariant& redOd, const QVariant& redDo);

/// The surtax on `porez` at the municipality's rate (`gStopaPrireza`),
/// rounded once to cents: the same rate on every row of an employee.
Money PrirezPoreza(const Stope& stope, const Money& porez);

/// The gross on scaled bases an employee must pass to get a basis-97 row:
/// the tax-free amount as a whole number.
Money Prag97(const Stope& stope);

/// Writes the basis-97 rows of the header `zaglavljeId`: for each employee
/// (or only `radnik`, when not empty) whose gross on scaled bases, on top of
/// the month's earlier pay his lines were taxed on (Ima97), passes the
/// tax-free amount (as a whole number), one row with that gross, its tax
/// (Porez97: the scale's on top of the earlier pay, less the tax his lines
/// of the header's runs count as paid), the surtax at the municipality's rate on that tax and the
/// employee's net of those rows, for the employee's own period (from the
/// first start to the last end of those rows; the run's when they have
/// none) and the number of the run `brojObracuna`. An
/// existing row gets the new gross, tax, net, surtax and period. With `ponistiPorez`
/// the employee's other scaled rows get tax and surtax 0. One transaction;
/// false on a failure (the run has no header row, a database error), with
/// nothing changed and the cause on the connection.
bool PreracunajOsnovId97(Connection& konekcija, const Stope& stope, int zaglavljeId, int brojObracuna,
                         const QString& radnik, bool ponistiPorez);

}  // namespace orsek
