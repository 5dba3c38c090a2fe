#pragma once

#include "foundation/ConnectionString.h"
#include "foundation/JednoCitanjeSeme.h"

#include <QString>
#include <QStringList>

#include <vector>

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

/// Gives table IOPPD and its headers IOPDobr the index of their run (Broj),
/// IX_IOPPD_Broj and IX_IOPDobr_Broj, by which a run's rows are found among
/// the months of the years before, and IOPPD the index of its rows' month
/// (IX_IOPPD_Mjesec): made with a new table, added to an older one that has
/// the columns, left alone where it is. False on a database failure.
bool NapraviIndeksIOPPD(Connection& konekcija);
/// The questions NapraviIndeksIOPPD asks of a database that has its indexes,
/// and the tables whose columns it reads.
std::vector<Proba> ProbeIndeksaIOPPD(DbKind kind);
QStringList TabeleIndeksaIOPPD();

/// Table IOPPDOsnov, the IOPPD payment bases with their rates as fractions
/// (0.15 = 15 %), key PK_IOPDOsnov on OsnovID, with the group code KontirId
/// and the flag Skaliran (the basis counts towards the progressive tax).
QString SqlTabeleIOPPDOsnov(DbKind kind);

/// The first municipality code of the contribution rows (above "000",
/// below "100"), the group of the ordinary pay bases; "003" when there is none.
QString PrvaOpstinaDoprinosa(Connection& konekcija);

/// Adds the default payment bases of a new company that IOPPDOsnov lacks:
/// 1, 2, 6, 7 and 8, and the bases the fill from a run writes besides them
/// (11 travel costs, 42 new hires, 82 crisis tax) and 97 of the progressive
/// tax, at the rates in force. The ordinary pay bases 1, 6, 7 and 8 are in
/// the first municipality's group, 42 in "170", 97 in "297"; the pay bases
/// below 39 are scaled. Bases that exist are left as they are. False on a
/// database failure, with the error on the connection.
bool UpisiPodrazumevaneOsnove(Connection& konekcija);

/// Adds the basis of new hires (42), which the fill gives a new hire's line
/// by itself, as UpisiPodrazumevaneOsnove does, when IOPPDOsnov lacks it.
bool UpisiOsnovNovozaposlenih(Connection& konekcija);

}  // namespace orsek
