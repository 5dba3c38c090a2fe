#pragma once

// Every page of a company file is read before the first write goes into it,
// without the opening waiting for that read.
//
// Reading every page costs as much as the file is large, and a company's
// file grows with every month of its history; a file damaged while nobody
// had it open (a disk or USB fault, a bad copy) passes the checks that cost
// the same at any size. So a clean opening starts reading every page on a
// connection of its own, on a thread of its own, and goes on with its work.
// Every write into the file is let in by one function, UpisDozvoljen: it
// waits until the read is over and refuses the write when the file was found
// damaged. Every connection of this process on that file carries a guard
// that SQLite asks before it prepares a statement, and a statement that
// would write asks that function; a transaction that takes the file's write
// lock at its begin asks it before the begin. Nothing is written into a
// damaged file, and the opening costs what it cost before.
//
// A "damaged" verdict holds for the file until the file is replaced (the
// repair and a restore put another file under its name): nothing this
// program does clears it. A file found damaged that changed all the same
// (another program wrote it, or another file took its number) is read again
// before the next write.
//
// The read takes no lock for its length, so that another workstation saves
// while it runs: the pages are read as they lie on the disk. Pages that do
// not read as sound that way are read again under the shared lock, as any
// reader reads them, before the file is called damaged: another workstation's
// large write puts pages into the file before it commits, and may still be
// rolled back. The file's change count, taken under a short shared lock
// before and after the read, tells whether another workstation committed in
// between; then the pages are first read again without the lock.

#include "foundation/BazaKompanije.h"

#include <QString>

#include <functional>
#include <optional>

class QSqlDatabase;

namespace orsek {

/// Puts the guard on an open SQLite connection on `fajl`. Until a check of
/// the file is started it lets everything through; a connection that is no
/// SQLite connection, or a file that cannot be found, gets none.
void PostaviStrazuUpisa(const QSqlDatabase& db, const QString& fajl);

/// Starts reading every page of `fajl` beside the work, once per file in
/// this process; writes into it wait for the result from now on. Nothing
/// happens when the file's pages have been read already, or are being read.
void ProveriStraneUPozadini(const QString& fajl);

/// Records what the caller found reading every page of `fajl` itself (the
/// opening after an unclean end), so that nothing is read again and a
/// damaged file takes no writes.
void ZapamtiNalazStrana(const QString& fajl, const NalazStrana& nalaz);

/// What reading every page of `fajl` found in this process, waiting for a
/// read under way when `sacekaj` is set; nullopt when no read has been made
/// (or, without waiting, none has ended).
std::optional<NalazStrana> NalazStranaFajla(const QString& fajl, bool sacekaj);

/// Whether a write may go into `fajl` now: waits for a read of its pages
/// under way, showing the busy bar of the windows meanwhile (and keeping
/// them painted), and is false when the file was found damaged. True for a
/// file without a guard. Every write into a company file is let in by this
/// function, or by the guard's question inside a statement, which decides
/// the same way without the busy bar.
bool UpisDozvoljen(const QString& fajl);

/// Runs `pripremi`, the preparing (or preparing and running) of one
/// statement on a connection of the file `fajl` names (asked only while a
/// read of pages runs), so that a write in it that would
/// wait for the read of the pages waits outside the preparing: on the
/// program's main thread the guard refuses it at once while the read runs,
/// the wait is made as UpisDozvoljen makes it (busy bar, windows painted),
/// and the statement is prepared again. Elsewhere, and for a file without a
/// guard, `pripremi` runs once as it is. Its result.
bool PripremiPosleProvere(const std::function<QString()>& fajl, const std::function<bool()>& pripremi);

/// Whether a read of `fajl`'s pages is under way now.
bool ProveraStranaTraje(const QString& fajl);

/// For tests: while one lives, a read of pages started in this process stops
/// at the places its kind names until pusti() is called or a write waits
/// for its verdict, so that a test shows what happens during the read
/// without depending on how long it takes.
class ZadrzavanjeProvere {
 public:
  enum class Mesto {
    /// The read's first step.
    PrviKorak,
    /// Twice: before the pages are read without a lock (the count of
    /// commits taken), and right after, before anything else is asked of
    /// the file.
    OkoCitanjaBezZakljucavanja,
  };
  explicit ZadrzavanjeProvere(Mesto mesto = Mesto::PrviKorak);
  ~ZadrzavanjeProvere();
  ZadrzavanjeProvere(const ZadrzavanjeProvere&) = delete;
  ZadrzavanjeProvere& operator=(const ZadrzavanjeProvere&) = delete;
  /// Lets the held read go on (to its next place, when it has one).
  void pusti();
  /// Waits until a read is held.
  void sacekajZadrzanu();
};

/// The user's words for a write that the guard refused on `fajl`: the file
/// is damaged, nothing was written, and what to do: the repair (its menu
/// command) or the last backup copy, named with its date.
QString RazlogOdbijenogUpisa(const QString& fajl);

/// What the read of `fajl`'s pages found damaged, in SQLite's words, for the
/// error log; empty when nothing is known.
QString NalazOstecenja(const QString& fajl);

}  // namespace orsek
