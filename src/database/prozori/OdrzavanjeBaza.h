#pragma once

// The upkeep windows of this library joined to the places that open them:
// the administration buttons of the company and year chooser, the server
// login of the working database's opening, the backup command, and the
// master-record window of a new client.

#include "database/SusediOdrzavanja.h"
#include "foundation/PitanjaKorisniku.h"

namespace orsek {

/// Puts this library's questions into the program's own answers: the payroll
/// database chooser (IzborBazePlata) and the server login
/// (frmSQLServersLogin), each telling what it meets to the answers that asked.
void UgradiProzoreBaza();

/// Sets the chooser's button hooks, gProzoriRadneBaze's backup windows and
/// the questions of UgradiProzoreBaza: what they ask and tell goes to `pitanja`, which must outlive
/// them (the program's message box by default), save that the backup
/// windows ask the answers of the command that starts them. They hand over to
/// `susedi`, where the master-record window of a new client is this
/// library's own when it names none and the windows repaint before long
/// work when no progress is named. Start-up calls it once, with the main
/// window's caption.
void PoveziOdrzavanjeBaza(PitanjaKorisniku& pitanja = PorukomPrograma(), SusediOdrzavanja susedi = {});

}  // namespace orsek
