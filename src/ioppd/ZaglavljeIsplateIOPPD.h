#pragma once

// The header of the IOPPD report a run's payment goes under, and the locks
// and checks a fill needs before it writes into it.

#include "ioppd/BlokoviRedova.h"
#include "ioppd/PopuniIOPPD.h"

namespace orsek {
class Connection;
}

namespace orsek::popuna {

/// The header of the run's payment, found or made; -1 on a failure.
///
/// Every run of a month is a payment of its own (November's pay on the
/// 10th, a bonus or a correction for November on the 20th), and each
/// payment is reported under a header of its own: the header made from the
/// run; else the month's first header when it holds no other run's rows (a
/// header made by hand, or the month's only payment); else a new header
/// made from the run and the company. So a later payment never changes the
/// rows of an earlier one, and each payment's tax and contributions stand
/// in the report once. The rows an earlier fill of the run left in any
/// header of the month are replaced; rows of other runs and rows typed in
/// stay.
int zaglavlje(Connection& k, const ObracunIOPPD& o);

/// False, with the cause on the connection, when rows of the header that
/// another run (or the user) wrote already hold an employee under a basis the
/// run's rows take: the month's report has one row per employee and basis, so
/// the run cannot go into it. The message names the month, the runs and the
/// employees. `imaDrugih` tells whether the header holds any such rows.
bool kljuceviSlobodni(Connection& k, const ObracunIOPPD& o, int zaglavljeId, const BlokoviRedova& redovi,
                      bool& imaDrugih);

/// Makes the fills of one month wait for each other on the server, where two
/// workstations would otherwise both find no header and both make one. The
/// run's header row is locked first, as closing and deleting a run lock it,
/// so that a fill inside a close and one from the report window never wait
/// for each other crosswise. SQLite needs nothing here: the fill's
/// transaction holds the file's write lock from its start.
bool zakljucajMesec(Connection& k, const ObracunIOPPD& o);

}  // namespace orsek::popuna
