#pragma once

#include "database/TabeleBaze.h"
#include "foundation/PitanjaKorisniku.h"

#include "foundation/ConnectionString.h"

#include <QString>
#include <QStringList>

#include <vector>

// The loan register's tables: the creditors, the loans and their instalments.

namespace orsek {

class Connection;

/// Table Kreditor, the creditors (also a code table), key Kreditor.
QString SqlTabeleKreditor(DbKind kind);

/// Table Kredit, one row per loan, numbered by the database. A loan's
/// employee and creditor must exist (KreditRadnik, KreditKreditor): their
/// deletion is refused while loans name them, and a changed code is carried
/// into the loans.
QString SqlTabeleKredit(DbKind kind);

/// Table Rate, the instalments, key (Kredit, Rata). Deleting a loan deletes
/// its instalments (RateKredit).
QString SqlTabeleRate(DbKind kind);

/// The first creditor of a new register ("001", "KREDITOR BR. 1") when the
/// table has no row of that code. False on a database failure.
bool UpisiPrvogKreditora(Connection& konekcija);

/// The indexes of Kredit on its creditor and its employee, made when missing.
bool NapraviIndekseKredita(Connection& konekcija);

/// The three loan tables, in the order they are made, with their starting
/// rows and indexes: what the blank company database registers.
std::vector<TabelaBaze> TabeleKredita();

/// Makes those of the loan tables that the database lacks, in one
/// transaction; tables that exist keep their rows. True when nothing was
/// missing or all was made; false on a failure, reported through `pitanja`,
/// with nothing made.
bool NapraviTabeleKredita(Connection& konekcija, PitanjaKorisniku& pitanja);

}  // namespace orsek
