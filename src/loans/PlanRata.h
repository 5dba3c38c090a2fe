#pragma once

// The instalment plan of a loan: the amount of one instalment, the forming
// of the instalments a loan lacks, and the remaining debt with the paid-off
// mark that follow the payments. Works on the loan register's lists, without
// a window.

#include "foundation/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace orsek {

class Connection;
class Recordset;

/// One instalment: the loan's amount over the number of instalments, to two
/// decimals with a half going to the even neighbour (1000 over 3 gives
/// 333.33). nullopt when the number is not above 0.
std::optional<Money> RataKredita(Money iznos, int brojRata);

/// A date read from a database value (a date, a date and time, or their ISO
/// text); invalid for anything else.
QDate DatumIzVrednosti(const QVariant& vrednost);

/// How the instalment grid shows an instalment's month: with its year
/// ("11.2024"). Instalment `rata` of a plan falls `rata` - 1 months after the
/// month of the loan's date `datumKredita`; a stored month that is not that
/// one (changed by hand), or a loan without a date, shows as stored.
QString MesecRateSaGodinom(const QDate& datumKredita, int rata, const QString& mesec);

/// Opens the instalments of a loan, in instalment order, writable to table
/// Rate, with the columns Kredit, Rata, Mesec, Iznos, Uplata, DatumUplate, Placeno. False on a database failure.
bool OtvoriRate(Recordset& rate, Connection& konekcija, int kredit);

/// On the current loan of `kredit` (a list with the loan's columns of
/// table Kredit, writable to it) and its instalments `rate` (OtvoriRate):
/// when the loan's BrojRata differs from the number of instalments, adds the
/// missing ones after the last one, each of the loan's Rata and in the month
/// after the one before (the first one in the month of the loan's Datum),
/// none removed when there are more; then, when instalments were added or
/// `rateIzmenjene` is set, sets Ostatak to Iznos less the payments and
/// Zatvoren by whether anything remains, and clears `rateIzmenjene`. Nothing
/// is done on a loan being edited or added. Everything is one transaction:
/// false on a failure (the connection's errors say why), with nothing of the
/// call in the database and `rate` read anew.
bool FormirajRate(Recordset& kredit, Recordset& rate, bool& rateIzmenjene);

}  // namespace orsek
