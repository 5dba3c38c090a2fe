#pragma once

#include "foundation/ErrorReport.h"
#include "foundation/RezervnaKopija.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The backup of company databases: a consistent copy into the archive folder
// of the home folder, packed into the day's zip archive and onto the target
// the user chooses (the local disk or a removable volume), or copied there.

namespace orsek {

class Napredak;
class PitanjaKorisniku;

/// Where the backup goes besides the archive folder.
enum class OdredisteArhive {
  LokalniDisk,   ///< the home folder (only the day archive for all databases)
  PrenosniDisk,  ///< the root of a mounted removable volume
};

/// What the backup window asks for.
struct ZadatakArhive {
  QString baza;          ///< the database file to save
  bool sveBaze = false;  ///< every database file of its folder
  bool pakuj = true;     ///< zip archives; otherwise plain copies
  OdredisteArhive odrediste = OdredisteArhive::LokalniDisk;
  QString disk;  ///< the removable volume's root, for PrenosniDisk
  QDate datum = QDate::currentDate();
};

/// The day archive of a date: the archive folder's "arhiv" + dd-MM + ".zip".
QString DnevnaArhiva(const QDate& datum);

/// What a backup made.
struct IshodArhive {
  bool uspeh = false;
  QString greska;           ///< the message the user is shown
  QStringList napravljeno;  ///< the copies and archives written
  QStringList ostecene;     ///< damaged databases an all-databases backup left out
  bool prekinuto = false;   ///< stopped by the user (greska then says so)
};

/// What a backup stopped by the user tells.
inline const QString kArhiviranjePrekinuto = QStringLiteral(
    "Arhiviranje podataka je prekinuto. Nedovršena arhiva nije ostala na disku, a ranija arhiva "
    "istog imena je ostala kakva je bila.");

/// `Arhiviraj`: copies the database (or all of its folder) consistently into
/// the archive folder (base + "_Kopija.db", or each file under its own
/// name), then packs the copy (or every database of the archive folder) into
/// the day archive, which the target then gets byte for byte ("Arh_" + base
/// without blanks + ".zip", or "Arh_" + dd-MM + ".zip" for all databases on a
/// removable volume), or
/// copies it to a removable volume ("Arh_" + base + ".db"). An archive of the
/// same name is replaced only by a finished one. A failing copy or day
/// archive stops the backup with its message, except that a backup of all
/// databases leaves out a damaged one, names it in `ostecene` and goes on
/// with the others. `napredak`, when given, is
/// told each database copied and each archive packed as it starts; its Stop,
/// read then and while an archive is written, ends the backup (`prekinuto`)
/// with the archive under way left unwritten and its earlier file as it was.
IshodArhive Arhiviraj(const ZadatakArhive& zadatak, Napredak* napredak = nullptr);

/// The message after a finished backup: that it is done and every copy and
/// archive it wrote, the final archive last, and the damaged databases it
/// left out with what to do about them.
QString PorukaArhive(const IshodArhive& ishod);

/// `PrikazSQL`: the backup of server databases (their connection strings):
/// each one a dump by pg_dump (catalog + "_Kopija.dump", its owner's only),
/// started with an argument list and the password, when one was typed at
/// the login, in its own environment only, written into the archive folder
/// under a temporary name and renamed when complete; then all of them packed
/// into the day archive. The window keeps painting while pg_dump works; a
/// dump still running after `rok` is stopped and reported, naming pg_dump and
/// the database, and leaves nothing behind. `napredak`, when given, is told
/// each dump and the packing as each starts; its Stop ends pg_dump or the
/// packing under way, which leave nothing behind (`prekinuto`).
inline constexpr std::chrono::milliseconds kRokSnimanjaServera = std::chrono::hours(2);
IshodArhive ArhivirajServer(const QStringList& konekcije, const QDate& datum = QDate::currentDate(),
                            std::chrono::milliseconds rok = kRokSnimanjaServera, Napredak* napredak = nullptr);

/// The databases an office's backup saves: the working database and, when
/// the users are kept in another server database, that one too.
QStringList BazeKancelarije();

/// The backup command for the working database: the window for a database
/// file, the server's dump otherwise. The working connection is closed
/// first, so nothing writes while the copy is taken, and opened again after.
/// Empty when it opened again; otherwise the failure for the error report.
/// What the user reads on the way goes through `pitanja`, the caller's.
std::optional<GreskaPostupka> SnimiRadnuBazu(PitanjaKorisniku& pitanja);

}  // namespace orsek
