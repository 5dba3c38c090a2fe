#pragma once

// Program-wide state of the running program: the working and the system
// database, the data folder, the current user and computer. Start-up and the
// database choice set these; everything else reads them.

#include "foundation/Connection.h"
#include "foundation/Recordset.h"

#include <QString>

#include <memory>

namespace orsek {

/// The kind of the working database (1 embedded file, 2 ODBC, 3 server).
inline int gTipKonekcije = 1;
/// The working connection, kept from start-up to exit.
inline std::unique_ptr<Connection> gKonekcija;
/// The connection string of the working connection.
inline QString gKonekcijaString;
/// The working database's name: the file path, the catalog or the data source.
inline QString gImeBaze;
/// The data folder: company databases, the shared settings file, report definitions.
inline QString gPutBaze;

/// The system database (companies, business years, settings table) and its
/// connection string; opened on demand by OtvoriSistemskuBazu.
inline std::unique_ptr<Connection> gSysKonekcija;
inline QString gSysKonekcijaString;

/// True while the shared settings are held in the system database's table Ini.
inline bool gIniUBazi = false;
/// The in-memory copy of table Ini, loaded on first use.
inline std::unique_ptr<Recordset> gRsIni;
/// The current company's own settings configuration ("vrk" is the shared one).
inline QString gFirmaKonfiguracija = QStringLiteral("vrk");
/// Renames the posting-accounts section "KONTA" to "KontaNova"; off in this program.
inline bool gKontaNova = false;

/// The font of the last window handled by the font store.
inline QString gFontIme;
inline int gFontVelicina = 0;
inline int gFontBold = 0;

/// This computer's name and the user's login name ("x" and "_" when unknown).
inline QString gImeRacunara;
inline QString gWindowsKorisnik;
/// Network mode: the error log lives in the data folder. Nothing turns it on.
inline bool gMreza = false;

/// Who to tell about an error: the support line of the error report.
inline QString gPodrska = QStringLiteral("podršku programa Orsek");

/// The business year, four characters, blank until a year is chosen.
inline QString gRadnaGodina;

}  // namespace orsek
