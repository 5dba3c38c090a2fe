#pragma once

// Whether a database that opened is a company's payroll database. A file that
// SQLite opens need not be one: random bytes, a cut-off file, a file of
// another program and an empty file all open without complaint, and an
// opening that took them for a company would fill them with its tables.
//
// Reading every page of an SQLite file costs as much as the file is large,
// and a company's file grows with every month of its history; so an opening
// reads every page only when the file may have been damaged: when a session
// that had it open ended without closing it (a crash, a power cut) or a write
// was cut off in the middle. Otherwise it checks what costs the same at any
// size: the file's header against its length and the catalogue. The full
// check is also there before a copy of the file is taken and in the
// compaction and repair of the database.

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
  Ogranicena,  ///< the header against the file's length and the catalogue
  Potpuna,     ///< every page (`PRAGMA quick_check`)
};

/// Checks, without writing anything into the database, that the open
/// connection is on a company's payroll database: an SQLite file passes its
/// check (every page after an unclean end of a session on it or a write cut
/// off, otherwise the header and the catalogue), and on every kind the
/// catalogue can be read and holds TabeleSvakeKompanije(). Empty text when it
/// is one; otherwise why not, in the user's words with the database's own
/// after them, also recorded as the connection's last failure. The connection
/// is left open either way. A file taken for a company is marked as open in
/// this session until the program ends; the mark lies beside the file
/// (".sesija") and goes with the last session that closes cleanly. `uradjena`,
/// when given, is told which check of the file was made.
QString ProveriBazuKompanije(Connection& konekcija, ProveraFajla* uradjena = nullptr);

/// Reads every page of the open SQLite database (`PRAGMA quick_check`):
/// empty text when it is sound, otherwise why not in the user's words, also
/// recorded as the connection's last failure. A server database keeps its
/// own pages sound: nothing is read there and the text is empty.
QString ProveriCeoFajl(Connection& konekcija);

}  // namespace orsek
