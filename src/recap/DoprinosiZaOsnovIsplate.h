#pragma once

#include <QString>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// The contribution group of an IOPPD payment basis: "200" plus the basis
/// ("204" for pensioners, "297" for basis 97).
QString GrupaOsnovaIsplate(int osnov);

/// Gives the payment basis `osnov` its own group of contribution rows in
/// Doprinosi: a copy under the group code of every row of the municipality's
/// group (SifraUGrupiOsnova), with zero amounts; income tax (001), the
/// employee and employer contributions (101-103, 201-203) and net pay (999)
/// take the basis's own rates × 100, every other code (the work fund 204,
/// the surtax 507, ...) the municipality's rate. It records the group code on
/// the basis (IOPPDOsnov.KontirId). Codes the group already holds keep their
/// rows and rates, so a call on a group that lacks a code adds just that
/// code. Basis 1, whose rows are the municipality's own, and a basis
/// IOPPDOsnov does not hold change nothing.
///
/// One transaction: false, with the failure handed to `pitanja`, when a
/// statement fails and then nothing has changed.
bool DoprinosiZaOsnovIsplate(Connection& konekcija, int osnov, PitanjaKorisniku& pitanja);

/// Whether a code of the municipality's rows has a row in the group of basis
/// `osnov`: every code but the disabled persons' levy (506), one per report,
/// and the codes of contracted work (401, 502), which basis 9 alone pays.
bool SifraUGrupiOsnova(const QString& doprinos, int osnov);

/// The SQL condition that the Doprinosi row aliased `red` is the
/// municipality's row a program's own group copies for the code `sifra` (an
/// SQL expression): the first municipality that holds the code.
QString RedKojiGrupaKopiraSql(const QString& red, const QString& sifra);

/// The SQL value of the column `kolona` (the payee account ziro_rac, the
/// payment code VOP) of the Doprinosi row aliased `red`: in a program's own
/// group (a code from "100" up: sick leave and maternity, new hires, a
/// payment basis's group) left empty, the municipality's value it copies, so that what the
/// user entered on the municipality also serves the groups the program made
/// before it was entered.
QString KolonaGrupeSql(const QString& red, const QString& kolona);

/// The same rows inside the caller's transaction, for a write that reports
/// its own failure: false, with the cause on the connection, when a statement
/// fails.
bool RedoviOsnovaIsplate(Connection& konekcija, int osnov);

}  // namespace orsek
