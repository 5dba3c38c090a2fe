#pragma once

// The year table of the annual forms OPD2 and OPD3: reading a year's rows,
// bringing an older table up to its columns, the annual fill from the
// payroll runs and the year's column totals.

#include "foundation/Money.h"
#include "foundation/Napredak.h"
#include "foundation/PrekidRada.h"

#include <QString>
#include <QStringList>

#include <QVariantList>

#include <array>
#include <optional>
#include <vector>

namespace orsek {

class Connection;
class Recordset;

/// The columns of OPD23 in the order the annual window shows them: the six
/// that name the row, then the fourteen amounts.
const QStringList& KoloneOPD23();

/// The fourteen amount columns (KoloneOPD23 from the seventh on).
inline constexpr int kPrvaKolonaIznosaOPD23 = 6;
using ZbiroviOPD23 = std::array<Money, 14>;

/// Whether a typed year can name the rows of OPD23: four digits.
bool JeGodinaOPD23(const QString& godina);

/// Makes OPD23 when the database lacks it and adds, each on its own, the
/// amount columns an older table lacks (PPIO, PZdravstvo, PNezaposleni,
/// Neto, UPio). False with the cause on the connection.
bool PripremiTabeluOPD23(Connection& konekcija);

/// Opens the rows of `godina` ordered by employee code, with the columns of
/// KoloneOPD23, writable back to OPD23 by its key. False (the recordset
/// closed) when the year is not four digits or the query fails.
bool OtvoriGodinuOPD23(Connection& konekcija, Recordset& rs, const QString& godina);

/// Opens the OPD2 rows of `godina` for the employees from `od` to
/// `doRadnika` (one employee when they are equal), by code, each with the
/// employee's address (Adresa) from Radnik, read only. False with the cause
/// on the connection.
bool OtvoriRedoveOPD2(Connection& konekcija, Recordset& rs, const QString& godina, const QString& od,
                      const QString& doRadnika);

/// The stored totals of the year's amount columns, in the order of
/// KoloneOPD23; nullopt when they cannot be read.
std::optional<ZbiroviOPD23> SaberiGodinuOPD23(Connection& konekcija, const QString& godina);

/// The statement of the annual fill: per employee, the run lines paid out in
/// the year (bound four times: the first day after the year, the last day of
/// the year, the pay-out year and the accrual year). Closed runs give the
/// paid columns, every run the accrued gross and pension; the accrued
/// columns follow the runs accrued in the year for an employee who has any.
/// An employer contribution a status-1 line lacks is its line's own rate of
/// its gross, rounded to cents; the lines themselves are not changed.
/// `uslovRadnika` bounds the employees (o.Radnik) of the lines it copies,
/// with its own parameters.
QString UpitGodisnjePopune(const QString& uslovRadnika);

/// The parameters UpitGodisnjePopune binds for `godina`, with
/// `opsegRadnika` those of its bound of the employees.
QVariantList ParametriGodisnjePopune(const QString& godina, const QVariantList& opsegRadnika = {});

/// A part of the employees the annual fill copies at once: a condition on
/// o.Radnik and the codes it binds.
struct DeoGodisnjePopune {
  QString uslov;
  QVariantList parametri;
};

/// How many employees of the register a part holds.
inline constexpr int kRadnikaUDeluGodisnjePopune = 2000;

/// The parts of `radnikaUDelu` employees of the register each, in the order
/// of their codes, that together take every line once (the first and the
/// last open-ended); one part for all when the register is no larger.
/// Nullopt when the register cannot be read.
std::optional<std::vector<DeoGodisnjePopune>> DeloviGodisnjePopune(Connection& konekcija, int radnikaUDelu);

/// Fills the rows of `godina` anew from the payroll runs in one transaction:
/// the year's old rows go, one row per employee paid in the year comes;
/// other years' rows and the runs stay untouched. The table is made first
/// when missing. A failure gives the cause in `greska` (nothing changed
/// then). `napredak`, when set, is told each stage (the old rows, the new
/// ones, part by part of `radnikaUDelu` employees); its Stop, read between
/// them and before the commit, undoes the fill.
KrajRada PopuniOPD23(Connection& konekcija, const QString& godina, QString& greska, Napredak* napredak = nullptr,
                     int radnikaUDelu = kRadnikaUDeluGodisnjePopune);

}  // namespace orsek
