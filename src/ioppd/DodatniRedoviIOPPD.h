#pragma once

// Rows for the people the report needs who are not paid through the payroll:
// pensioners, rent, author fees, supplementary work, half-time work on its
// own basis and board members (employees of status 5 to 10), and the extra
// row of employees whose insurance period counts at an increased rate.

#include "ioppd/PreracunajRed.h"

#include <QString>

namespace orsek {

struct UslovMesecaIOPPD;

/// What the added rows go into: the current header and the month shown.
struct KontekstDodavanja {
  KontekstReda red;      ///< the row recalculation (its header is the header that receives the rows)
  QString godina;        ///< the year box
  QString mesec;         ///< the month box
  int tekucaGodina = 0;  ///< the current run's year (crisis-tax rows only before 2020)
};

/// The basis of a recipient's row by employee status (5 pensioner 4, 6 rent
/// 65, 7 author fee 47, 8 supplementary work 2, 9 the option's basis, 10
/// board member 33); 0 for any other status.
int OsnovZaStatus(int status, int osnovIdStatus9);

/// The basis of a beneficiary-service row by mark (1 to 4 give 51 to 54); 0
/// otherwise.
int OsnovZaBeneficirani(int oznaka);

/// Adds to the header one row per employee of status 5 to 10 who has no row
/// of that basis in the month yet (under any header), with the agreed gross
/// (or the gross of the agreed net, reckoned on the recipient's own rows) for
/// the whole month, recalculated; a pensioner above the crisis-tax threshold
/// in a run before 2020 also gets the crisis-tax row. One transaction: false,
/// with nothing added and the cause on the connection, on a failure. A
/// header id of 0 (no header) is a failure too.
bool DodajPenzionereKirijuHonorare(const KontekstDodavanja& kt, const OsnoviIsplate& osnovi);

/// The beneficiary-service rows alone (see above); one transaction.
bool DodajBeneficirani(const KontekstDodavanja& kt, const OsnoviIsplate& osnovi);

/// The question whether an employee has a row of a basis in a month, under
/// any header: one row, whose count is not zero when he has. Its values are
/// the month's (`mesec`, as RedoviMesecaIOPPD gives it), then the employee
/// and the basis.
QString SqlRedaOsnovaUMesecu(const UslovMesecaIOPPD& mesec);

}  // namespace orsek
