#pragma once

#include "foundation/ConnectionString.h"
#include "foundation/JednoCitanjeSeme.h"

#include <QString>

// The tables of the statutory forms that come with every company database.

namespace orsek {

class Connection;

/// Table OPD1, the monthly OPD1 return: one row per pay-out year Godina and
/// month Mesec, kept unique.
QString SqlTabeleOPD1(DbKind kind);

/// Table OPDN1, the monthly OPD1-N return of the new hires, in the layout of
/// OPD1.
QString SqlTabeleOPDN1(DbKind kind);

/// Table Rekgod, the UZ form's history: the run figures of each accrual year
/// godina and month mesec.
QString SqlTabeleRekgod(DbKind kind);

/// Gives Rekgod its key RekgodPK, one history row per month and run date
/// (godina, mesec, datum), when it has no index yet: on a new table and on
/// the table of an older database. A table holding two rows of one month and
/// date is left as it is. False on a database failure.
bool NapraviKljucRekgod(Connection& konekcija);
/// The question NapraviKljucRekgod asks of a database that has the key.
Proba ProbaKljucaRekgod(DbKind kind);

/// Table UZ, the single row of the UZ form: each figure of the current run
/// (AOP1 ...) beside the previous month's (AOP1p ...).
QString SqlTabeleUZ(DbKind kind);

/// Table OPD23, the year totals of the annual forms OPD2 and OPD3: one row
/// per pay-out year Godina and employee Radnik.
QString SqlTabeleOPD23(DbKind kind);

}  // namespace orsek
