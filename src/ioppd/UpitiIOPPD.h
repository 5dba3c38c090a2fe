#pragma once

// SQL pieces the IOPPD operations share, and the reads and writes the IOPPD
// window asks for by name.

#include "foundation/Connection.h"
#include "foundation/Money.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orsek {

class Recordset;
struct RedIOPPD;
struct Stope;

/// The condition "the row's basis is scaled" (counts towards the progressive
/// tax), for the kind's yes/no column.
inline QString skaliraniOsnov(const Connection& k) {
  return k.kind() == DbKind::Server ? QStringLiteral("OsnovID IN (SELECT OsnovID FROM IOPPDOsnov WHERE Skaliran)")
                                    : QStringLiteral("OsnovID IN (SELECT OsnovID FROM IOPPDOsnov WHERE Skaliran <> 0)");
}

/// The end of a run's period, Obracun0.Do, as a column name of the kind ("do"
/// is a key word of PostgreSQL).
inline QString kolonaDo(const Connection& k) {
  return k.kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
}

/// The run's gross beside the gross its IOPPD rows carry, by which the
/// window decides whether the form is filled again.
struct PoredjenjeSaObracunom {
  bool imaBruto = false;   ///< the run's lines have a gross
  Money obracun;           ///< the run's gross
  bool zakljucen = false;  ///< the run is closed
  Money ioppd;             ///< the gross of the run's rows, the bases without a gross of their own left out
  bool uspeh = true;       ///< false when the rows' gross could not be read
};

/// Reads the comparison for the run `broj`; without a gross of the run the
/// rest is not read.
PoredjenjeSaObracunom ProcitajPoredjenjeSaObracunom(Connection& konekcija, int broj);

/// Sets the net of a row to 0 (the bases that carry no net of their own).
/// False with the cause on the connection.
bool PonistiNetoReda(Connection& konekcija, const RedIOPPD& red);

/// Adds a header of the year and month with the company's data (Broj -2,
/// received today) in one transaction and returns its ZaglavljeID; nullopt
/// with the cause on the connection ("Nema podataka o firmi." without a
/// company row), nothing added.
std::optional<int> NovoZaglavljeIOPPD(Connection& konekcija, const QString& godina, const QString& mesec);

/// Writes the basis-97 rows of the header again from nothing: its 97 rows
/// deleted, then PreracunajOsnovId97 for the run `brojObracuna` with the
/// other rows' tax cancelled. One transaction; false with nothing changed.
bool ObnoviOsnovId97(Connection& konekcija, const Stope& stope, int zaglavljeId, int brojObracuna);

/// Opens the payment bases with the columns `polja`, by code, for editing.
/// False with the cause on the connection.
bool OtvoriOsnoveZaIzmenu(Connection& konekcija, const QStringList& polja, Recordset& osnovi);

/// Marks the bases that count towards the progressive tax from 2022 on
/// (codes below 39, 41 and 81) as scaled. False with the cause on the
/// connection.
bool OznaciSkaliraneOsnove(Connection& konekcija);

}  // namespace orsek
