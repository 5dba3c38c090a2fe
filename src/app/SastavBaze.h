#pragma once

// Which library's tables make up a company's payroll database.

namespace orsek {

/// Registers with the blank payroll database the tables of the libraries
/// above the database library: the IOPPD payment bases, the statutory forms'
/// OPD1, Rekgod and UZ, the annual cards and the payment orders. Call it
/// before the first blank database is made or a company database opened;
/// a second call changes nothing.
void RegistrujTabeleKompanije();

}  // namespace orsek
