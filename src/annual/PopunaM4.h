#pragma once

// Building the year's rows of the annual pension-insurance form M4: from the
// monthly IOPPD reports and the run lines of the year, or, for the years
// before 2011, from the OPD3 year totals.

#include "foundation/Money.h"
#include "foundation/Napredak.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// The service of one M4 row inside its year.
struct StazM4 {
  int meseci = 12;
  int dana = 0;
  bool operator==(const StazM4&) const = default;
};

/// Months and days of the insured period from `od` to `doDana` (both counted)
/// in calendar months and left-over days; never above 12 months, never
/// negative days. An end before the start gives 0 months and 0 days.
StazM4 StazM4IzPerioda(const QDate& od, const QDate& doDana);

/// One stretch of insured time, both days counted.
struct PeriodM4 {
  QDate od;
  QDate doDana;
};

/// Months and days of insured time over stretches that may leave gaps
/// between them (an employee who left and was hired again): stretches that
/// overlap or follow one another day by day make one; each is counted as
/// StazM4IzPerioda counts it and the counts are added, more than 30 days
/// making a month. A gap counts nothing; never above 12 months. One stretch
/// counts as StazM4IzPerioda of its two days; none counts 0 months, 0 days.
StazM4 StazM4IzPerioda(std::vector<PeriodM4> periodi);

/// The older count of the OPD3 forms: the days of the period (both ends
/// counted) make the months at 30.5 days a month, rounded half to even, and
/// the days modulo 30 less one; more than 16 such days take a month back. A
/// full year is 12 months.
StazM4 StazM4PoDanima(const QDate& od, const QDate& doDana);

/// The hours-fund correction factor of an employee from the count of his run
/// lines of the year and the sum of their coefficients (line fund over run
/// fund): their average, or 0 when they balance (every line a full fund).
Money FaktorKorekcijeStaza(int linija, const Money& zbirKoeficijenata);

/// The service corrected by a factor above 0: for more than one month the
/// months become months × factor rounded half to even, the part cut off or
/// added goes to the days at 30 a month (carrying a month over 30), and the
/// corrected days are taken when they are more than 1. Insured time never
/// exceeds the calendar: a factor above 1 (more hours than the run's fund)
/// leaves the service of the period as it is.
StazM4 KorigujStaz(StazM4 staz, const Money& faktor);

/// Whether a typed year is four digits.
bool IspravnaGodinaM4(const QString& godina);

/// The outcome of a fill.
struct IshodPopuneM4 {
  bool uspeh = false;
  int redova = 0;  ///< the rows of the year written
  int greska = 0;  ///< the error number of a failure
  QString opis;    ///< what failed
  /// The user's sentence when the cause lies outside the program (another
  /// workstation filled the year first, the server, the disk), taken at the
  /// failure: the rollback that follows runs statements of its own.
  QString spoljni;
  bool prekinuta = false;  ///< stopped by the user: nothing changed
};

/// The name of the fill's work in the sentence that tells it was stopped.
inline const QString kPopunjavanjeM4 = QStringLiteral("Popunjavanje obrasca M4");

/// Makes table M4 when it is missing and gives an older one the columns of
/// the hours-fund correction (KorekcijaStaza, MeseciUk, DanaUk). False with
/// the reason on the connection.
bool PripremiTabeluM4(Connection& konekcija);

/// Fills the M4 rows of `godina` (four digits) from the year's IOPPD rows, in
/// one transaction: first the stale personal numbers of the year's rows of an
/// employee with more than one of them are set to the employee's JMBG, the
/// doubled blanks of the year's names are made single and the employees'
/// names trimmed (each correction written to the log); then the year's rows
/// are replaced by one row per personal number among the rows with a pension
/// contribution (basis 48 left out), with the code and name of its latest
/// report, its period taken inside the year (a start before the year counts
/// from 1 January, an end after it stops on 31 December), its service
/// corrected by the employee's hours funds (the empty lines of runs after
/// his leaving left out), and the bases 6, 7 and 8 apart as compensations.
/// A period that still starts after it ends fails the fill with the codes of
/// its employees. On failure nothing is changed and the outcome says what
/// failed.
/// `napredak`, when set, is told each stage (reading, writing); its Stop,
/// read between them and before the commit, undoes the fill (`prekinuta`).
IshodPopuneM4 PopuniM4(Connection& konekcija, const QString& godina, Napredak* napredak = nullptr);

/// Fills the M4 rows of `godina` from the OPD3 year totals (table OPD23), in
/// one transaction: one row per employee of the year with the older day
/// count, no compensations and no correction. On failure nothing is changed.
IshodPopuneM4 PopuniM4IzOPD3(Connection& konekcija, const QString& godina, Napredak* napredak = nullptr);

}  // namespace orsek
