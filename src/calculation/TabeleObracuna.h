#pragma once

#include "foundation/ConnectionString.h"

#include <QString>

// The tables of the payroll database that the calculation reads: the
// employees, the contribution rates and codes and the income-tax scale (the
// IOPPD payment bases it also reads belong to the IOPPD library). Each
// function gives the one CREATE TABLE statement of its table for a database
// kind, key included; the blank company database is built from them. Amounts and rates are four-decimal numerics, read
// through Money.

namespace orsek {

/// Table Radnik, the employees: key Radnik (the four-digit code), text columns
/// with the widths the employee editor allows, and the column defaults that
/// later upgrades of older databases would otherwise add.
QString SqlTabeleRadnik(DbKind kind);

/// Table Doprinosi, the contribution rates in percent, payment accounts and
/// accumulated amounts, key (Opstina, Doprinos).
QString SqlTabeleDoprinosi(DbKind kind);

/// Table DoprinosiSifre, the contribution codes with their names, key Doprinos.
QString SqlTabeleDoprinosiSifre(DbKind kind);

/// Table PorezGodisnji, the income-tax scale: tax-free part, bracket limits
/// and three rates. No key: the program keeps one row.
QString SqlTabelePorezGodisnji(DbKind kind);

/// Table Obracun0, the payroll-run headers, key Broj.
QString SqlTabeleObracun0(DbKind kind);
/// Table Obracun, the run lines, one per run and employee, key (Broj, Radnik).
/// Every number defaults to 0, so that a line made with only its key can be
/// calculated.
QString SqlTabeleObracun(DbKind kind);
/// Table IzvodiObracuna, what was made from a run's lines and is kept apart
/// from them (the run's IOPPD rows, its payment orders), with a digest of
/// the lines as they stood then and how the orders were made; key (Broj,
/// Izvod).
QString SqlTabeleIzvodiObracuna(DbKind kind);

}  // namespace orsek
