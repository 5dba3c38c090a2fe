#pragma once

// Starting the companion programs (the document program, the update download
// program, the updater) and the check for a new version. Companion programs
// are separate executables named by settings; they are started directly with
// an argument list, never through a shell, and only from an absolute path to
// an existing executable.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QProcess;

namespace orsek {

class PitanjaKorisniku;

/// Closes all windows and ends the program, after the user agreed to install
/// a new version. The main window may set it; when empty, all windows are
/// closed (ZatvoriForme) and the application's event loop is told to quit.
inline std::function<void()> gZavrsiProgram;

/// The exit code that GetChechForUpdate returns when the updater is still
/// running after the wait (the code the system gives a live process).
inline constexpr int kUpdaterJosRadi = 259;

/// The folder that holds the companion programs: the per-workstation setting
/// Programi/Folder, or the folder of the running executable when it is empty.
QString FolderPratecihPrograma();

/// A configured program path made absolute: an absolute value is kept (made
/// clean), a bare name or relative path is taken inside FolderPratecihPrograma().
/// Empty text for an empty value.
QString PutanjaPratecegPrograma(const QString& podesavanje);

/// The message text for a start failure code below 32; empty for codes that
/// have no text of their own.
QString PorukaPokretanja(int kod);

/// Opens a program or a document. An executable file is started as a separate
/// process with `parametri` as its arguments (each one passed as it stands,
/// no shell) and `folder` as its working folder; any other existing file is
/// opened with the desktop's default application. A failure shows the message
/// of its code with the critical icon, titled "Poruka o grešci": a relative
/// path or a missing folder is code 3, a missing file code 2, an executable
/// that cannot start code 11, a document without an application code 31.
/// An argument that is a connection string carrying a password is passed
/// without the password. Returns true when the program or document was opened.
/// What the user reads goes through `pitanja`, the caller's (as for every
/// command below).
bool PokreniProgram(const QString& fajl, const QString& folder, const QStringList& parametri,
                    PitanjaKorisniku& pitanja);

/// Mails a PDF file through the document program (settings Opsti/VrkPro.Net,
/// or Opsti/VrkFisk when the working database has a table Fiskalizacija):
/// starts it with "/FAJLNAMAIL" and "/" followed by `tekst`. Says that the
/// component is not installed when the setting is empty or "0" or names no
/// executable (an empty setting is written back as "0").
void PokreniFiskal(const QString& tekst, PitanjaKorisniku& pitanja);

/// Whether the document program that sends the IOPPD form (the setting
/// `Opsti` / `VrkPro.Net`, its default written back when empty) is set up and
/// can be started here, as PosaljiIOPPD decides before it starts it.
bool PosiljalacDokumenataInstaliran();

/// Sends the IOPPD report through the document program (Opsti/VrkPro.Net):
/// starts it with "/IOPPD" followed by `parametri`. An empty setting becomes
/// the document program "Vrk" in the companion folder and is written back;
/// "0" or a path that names no executable is reported as not installed.
void PosaljiIOPPD(const QStringList& parametri, PitanjaKorisniku& pitanja);

/// Makes an employment contract through the document program; the same as
/// PosaljiIOPPD with the switch "/JPR".
void PosaljiJPR(const QStringList& parametri, PitanjaKorisniku& pitanja);

/// Runs the update download program "vrkupdatesec" of the companion folder;
/// when it is not there, asks whether to open its download address (setting
/// Opsti/AdresaPreuzimanja) in the web browser, and says so when the browser
/// cannot be opened.
void AzurirajProgram(PitanjaKorisniku& pitanja);

/// The command "Preuzmi novu verziju programa ...": locates the updater
/// (setting Klijent of section program title & "wyUpdate_", by default
/// "wyUpdate" in the companion folder, written back when it exists) and runs
/// the check, or says that the updater is not installed.
void PreuzmiNovuVerziju(PitanjaKorisniku& pitanja);

/// The updater's wait when none is given: two minutes.
inline constexpr int kCekanjeUpdatera = 120000;

/// Runs the updater at `putanja` in check mode ("/quickcheck", "/justcheck",
/// "/noerr"), waits at most `cekanjeMs` while the windows are repainted, and
/// acts on its exit code: 0 tells that there is no new version, 1 puts the
/// failure into the status line, 2 asks (unless `tiho`) whether to update now
/// and on Yes starts the updater without arguments and ends the program.
/// Returns the exit code (a crash counts as 1), kUpdaterJosRadi when the
/// updater still runs after the wait (it is left running), or 0 when it could
/// not be started (after saying so).
int GetChechForUpdate(const QString& putanja, bool tiho, int cekanjeMs, PitanjaKorisniku& pitanja);

/// Waits for the process to end or for `cekanjeMs` to pass, repainting
/// windows and running timers meanwhile; the user's input is held back so
/// that no command can start while the wait lasts. True when it has ended.
bool SacekajKrajProcesa(QProcess& proces, int cekanjeMs);

/// The wait of Cekaj in milliseconds: a value above 30 seconds becomes 30,
/// also in the caller's variable; a negative or invalid value waits nothing.
int TrajanjeCekanja(float& sekunde);

/// Pauses for the given seconds (at most 30, see TrajanjeCekanja) while the
/// windows keep being repainted and timers run; the user's clicks and keys
/// wait until the pause is over.
void Cekaj(float& sekunde);

/// Always the empty text (a hook of the maker's other programs).
QString PrazanTekst(const QVariant& vrednost);
/// Does nothing (a hook of the maker's other programs).
void PraznaObradaKnjiga(const QString& tekst);
/// Does nothing (a hook of the maker's other programs).
void PraznaObradaKorisnika(const QVariant& vrednost);

}  // namespace orsek
