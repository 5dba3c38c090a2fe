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
//
// The read gives way to the user's work without making the user's own
// write wait for it: between pieces of pages it pauses while the program's
// other threads keep the processor busy and no write waits for its verdict;
// once a write waits it reads on without a pause. A write that waits shows
// how many of the file's pages have been read, with a Stop: the Stop ends
// the wait without the write, the file as it was, and the read goes on.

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

/// What the guard decided of a write.
enum class OdlukaUpisa {
  Dozvoljen,  ///< the write may go in
  Ostecen,    ///< refused: the file was found damaged
  Prekinut,   ///< the user stopped the wait for the read's verdict: nothing written
};

/// Whether a write may go into `fajl` now: waits for a read of its pages
/// under way, showing the windows' bar of the pages read of pages in all
/// with a Stop meanwhile (and keeping them painted); Ostecen when the file
/// was found damaged, Prekinut when the user stopped the wait. Dozvoljen for
/// a file without a guard. Every write into a company file is let in by this
/// function, or by the guard's question inside a statement, which decides
/// the same way without the bar.
OdlukaUpisa UpisDozvoljen(const QString& fajl);

/// How the preparing of a statement through PripremiPosleProvere ended.
enum class IshodPripreme {
  Pripremljena,  ///< prepared (and run, when `pripremi` runs it)
  Neuspela,      ///< failed: the query's error says why
  Prekinuta,     ///< the user stopped the wait for the read of the pages: nothing ran
};

/// Runs `pripremi`, the preparing (or preparing and running) of one
/// statement on a connection of the file `fajl` names (asked only while a
/// read of pages runs), so that a write in it that would
/// wait for the read of the pages waits outside the preparing: on the
/// program's main thread the guard refuses it at once while the read runs,
/// the wait is made as UpisDozvoljen makes it (the bar with its Stop,
/// windows painted), and the statement is prepared again unless the wait was
/// stopped. Elsewhere, and for a file without a guard, `pripremi` runs once
/// as it is.
IshodPripreme PripremiPosleProvere(const std::function<QString()>& fajl, const std::function<bool()>& pripremi);

/// The user's words for a write whose wait for the read of the pages he
/// stopped: a stopped command's sentence.
QString PorukaPrekinutogUpisa();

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
    /// After the first piece of pages read (its pause taken); a write that
    /// waits does not let it go, so that a test sees the wait's bar and
    /// presses its Stop.
    PosleDelaStrana,
  };
  /// The pauses the read made to give way to the user's work.
  struct Pauze {
    int pauza = 0;               ///< pauses made
    int granicaDokUpisCeka = 0;  ///< ends of pieces of pages reached while a write waited
    int pauzaDokUpisCeka = 0;    ///< pauses made while a write waited (none, ever)
  };
  explicit ZadrzavanjeProvere(Mesto mesto = Mesto::PrviKorak);
  ~ZadrzavanjeProvere();
  ZadrzavanjeProvere(const ZadrzavanjeProvere&) = delete;
  ZadrzavanjeProvere& operator=(const ZadrzavanjeProvere&) = delete;
  /// Lets the held read go on (to its next place, when it has one).
  void pusti();
  /// Waits until a read is held.
  void sacekajZadrzanu();
  /// From now on the read takes the program as busy with the user's work
  /// at every end of a piece of pages, as a program whose windows read all
  /// along would be.
  void smatrajProgramZauzetim();
  /// The pauses made since this hold began.
  Pauze pauze() const;
};

/// The user's words for a write that the guard refused on `fajl`: the file
/// is damaged, nothing was written, and what to do: the repair (its menu
/// command) or the last backup copy, named with its date.
QString RazlogOdbijenogUpisa(const QString& fajl);

/// What the read of `fajl`'s pages found damaged, in SQLite's words, for the
/// error log; empty when nothing is known.
QString NalazOstecenja(const QString& fajl);

}  // namespace orsek
