#pragma once

// Bringing an older payroll database up to the current schema. There is no
// schema version: a column or a row that is present is the sign that its
// upgrade has been made. Each upgrade probes every column and row it adds and
// adds only what is missing, runs as one transaction, and fills only what it
// added, so running it on a current database changes nothing. A failed
// upgrade leaves the database as it was, is handed under its own name to the
// caller's answers (`pitanja`) and returns false.
//
// An upgrade whose table is missing (a database that never had run headers,
// run lines or IOPPD rows) skips that table.

#include "foundation/JednoCitanjeSeme.h"

#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// Adds the run lines' gross allowances `BrutoTopliObrok`, `BrutoRegres` and
/// `UpravniOdbor` (amounts, 0 in the lines present).
bool NadogradiObracunTopliObrok(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Adds the status code `Status` (default 1, set to 1 in the rows present) to
/// the employees and to the run lines; with the run lines' column it also
/// gives contribution group 170 a copy of the first group's rows.
bool NadogradiStatus(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Adds the employer rates and amounts of the run lines (`Pio_posl`,
/// `Pio_posl_izn`, `Zdravstvo_posl`, `Zdravstvo_posl_izn`, `Nezaposleni_posl`,
/// `Nezaposleni_posl_izn`) and fills them in the lines present from the
/// history of the employer rates.
bool NadogradiDoprinosePoslodavca(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Adds the run headers' period `Od`, `Do` (first and last day of the run's
/// month) and pay-out month and year `UMesecu`, `UGodini` (copies of `Mesec`
/// and `Godina`), and the employees' last day `DatumDo` (left empty).
bool NadogradiPeriodObracuna(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Adds the run lines' travel costs and meal days (`PutniTroskoviDana`,
/// `PutniTroskoviCena`, `TopliObrokDani`, `BrutoPutniTroskovi`,
/// `NetoPutniTroskovi`; 0 in the lines present).
bool NadogradiPutneTroskove(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Adds the run headers' `BrutoOsnov` and `ZaglavljeID` and the run lines'
/// work fund `FondRada`, `FondRada_izn` (0 in the rows present); on the
/// embedded kinds the contribution rows of codes 001, 101 to 103 and 201 to
/// 204 then get their common payee account.
bool NadogradiFondRada(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Adds the run lines' telephone allowance `BrutoTelefon`, `Telefon` (0).
bool NadogradiTelefon(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Adds the run lines' Sunday work `SatiRadNedeljom`, `DodatakRadNedeljom` and
/// the difference to the minimum wage `RazlikaDoMinimalca` (0).
bool NadogradiRadNedeljom(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Makes the run lines' Sunday-work hours `SatiRadNedeljom` hold a fraction
/// of an hour, as the other hours columns do: on the server a whole-number
/// column becomes an amount column, its values kept. SQLite keeps a fraction
/// in a column declared whole, so an embedded database is left as it is.
bool NadogradiSateRadaNedeljom(Connection& konekcija, PitanjaKorisniku& pitanja);

/// The server's question NadogradiSateRadaNedeljom asks: the type of the
/// run lines' Sunday-work hours (whole numbers are "integer", "smallint" or
/// "bigint").
Proba probaSatiRadaNedeljom();

namespace nadogradnja {
/// Whether the run lines' Sunday-work hours on the server are whole numbers
/// (NadogradiSateRadaNedeljom then makes them amounts); false on SQLite,
/// nullopt on a failure.
std::optional<bool> SatiRadaNedeljomSuCeli(Connection& konekcija);
}  // namespace nadogradnja

/// Adds the run headers' pay-out date `DatumIsplate` (a copy of `Datum`) and
/// the run lines' union fee `Sindikat` (0).
bool NadogradiDatumIsplate(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Adds the run lines' days of the month they were made for, `ZaposlenOd`
/// and `ZaposlenDo` (dates, left empty in the lines present, which their
/// month's report then dates as before).
bool NadogradiPeriodLinije(Connection& konekcija, PitanjaKorisniku& pitanja);

}  // namespace orsek
