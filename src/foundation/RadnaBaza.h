#pragma once

#include "foundation/ConnectionString.h"
#include "foundation/KompresijaFajla.h"
#include "foundation/PrijavaNaServer.h"

#include <QString>

#include <functional>
#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// The windows that the working-database operations hand over to. Their
/// owners register them at start-up; an operation whose window is not
/// registered says so instead of doing half the work.
struct ProzoriRadneBaze {
  /// The backup window for an embedded database, and the server's
  /// administration hand-off; what they ask and tell goes to the answers of
  /// the command that started them.
  std::function<void(PitanjaKorisniku& pitanja)> arhiviranje;
  std::function<void(PitanjaKorisniku& pitanja)> arhiviranjeServera;
  /// Loads and shows the main window again after a compaction.
  std::function<void()> prikaziGlavniProzor;
  /// Before a year's database is opened for work: an opening of it cut off
  /// is finished or undone. Empty when it may be opened, else the user's
  /// sentence why not.
  std::function<QString(const QString& baza)> dovrsiOtvaranjeGodine;
};
inline ProzoriRadneBaze gProzoriRadneBaze;

/// The executable's name in upper case ("ORSEK" for this program, "TALMERA" for
/// its sibling), which JeIzvrsniFajl compares; empty means the running program's.
inline QString gImeIzvrsnogFajla;

/// The server name that the login window last used.
inline QString gImeSQLServera;

/// The prefix of a connection string for an embedded database file.
inline const QString kPrefiksUgradjene = QStringLiteral("Provider=SQLite;");

/// Whether a database name is an embedded database file (".db").
bool JeUgradjenaBaza(const QString& imeBaze);

/// Assembles the working connection string from a settings prefix and the
/// database name (and the server name for a server prefix without a catalog).
/// A server prefix without a catalog and an empty name gives the prefix unchanged.
QString SastaviKonekciju(const QString& prefiks, const QString& imeBaze, const QString& imeServera);

/// The kind word of the settings ("JET" embedded, "ODBC", "SQL" server) for
/// a connection string, and the kind number for such a word (1 for any other).
QString TipKonekcijeIzStringa(const QString& konekcija);
int TipKonekcijeIzReci(const QString& rec);

/// Opens the working database named by the settings (or chosen by the user
/// when none is named or `izbor` is set) into gKonekcija, setting gImeBaze,
/// gKonekcijaString and gTipKonekcije. On a damaged embedded file it offers one
/// repair and one more try. `restart` is set when the program must be started
/// again. True when the connection is open. What the user reads or answers
/// on the way (a database to choose again, why one did not open, the repair)
/// goes through `pitanja`, the caller's.
bool OpenDatabaseVRK(bool izbor, bool& restart, PitanjaKorisniku& pitanja);

/// Compacts and repairs the working database: an embedded file gets a ".bak"
/// copy, an integrity check and a clean copy swapped in, or, when damaged, the
/// repair of what reads into a new file (KompresujSqliteFajl); a server
/// database is vacuumed and analysed, and the server's administration program
/// (shared settings Opsti/SqlServis) is started for it where one is
/// configured. The windows are closed before; the company is opened again
/// after, also when the compaction was refused, and the main window shown.
/// An empty name means gImeBaze and is written back. True when the database
/// was compacted and opened again. What the compaction did goes into
/// `ishod` when given, for the caller to tell; without it, a failure or a
/// repair is told through `pitanja` in plain words, as is a database that
/// does not open again.
bool KompresijaBaze(QString& imeBaze, IshodKompresije* ishod, PitanjaKorisniku& pitanja);

/// The statement that creates table Period (the business period: Godina as
/// its key, DatumOd, DatumDo, PocetakGodine, RokZaPorez, PdvDatumDo).
QString SqlTabelePeriod(DbKind kind);

/// Makes sure table Period holds one row for the working year gRadnaGodina,
/// creating the table or adding its missing columns without losing a row.
/// False (and a log entry) on failure.
bool ProveraPeriodaDatum();

/// The backup command: hands over to the backup window of the kind, which
/// asks and tells through `pitanja`; without one, tells through `pitanja`
/// that backup is not available here.
void SnimanjePodataka(PitanjaKorisniku& pitanja);

/// Called after every successful open; does nothing.
void PraznaObradaBaze();

}  // namespace orsek
