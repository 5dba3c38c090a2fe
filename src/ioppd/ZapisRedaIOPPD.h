#pragma once

// An IOPPD row between the database and the row recalculation: read from a
// record of the window's rows, recalculated, written back; and the rules
// that the row grid applies when the user edits rows.

#include "calculation/NovoZaglavlje.h"
#include "ioppd/PreracunajRed.h"
#include "ioppd/RedIOPPD.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

namespace orsek {

class Connection;
class RecordView;
class Recordset;

/// The row as the recalculation works on it.
RedIOPPD RedIzZapisa(const RecordView& zapis);

/// Adds the row to IOPPD (every column the row holds but the empty group
/// code). False on a database failure, with the cause on the connection.
bool DodajRedIOPPD(Connection& konekcija, const RedIOPPD& red);

/// Writes the row's amounts (gross, tax, contributions, surtax, crisis tax,
/// net) into its IOPPD row, found by header, employee and basis.
bool UpisiIznoseRedaIOPPD(Connection& konekcija, const RedIOPPD& red);

/// Recalculates the IOPPD row at `pozicija` of the window's rows from its
/// gross (`netoUnet`: the user typed the net) and writes it and the
/// employee's crisis-tax and basis-97 rows in one transaction. False, with
/// nothing changed, on a failure.
bool PreracunajZapis(const KontekstReda& kt, const OsnoviIsplate& osnovi, Recordset& redovi, int pozicija);

/// Whether a cell of the row grid may be edited: only while "Dozvoli izmene"
/// is ticked, and a row from the payroll run (izvor "obracun") only in its
/// period unless the option allows every column.
bool IzmenaCelijeDozvoljena(bool izmeneDozvoljene, bool opcijaDozvoliIzmene, const QString& izvor,
                            const QString& polje);

/// Whether a typed year and month name a month the report can be made for:
/// four digits and "01" to "12".
bool IspravanMesecIOPPD(const QString& godina, const QString& mesec);

/// The employee code the user typed in the row grid: a number becomes four
/// digits with leading zeros ("12" gives "0012"); nullopt for any other text.
std::optional<QString> SifraRadnika(const QString& uneto);

}  // namespace orsek
