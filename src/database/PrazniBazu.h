#pragma once

#include "database/SusediOdrzavanja.h"
#include "foundation/PitanjaKorisniku.h"

#include <QString>

// A new business year's database starts as a copy of the previous year's.
// Emptying it removes the earlier years' documents of the business programs
// that share the year database and sets their document counters back to
// zero; the payroll tables and every table not named keep their rows.

namespace orsek {

class Connection;

/// Empties a copied year database for the year, in one transaction on an open
/// connection. The stock group (Stanje, RobnoStavke, Robno) and the counter
/// group (VRSTEPROMENA, Autoincrement, Brojac, Autoinc) stop the emptying at
/// a failing statement, and nothing of it remains; a copy that has none of a
/// group's tables (a database of the payroll program alone) passes that group
/// by. Every other statement may fail, for instance on a table the copy
/// lacks, without undoing the rest: on the server each runs under its own
/// savepoint. Rows are deleted by year where a statement names a date, the
/// year always a bound value. `samoDokumenti` runs only the documents group
/// (VAT books, orders, offers), as the sibling TALMERA program asks. False
/// with the reason on the connection when a stopping group failed.
bool IsprazniKopijuGodine(Connection& baza, int godina, bool samoDokumenti = false);

/// Opens the copied database of the year (a file path, or the connection
/// string of a server database) and empties it (IsprazniKopijuGodine). A
/// database that does not open is only logged; a stopping group is
/// reported, unless the failure is the user's own condition (a full disk)
/// and `razlogKorisnika` is given: it then gets the cause. Failures go to
/// `pitanja`, the caller's answers. True when emptied.
bool IsprazniGodinu(const QString& baza, const QString& godina, QString* razlogKorisnika, PitanjaKorisniku& pitanja);

/// Makes the emptied database of the year the working database, as
/// PrazniBazu does after the emptying; a failure goes to `pitanja`, the
/// main window's caption to `susedi`. The compaction's safety copy of the
/// file is removed once the compaction succeeded. True.
bool PostaviNovuGodinu(const QString& baza, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                       const SusediOdrzavanja& susedi = {});

/// `PrazniBazu`: empties the copied database of the year (a file path, or the
/// connection string of a server database) and makes it the working
/// database: gImeBaze, gRadnaGodina, gKonekcijaString and the company label
/// are set, the per-workstation keys "ImeBaze", "Knj", "Godina" and
/// "Konekcija" are written, the main window's caption follows (`susedi`), and the file is
/// compacted (no window is closed for it) and opened as the working connection. A database that does
/// not open is only logged; a stopping group is reported and leaves the
/// settings and the working database as they were; failures go to
/// `pitanja`. True when emptied.
bool PrazniBazu(const QString& baza, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                const SusediOdrzavanja& susedi = {});

}  // namespace orsek
