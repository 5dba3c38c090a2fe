#pragma once

#include "foundation/ConnectionString.h"
#include "foundation/Money.h"

#include <QString>

namespace orsek {

class Connection;
class PitanjaKorisniku;
class Recordset;

/// Table Virman, the company's current payment orders, one row per order
/// with the key ID that the database numbers. Every column but ID may be
/// empty; Valuta defaults to "EUR".
QString SqlTabeleVirman(DbKind kind);

/// Whether table Virman is of the older layout, which lacks the value date
/// DatValuta (and with it the currency Valuta and the payer's second line
/// vfirma1). False when the table is missing or cannot be read.
bool TrebaPromenaStruktureVirmana(Connection& konekcija);
/// The same from the orders read by OtvoriVirmane, whose columns are the
/// table's: no further look at the database.
bool TrebaPromenaStruktureVirmana(const Recordset& virmani);

/// Whether `valuta` can be the default currency of the orders: three
/// letters (EUR, USD ...). Empty text (no default) is accepted too.
bool OznakaValuteIspravna(const QString& valuta);

/// Brings an older table Virman to the current layout in one transaction:
/// adds the value date DatValuta, the currency Valuta with the default
/// `valuta` (upper case; none when empty) and the payer's second line
/// vfirma1, whichever of them the table lacks; every row stays as it was.
/// A second call changes nothing. False, with everything rolled back and the
/// failure handed to `pitanja`, when a step fails or `valuta` is not three
/// letters.
bool PromenaStruktureVirmana(Connection& konekcija, const QString& valuta, PitanjaKorisniku& pitanja);

/// Opens the orders by ID for editing. False with the cause on the
/// connection.
bool OtvoriVirmane(Connection& konekcija, Recordset& virmani);

/// The orders marked for printing: how many, and their amounts' sum.
struct ObelezeniVirmani {
  int broj = 0;
  Money zbir;
};

/// Counts the marked orders; none when the table cannot be read.
ObelezeniVirmani ProcitajObelezeneVirmane(Connection& konekcija);

}  // namespace orsek
