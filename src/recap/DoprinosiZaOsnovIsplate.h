#pragma once

#include <QString>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// The contribution group of an IOPPD payment basis: "200" plus the basis
/// ("204" for pensioners, "297" for basis 97).
QString GrupaOsnovaIsplate(int osnov);

/// Gives the payment basis `osnov` its own group of contribution rows in
/// Doprinosi: the municipality's rows of income tax (001), the employee and
/// employer contributions (101-103, 201-203), net pay (999) and surtax (507),
/// for basis 9 also 401 and 502, copied under the group code with the
/// basis's own rates × 100 and zero amounts, and records the group code on
/// the basis (IOPPDOsnov.KontirId). Codes the group already holds keep their
/// rows and rates. Basis 1, whose rows are the municipality's own, and a
/// basis IOPPDOsnov does not hold change nothing.
///
/// One transaction: false, with the failure handed to `pitanja`, when a
/// statement fails and then nothing has changed.
bool DoprinosiZaOsnovIsplate(Connection& konekcija, int osnov, PitanjaKorisniku& pitanja);

/// The same rows inside the caller's transaction, for a write that reports
/// its own failure: false, with the cause on the connection, when a statement
/// fails.
bool RedoviOsnovaIsplate(Connection& konekcija, int osnov);

}  // namespace orsek
