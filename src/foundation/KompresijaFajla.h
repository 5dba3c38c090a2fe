#pragma once

#include "foundation/PopravkaFajla.h"

#include <QString>

namespace orsek {

class Napredak;

/// The outcome of compacting an embedded database file.
struct IshodKompresije {
  bool uspeh = false;
  QString greska;             ///< why it failed (empty on success)
  QString rezervnaKopija;     ///< the ".bak" copy made before anything changed
  bool bilaOstecena = false;  ///< the integrity check found damage before the repair
  bool zauzeta = false;       ///< refused because another connection held the file or wrote to it meanwhile
  bool prekinuta = false;     ///< stopped by the user before anything changed (greska says so)
  IshodPopravke popravka;     ///< a damaged file's repair (when bilaOstecena)
};

/// What a compaction stopped by the user tells.
inline const QString kKompresijaPrekinuta = QStringLiteral(
    "Kompresija baze podataka je prekinuta. Baza je ostala kakva je bila i pored nje nije ostala nikakva kopija.");

/// The message of a compaction refused because the file is in use elsewhere.
inline const QString kBazaZauzetaZaKompresiju = QStringLiteral(
    "Baza podataka je otvorena na drugoj radnoj stanici ili u drugom programu i upravo se koristi. Kompresija "
    "nije izvršena, baza je ostala kakva je bila; zatvorite program na drugim radnim stanicama pa pokušajte ponovo.");

/// Compacts and repairs an SQLite database file in place: an integrity check,
/// a ".bak" copy of a consistent state, a clean copy written with
/// VACUUM INTO a temporary file beside it and checked, and then that copy
/// written back over the original's pages by SQLite itself, under an
/// exclusive lock and as one transaction. The file keeps its identity and its
/// mode, so other connections to it stay valid. When another connection is
/// inside a transaction on the file (beyond a short wait), or has written to
/// it since the copy was taken, nothing is written and the compaction is
/// refused (kBazaZauzetaZaKompresiju, `zauzeta` set). The copies made here
/// are their owner's alone. With `popraviOstecen`, a damaged file is repaired
/// instead (PopraviOstecenFajl: what reads goes into a new file, the damaged
/// one is kept beside it). On any failure the original file is left as it
/// was, no copy of it remains, and the reason is returned. The steps are told
/// to `napredak`, which may stop the work until the copy is written over the
/// original (or, on a damaged file, until the repaired file takes its name):
/// it then ends as a failure with `prekinuta` set, the file as it was.
IshodKompresije KompresujSqliteFajl(const QString& putanja, bool popraviOstecen = false, Napredak* napredak = nullptr);

}  // namespace orsek
