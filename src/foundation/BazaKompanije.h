#pragma once

// Whether a database that opened is a company's payroll database. A file that
// SQLite opens need not be one: random bytes, a cut-off file, a file of
// another program and an empty file all open without complaint, and an
// opening that took them for a company would fill them with its tables.
//
// Reading every page of an SQLite file costs as much as the file is large,
// and a company's file grows with every month of its history. So an opening
// reads every page itself only when the file may have been damaged: when a
// session that had it open ended without closing it (a crash, a power cut)
// or a write was cut off in the middle. Otherwise it checks what costs the
// same at any size, the file's header against its length and the catalogue,
// and every page is read beside the work, before the first write goes into
// the file (StrazaUpisa.h). The full check is also there before a copy of
// the file is taken and in the compaction and repair of the database.
//
// Every session that has a company file open keeps its own mark beside it
// (".sesija.XXXXXX") under an exclusive lock of the file system; the lock
// goes with the process however it ends, the mark only when the session
// ends cleanly. A mark that nobody holds was left by a session that ended
// without closing, whoever's it was and whoever else still has the file
// open: the next opening reads every page and then removes it. The mark has
// the file's own rights, so that every user who may open the file may also
// see that a session on it crashed.

#include <QString>
#include <QStringList>

namespace orsek {

class Connection;

/// The tables every company's payroll database has had from its first
/// version on. An older database may lack any other table; its opening adds
/// those (`DodajNedostajuceTabele`).
QStringList TabeleSvakeKompanije();

/// How much of an SQLite company file an opening read to check it.
enum class ProveraFajla {
  Nikakva,     ///< none: a server database, or a connection that is not open
  Ogranicena,  ///< the header against the file's length and the catalogue; every page beside the work
  Potpuna,     ///< every page (`PRAGMA quick_check`) before the opening went on
};

/// What reading every page of an SQLite file found.
struct NalazStrana {
  enum class Stanje {
    Ispravan,   ///< every page reads as SQLite wrote it
    Ostecen,    ///< the file is damaged (or is no SQLite file at all)
    Nepoznato,  ///< the read did not end (the file busy past the wait, a read error)
  };
  Stanje stanje = Stanje::Nepoznato;
  /// SQLite's own words, for the log: what the check found, or why it did
  /// not end; empty for a sound file.
  QString sqlite;
};

/// Reads every page of the SQLite file `fajl` (`PRAGMA quick_check`) on a
/// connection of its own, after rolling back a write cut off in the middle.
/// Writes nothing else. Safe on any thread.
NalazStrana ProveriStraneFajla(const QString& fajl);

/// The user's words for a damaged file: "Baza podataka je oštećena: " and the
/// file, with SQLite's words on the next line.
QString OpisOstecenja(const QString& fajl, const QString& sqlite);

/// The longest name the program gives a file it keeps beside the company
/// file `fajl` (a session's mark): a company file's name must leave room for it.
QString NajduzeImeUzBazu(const QString& fajl);

/// Checks, without writing anything into the database, that the open
/// connection is on a company's payroll database: an SQLite file passes its
/// check (every page after an unclean end of a session on it or a write cut
/// off, otherwise the header and the catalogue), and on every kind the
/// catalogue can be read and holds TabeleSvakeKompanije(). Empty text when it
/// is one; otherwise why not, in the user's words with the database's own
/// after them, also recorded as the connection's last failure. The connection
/// is left open either way. A file taken for a company is marked as open in
/// this session until the program ends (the mark lies beside the file and
/// goes when the program ends cleanly), and the reading of its pages beside
/// the work is started unless the opening read them. A file already found
/// damaged in this process is refused. `uradjena`, when given, is told which
/// check of the file was made. `tabele`, when given, are the database's
/// tables as TabeleBaze has just read them on this connection: the catalogue
/// is then not read again.
QString ProveriBazuKompanije(Connection& konekcija, ProveraFajla* uradjena = nullptr,
                             const QStringList* tabele = nullptr);

/// Reads every page of the open SQLite database (`PRAGMA quick_check`):
/// empty text when it is sound, otherwise why not in the user's words, also
/// recorded as the connection's last failure. A server database keeps its
/// own pages sound: nothing is read there and the text is empty.
QString ProveriCeoFajl(Connection& konekcija);

}  // namespace orsek
