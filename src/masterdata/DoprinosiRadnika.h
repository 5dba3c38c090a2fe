#pragma once

// One employee's contributions by month: the lines of a pay-out year with
// the employee's and the employer's rates and amounts, their totals, the
// employer amounts recomputed from the stored rates, and the payroll-wide
// correction of the employer rates from a month on.

#include "foundation/Money.h"

#include <QString>

#include <array>
#include <optional>

namespace orsek {

class Connection;
class Recordset;

/// The fields of the columns 1 to 13 that have a footer total.
const std::array<const char*, 13>& PoljaZbiraDoprinosa();

/// The statement of the lines of an employee (the second value) in the runs
/// paid out in a year (the first).
QString SqlDoprinosaRadnika();

/// Opens the lines of employee `radnik` in the runs paid out in `godina`.
/// False on failure (the reason on the connection).
bool OtvoriDoprinoseRadnika(Connection& konekcija, Recordset& rs, const QString& radnik, const QString& godina);

/// The totals of the thirteen columns over every row; nulls are passed over.
std::array<Money, 13> SaberiKoloneDoprinosa(const Recordset& rs);

/// "Prezime Ime" of an employee; "???" when no employee has the code.
QString ImeRadnika(Connection& konekcija, const QString& radnik);

/// The employer amounts of lines from their gross and their stored rates,
/// each rounded to the cent, half to even.
struct IznosiPoslodavca {
  Money pio, zdravstvo, nezaposleni;
};
IznosiPoslodavca IzracunajIznosePoslodavca(Money bruto, Money pio, Money zdravstvo, Money nezaposleni);

/// Recomputes the employer amounts of the employee's lines of the pay-out
/// year from their stored rates, in one transaction. False on failure (nothing changed).
bool IzracunajDoprinosePoslodavca(Connection& konekcija, const QString& radnik, const QString& godina);

/// A rate as typed: "8,5" and "8.5" alike; nullopt for anything else.
std::optional<Money> CitajStopu(const QString& tekst);

/// The payroll-wide correction, in one transaction: the employer rates of
/// every line of status 1 in the runs of accrual year `godina` from month
/// `odMeseca` on become the given ones; lines without employer contributions
/// (status 0 or 2, or no gross) in every run get 0; then every line's
/// employer amounts are recomputed from its rates. A one-digit month counts
/// as its two-digit form. False on failure (nothing changed).
bool KorekcijaStopaPoslodavca(Connection& konekcija, const QString& godina, const QString& odMeseca, Money pio,
                              Money zdravstvo, Money nezaposleni);

}  // namespace orsek
