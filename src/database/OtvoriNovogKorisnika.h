#pragma once

// A new company's payroll database: a copy of the blank payroll database
// under a name the user types (an embedded file), or a new server database
// prepared with the blank tables, then opened as the working database.

#include <QString>

#include <functional>
#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// The question that asks the new company database's name.
inline constexpr const char* kPitanjeNoveFirme = "Unesite naziv baze podataka nove firme";
/// What the user reads once the new company's database is made.
inline constexpr const char* kNovaFirmaOtvorena = "Baza podataka nove firme je napravljena.";

/// What the user reads when the workstation makes its companies on the
/// server and has no connection to it: nothing is made, here or there.
inline constexpr const char* kNemaVezeZaNovuFirmu =
    "Ova radna stanica pravi nove firme na serveru baze podataka, a veza sa serverom sada ne radi, pa nova firma "
    "nije napravljena (ni na serveru ni na ovom računaru) i podešavanja su ostala kakva su bila. Proverite da li "
    "server radi i da li je mreža ispravna, pa pokušajte ponovo.";

/// The verdict on a typed name for a new company database.
enum class ImeNoveBaze {
  Ispravno,      ///< usable
  Prazno,        ///< nothing but blanks
  Nedozvoljeno,  ///< a folder separator, "..", a control character, or (server) not a plain SQL name
};

/// A checked name: the verdict and, when usable, the database's own name
/// (for a file the file name, ".db" added once).
struct ProveraImenaBaze {
  ImeNoveBaze stanje = ImeNoveBaze::Prazno;
  QString ime;
};

/// Checks the name typed for a new company database, leading and trailing
/// blanks ignored. A file name may hold no '/' or '\\', no "..", no control
/// character and must not start with '.'; it gets ".db" unless it ends in it
/// already (any letter case). A server database name must be a plain SQL name.
ProveraImenaBaze ProveriImeNoveBaze(const QString& ime, bool naServeru = false);

/// How making the new database went.
struct IshodNoveBaze {
  bool uspeh = false;
  bool postoji = false;  ///< a database of that name is there already; nothing was touched
  int broj = 0;          ///< the system's or the database's error number
  QString opis;          ///< its description
};

/// Copies the blank database `izvor` to the new file `cilj`, whole or not at
/// all: the copy is written under a temporary name beside the target and
/// then linked to the target's name, which never replaces an existing file.
IshodNoveBaze KopirajPraznuBazu(const QString& izvor, const QString& cilj);

/// Makes the empty server database `ime` on the server of `server` and
/// prepares its tables with `pripremi`; a database that could not be prepared
/// is dropped again. An existing database is never touched.
IshodNoveBaze NapraviBazuNaServeru(Connection& server, const QString& ime,
                                   const std::function<bool(Connection&)>& pripremi);

/// What the new-company operation hands over to its neighbours. Empty hooks
/// take the defaults noted; the windows fill them
/// (database/prozori/OtvaranjeNovogKorisnika.h), tests put their own in.
struct SusediNovogKorisnika {
  /// Opens the working database named by gImeBaze; the windows' opening
  /// (OtvaranjeNovogKorisnika.h) gives it.
  std::function<bool()> otvoriBazu;
  /// The blank payroll database file, and its making when missing.
  /// Defaults: PutanjaPrazneBaze, NapraviPlataBlanko with the operation's answers.
  std::function<QString()> putanjaPrazneBaze;
  std::function<bool()> napraviPlataBlanko;
  /// Prepares an empty server database with the blank tables. Default:
  /// NapraviPraznuBazu with the operation's answers.
  std::function<bool(Connection&)> napraviPraznuBazu;
};

/// Whether a new company's database is made on the server: the working
/// database is a server's, or, with none open, the workstation's connection
/// prefix (OrsekBaza/KonekcijaOrsek) names a server.
bool NoveFirmeNaServeru();

/// The folder new company databases go to: the data folder gPutBaze, or the
/// home folder when that is empty (as the database chooser lists it).
QString FolderNovihBaza();

/// Makes the payroll database of a new company without opening it: asks
/// for its name, asks again while the name is not usable or a database of
/// that name exists, makes the database (a copy of the blank payroll
/// database for an embedded working database, an empty prepared server
/// database when working on a server or on a server's workstation
/// (`NoveFirmeNaServeru`), which without a connection to its server says so
/// and makes nothing) and says so, asking and telling
/// through `pitanja`. The path of its file (or its server database's name);
/// nullopt when none was made: a cancelled input box or an empty answer ends
/// without a word, a failure is told with its error and changes nothing. The
/// database chooser opens it as its choice, the menu's new company as the
/// working database (`OtvoriNovogKorisnika`).
std::optional<QString> NapraviNovogKorisnika(PitanjaKorisniku& pitanja, const SusediNovogKorisnika& susedi = {});

}  // namespace orsek
