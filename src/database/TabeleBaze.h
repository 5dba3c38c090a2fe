#pragma once

#include "calculation/TabeleObracuna.h"

#include "foundation/ConnectionString.h"

#include <QString>

#include <vector>

// The tables of a company's payroll database that no other module defines:
// the run header and lines, the code tables, the business periods and the
// coefficient groups of the OZ form. Each function gives the one CREATE TABLE
// statement of its table for a database kind, key included.

namespace orsek {

class Connection;

/// Table Banke, the banks, key Banka.
QString SqlTabeleBanke(DbKind kind);

/// Table Opstine, the municipalities, key Opstina.
QString SqlTabeleOpstine(DbKind kind);

/// Table RadnaMesta, the workplaces with the coefficient koef_zak that groups
/// them on the OZ form, key RadnoMesto.
QString SqlTabeleRadnaMesta(DbKind kind);

/// Table Kvalifikacije, the qualifications, key Kvalifikacija.
QString SqlTabeleKvalifikacije(DbKind kind);

/// Table Koef, the coefficient groups of the OZ form (no key: the user keeps
/// the rows, the OZ fill writes brrad and izn).
QString SqlTabeleKoef(DbKind kind);

/// One table of the blank payroll database: its name, its statement and,
/// when a new table starts with rows, the function that adds those of them
/// that are missing (false on a database failure, the error on the
/// connection).
struct TabelaBaze {
  QString ime;
  QString (*sql)(DbKind);
  bool (*seme)(Connection&) = nullptr;
};

/// Adds tables of the libraries above this one to the blank payroll
/// database, made after this library's own tables and in the order given.
/// A table registered before under the same name keeps its place and takes
/// the new definition, so registering twice changes nothing.
void RegistrujTabeleBaze(std::vector<TabelaBaze> tabele);

/// The tables of the blank payroll database, in the order they are made:
/// this library's own, then the registered ones.
std::vector<TabelaBaze> TabelePrazneBaze();

}  // namespace orsek
