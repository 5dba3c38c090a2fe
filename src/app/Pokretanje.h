#pragma once

// Start-up of the program: named steps that bring it from nothing to the main
// window on screen with one company's payroll database open and the user
// logged in. Each step runs without a display of modal windows when its
// windows are put in through ProzoriPokretanja.

#include "database/SusediOdrzavanja.h"
#include "foundation/RadnaBaza.h"
#include "foundation/SistemskaBaza.h"
#include "loans/TabeleKredita.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;
class frmSplash;

/// What start-up hands over to. Empty members take the program's own; tests
/// put theirs in.
struct ProzoriPokretanja {
  /// Every question of start-up and of the main window it shows: the
  /// settings' question, the database chooser, the server login, a damaged
  /// file's repair, the system database at a first start, the login, what
  /// start-up tells on the way (a database that is no company's, a repair,
  /// why start-up ends) and the main window's questions. Null: the program's
  /// own answers, where the main window's notices are its OK box.
  PitanjaKorisniku* pitanja = nullptr;
  /// The employer window, opened for a new company ("Naziv firme"); default:
  /// frmFirma, modal.
  std::function<void()> podaciOFirmi;
  /// Whether the splash window is shown while the database opens.
  bool splash = true;
  /// Told, once the login is accepted, the moments it began and was accepted
  /// (steady clock), so that a measurement of start-up can take the user's
  /// time at the login away; the program itself leaves it unset.
  std::function<void(std::chrono::steady_clock::time_point od, std::chrono::steady_clock::time_point prihvacena)>
      prijavaPrihvacena;
};

/// The exit code of a start-up that ended before the main window: no
/// database chosen, the security module failed or the login was refused.
inline constexpr int kKodPrekinutogPokretanja = 1;

/// The message when start-up ends without a payroll database.
inline const QString kNemaBazeZaPokretanje = QStringLiteral(
    "Baza podataka programa Orsek nije pravilno selektovana. Program ce biti zatvoren, probajte ponovo da otvorite "
    "program i da selektujete odgovarajucu bazu podataka");

/// Makes the loan tables on a database that lacks them (the loans library's
/// table creator, which makes only the missing ones); true when they were
/// made, a failure handed to the answers given. Tests put their own in.
inline std::function<bool(Connection&, PitanjaKorisniku&)> gNapraviTabeleKredita = &NapraviTabeleKredita;

// The steps, in the order Pokreni runs them.

/// The per-workstation settings, looked at before anything is read from them:
/// a file that is there but cannot be read is named in one question, and the
/// program goes on only when the user chooses to start from new settings
/// (the file then kept beside them as "vrklokal.ini.ostecen"). False when the
/// program is to end; nothing has changed then.
bool ProveriPodesavanjaRadneStanice(PitanjaKorisniku& pitanja);

/// The initial values of the program state: the administrative buttons of
/// the company window, the options before their first load, the security
/// module's user object with the program's identity.
void PocetneVrednosti();

/// Hands the windows of the libraries below to each other: the table print of
/// the report window, the chooser of the working database, the new company of
/// the chooser, the main window shown again after a compaction, and the
/// upkeep windows asking through `pitanja`, which must outlive them, and
/// handing over to `susedi` (the main window's caption added where they
/// name none).
void PoveziProzore(PitanjaKorisniku& pitanja = PorukomPrograma(), SusediOdrzavanja susedi = {});

/// Shows the splash window modeless and lets it paint. The pointer goes empty
/// when the user clicks the window away.
QPointer<frmSplash> PrikaziSplash();

/// Creates the main window object gGlavnaForma, neither loaded nor shown.
void NapraviGlavniProzor();

/// Opens the payroll database named by the per-workstation settings
/// (OrsekBaza: PutBazePlata the data folder, ImeBazePlata the database, a
/// relative file name taken in the data folder) as gKonekcija: an embedded
/// file directly, any other name as a server database through the
/// connection prefix of the settings. No name, or a file that does not
/// open, sends the user to the chooser (OtvoriBazuPlata, asking through the
/// start-up's `pitanja`); a company file that is damaged is
/// first offered its repair, after which the repaired company opens (nothing
/// is ever written into the damaged file). A server database that does not open
/// opens the server login of the start-up's `pitanja` instead, which says which database on which server
/// failed and why and takes a password, or another database that the
/// settings then keep; never a local file in its place. False when that
/// gives no database: the message kNemaBazeZaPokretanje has then been told
/// through the start-up's `pitanja`.
/// Loads nothing of the company: that waits for the login.
bool OtvoriBazuPokretanja(const ProzoriPokretanja& prozori);

/// The report-definition file's name (Report/ImeXml, "Plata.xml" written
/// back when missing) and the shipped definitions in a data folder that has none.
void CitajDefinicijeIzvestaja();

/// The audit log's path: the executable's name with ".log" in the data
/// folder, or in the program's home folder when the data folder is empty
/// (never at the root of a file system).
QString PutanjaAuditLoga();

/// Connects the security module to the system database (asking for it at a
/// first start) and opens the audit log. False when the workstation names a
/// system database that does not open: the login cannot be trusted then.
bool PripremiBezbednost(const ProzoriPokretanja& prozori);

/// Logs the user in and writes ("Prijava", "OK") to the audit log. Any
/// failure, a cancelled or refused login or a failure of the security module,
/// writes ("Prijava", "Neispravan") and gives false. A users' file the login
/// finds damaged is told through the start-up's `pitanja` with its last
/// backup copy, and its repair offered where it keeps every user and right;
/// the login is then asked again on the repaired file.
bool Prijava(const ProzoriPokretanja& prozori);

/// After the login: the options and the company record of the open database
/// (the employer window for a new company), the main window's data with its
/// upgrades, the loan-table probe and the caption. Also makes every later
/// opening of a database through the chooser load its options and company.
void UcitajPodatke(const ProzoriPokretanja& prozori);

/// The loan-table probe: on an open database without table Kredit (a missing
/// table, told apart from any other failure by asking the catalogue), the
/// loan tables are made through gNapraviTabeleKredita, a failure handed to
/// `pitanja`. Any other failure is passed over without a word.
void ProveriTabeluKredita(Connection& konekcija, PitanjaKorisniku& pitanja);

/// The caption of the main window after start-up: "Orsek - ", the company,
/// " (", the database and ") ".
QString NaslovPosleStarta();

/// Runs the steps in order and shows the main window. False when start-up
/// ended before it (the reason already told or logged).
bool Pokreni(const ProzoriPokretanja& prozori = {});

/// Releases the program's windows, connections and recordsets, which must go
/// before the application object does. Safe to call more than once.
void OslobodiGlobalno();

/// The program from start to end: the application object with the program's
/// words for Qt's dialogs, start-up, the main window's event loop, and the
/// release of everything before the application object goes, on every path.
/// Returns the exit code: the event loop's, kKodPrekinutogPokretanja when
/// start-up ended, 2 without a display.
int Main(int& argc, char** argv, const ProzoriPokretanja& prozori = {});

}  // namespace orsek
