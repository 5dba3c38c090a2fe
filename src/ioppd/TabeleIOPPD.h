#pragma once

#include "foundation/ConnectionString.h"

#include <QString>

// The IOPPD tables that come with every company database.

namespace orsek {

class Connection;

/// Table IOPDobr, the report headers: one per report, numbered by the
/// database (ZaglavljeID), with the month before the year, the company's
/// data, the run it was filled from (Broj) and the disabled-persons levy.
QString SqlTabeleIOPDobr(DbKind kind);

/// Table IOPPD, the report rows: one per header, employee and payment basis
/// (PK_IOPPD). Deleting a header deletes its rows (FK_IOPPD_IOPDobr); a row's
/// basis must exist in IOPPDOsnov (FK_IOPPD_IOPPDOsnov). Amounts have two
/// decimals; PorezObr and KontirId are the columns later layouts added.
QString SqlTabeleIOPPD(DbKind kind);

/// Table IOPPDOsnov, the IOPPD payment bases with their rates as fractions
/// (0.15 = 15 %), key PK_IOPDOsnov on OsnovID, with the group code KontirId
/// and the flag Skaliran (the basis counts towards the progressive tax).
QString SqlTabeleIOPPDOsnov(DbKind kind);

/// Adds the default payment bases of a new company (1, 2, 6, 7 and 8) that
/// IOPPDOsnov lacks; bases that exist are left as they are. The rates are
/// those in force, the ones the blank database's contribution rates hold.
/// False on a database failure, with the error on the connection.
bool UpisiPodrazumevaneOsnove(Connection& konekcija);

}  // namespace orsek
