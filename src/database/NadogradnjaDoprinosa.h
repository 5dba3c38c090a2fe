#pragma once

// Upgrades of the contribution codes and rows of an older payroll database,
// and the steps of the column upgrades that fill contribution data. Like the
// column upgrades (Nadogradnja.h) each runs as one transaction, is handed
// under its name to the caller's answers when it fails and then returns false.

#include "foundation/JednoCitanjeSeme.h"

#include <QStringList>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// Writes code 506 "Fond za zapošljavanje invalida": deletes its rows and its
/// entry in the code list, writes the entry again and one rate row (rate 1,
/// base kind "FIXNO") for the first municipality (group below 100, in the
/// order of the groups) that has an income-tax row (code 001). With no such
/// municipality and the entry already present nothing is changed.
bool NadogradiDoprinos506(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Writes code 204 "Fond rada": deletes its rows and its entry, writes the
/// entry again and a rate row (rate 0.2, base kind "BRUTO2") for every group
/// that has an income-tax row. With no such group and the entry already
/// present nothing is changed.
bool NadogradiDoprinos204(Connection& konekcija, PitanjaKorisniku& pitanja);

/// The questions whether NadogradiDoprinos506 and NadogradiDoprinos204 have
/// something to write, asked when the code has no rate row: a row when they
/// have.
Proba probaDoprinosa506();
Proba probaDoprinosa204();

/// Gives the IOPPD rows the contribution group `KontirId` of their payment
/// basis: when `IOPPD` lacks the column, adds it, fills it from `IOPPDOsnov`
/// and gives group 204 its crisis-tax rows (code 006, rate 2) from its
/// income-tax rows when it has none. Nothing happens while either table is
/// missing or the payment bases have no `KontirId` yet.
bool NadogradiKontirId(Connection& konekcija, PitanjaKorisniku& pitanja);

namespace nadogradnja {

/// Copies the rows of the first contribution group (in the order of the
/// groups) into group 170, the group of new hires: code, rate, payee account,
/// payment code and posting accounts, amount 0. Codes that group 170 already
/// has are left as they are. Runs inside the caller's transaction.
bool RedoviGrupe170(Connection& konekcija);

/// Gives the groups of sick leave up to and over 60 days and of maternity
/// leave ('150', '160', '164') every row the recapitulation from the run lines
/// writes their share to: income tax, surtax, and the employee and employer
/// contributions. Tax, surtax, the employee contributions and the employer
/// unemployment contribution take the rate, payee account, payment code and
/// posting accounts of the first municipality group's row, as the run lines
/// charge those at the general rates; the health row and the employer pension
/// and health rows, which the run lines read as the group's own rates, start
/// at 0 with the municipality's accounts. Rows a group already has are left
/// as they are. Runs inside the caller's transaction.
bool RedoviGrupaBolovanja(Connection& konekcija);

/// The question whether RedoviGrupaBolovanja has a row to write: it has a
/// row when a leave group lacks a row it would get.
Proba probaGrupaBolovanja();

/// Fills the employer rates and amounts of the run lines from the history of
/// the employer rates; writes only the columns named in `dodate` and reads the
/// others as they are. Runs inside the caller's transaction.
bool IstorijaStopaPoslodavca(Connection& konekcija, const QStringList& dodate);

/// Gives the income tax, the employee and employer contributions and the work
/// fund of every group the common payee account. Runs inside the caller's
/// transaction.
bool ZiroRacuniDoprinosa(Connection& konekcija);

}  // namespace nadogradnja
}  // namespace orsek
