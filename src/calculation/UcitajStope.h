#pragma once

#include "calculation/Stope.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;
struct TekuciObracun;

/// The message of a rate load that did not complete.
inline const QString kStopeNisuUcitane = QStringLiteral("Stope poreza i doprinosa nisu pravilno ucitane");

/// The year whose rates a command for run `obracun` works by: the run's
/// accrual year, or today's for a database without runs.
QString GodinaStopa(const TekuciObracun& obracun);

/// The rate set of the year of run `obracun` (GodinaStopa), made from the
/// payroll database and the options alone: the employee and employer
/// contribution rates, the work fund and the surtax of the municipality rows
/// of Doprinosi (code 002 of older databases becomes 507; 13 % when there is
/// no surtax row), the health rates of the special groups 150, 160 and 164 (0
/// when missing) and the tax scale from the first row of PorezGodisnji
/// (yearly amounts divided by 12 before 2022). When the run falls in the time
/// of the 2022 or the October 2024 change and the database still holds the
/// older values, it offers the change through `pitanja` and, once made, loads
/// again; each change is offered at most once per load, and
/// `promenilaBazu`, when given, tells whether a change was made (the rates of
/// every year then differ from those made before). A run without a month
/// judges the October 2024 change by today's month. Ends by computing the
/// general net/gross factors, with the gross limits at the tax-free part and
/// the two bracket limits.
///
/// A declined October 2024 change completes the load with the rates as
/// loaded. On any failure (a database error, a missing value, a run year or
/// month that is no number, a declined or failed 2022 change) it tells the
/// user kStopeNisuUcitane through `pitanja` and returns a set whose
/// `nepotpune` is true and whose rates are all 0: no line is calculated by
/// it.
///
/// `procitani`, when given, are the rows just read (ProcitajRedoveStopa): the
/// load makes the set from them instead of reading them again, and reads
/// anew only after a change it made.
struct RedoviStopa;
Stope UcitajStope(const TekuciObracun& obracun, const Podesavanja& podesavanja, Connection& konekcija,
                  PitanjaKorisniku& pitanja, bool* promenilaBazu = nullptr, const RedoviStopa* procitani = nullptr);

/// The stored rows UcitajStope makes a set from, each value as the database
/// gives it: the rates of Doprinosi it reads and the first row of
/// PorezGodisnji (none when the table is empty).
struct RedoviStopa {
  std::vector<QVariantList> doprinosi;
  std::optional<QVariantList> skala;
};

/// Reads the rows a rate set is made from; nullopt when they cannot be read.
std::optional<RedoviStopa> ProcitajRedoveStopa(Connection& konekcija);

/// The rows as one text. Equal stamps mean that a load for the same run and
/// options would make the same set again.
QString OtisakRedova(const RedoviStopa& redovi);

/// The stamp of the rows stored now (OtisakRedova of ProcitajRedoveStopa);
/// nullopt when they cannot be read.
std::optional<QString> OtisakStopa(Connection& konekcija);

/// Reads the employer rates (codes 201, 202 and 203) of one municipality or
/// special group of Doprinosi into `stope`; a code without a row leaves its
/// rate as it was, an empty rate reads as 0. False on a database failure, with
/// the errors on the connection and `stope` as it was.
bool StopePoslodavcaZaOpstinu(Connection& konekcija, const QString& pOpstina, StopePoslodavca& stope);

}  // namespace orsek
