#pragma once

// What one screen of the main window's lines grid takes at the least: the
// number of the run's lines, for the scroll bar, and the grid's fields of the
// lines of one screen (the fields the lines model reads for a block, in the
// same order), read through sqlite3 or libpq. The query is made before the
// measuring, from the columns of the run's table.

#include "SirovoCitanje.h"
#include "app/LinijeObracunaModel.h"
#include "foundation/Connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orsek::bench {

/// More lines than a maximized window shows at once.
inline constexpr int kRedovaEkrana = 100;

/// A server database's sessions plan their statements without parallel
/// workers, whose start takes longer than the small reads measured here;
/// the program's reads, fetched a row at a time, never use them. Set for
/// the database and for the session `db` already open.
inline bool bezParalelnihRadnika(Connection& db) {
  return db.kind() != DbKind::Server ||
         (db.execute(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET "
                                    "max_parallel_workers_per_gather = 0', current_database()); END $$")) &&
          db.execute(QStringLiteral("SET max_parallel_workers_per_gather = 0")));
}

/// The number of lines of run 1, counted by the database; -1 on failure.
inline int brojLinija(SirovoCitanje& citanje) {
  if (citanje.procitaj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {1}) != 1) return -1;
  // SQLite gives the count as a whole number, the server as its text.
  const SirovoCitanje::Procitano broj = citanje.vrednost(0, 0);
  return broj.vrsta == SirovoCitanje::Procitano::Vrsta::Tekst
             ? QByteArray(broj.tekst, static_cast<qsizetype>(broj.duzina)).toInt()
             : static_cast<int>(broj.ceo);
}

/// The query of the grid's fields of the first `redova` lines of the run
/// bound as its one parameter, in employee order: the fields of the grid's
/// columns that the run's table, of the columns `kolone`, has.
inline QString upitEkranaLinija(const QStringList& kolone, int redova = kRedovaEkrana) {
  return QStringLiteral("SELECT Obracun.Radnik, ") + IzraziKolonaGrida(kolone).join(QStringLiteral(", ")) +
         QStringLiteral(
             " FROM Obracun LEFT JOIN Radnik ON Obracun.Radnik = Radnik.Radnik WHERE Obracun.Broj = ? "
             "ORDER BY Obracun.Radnik LIMIT %1")
             .arg(redova);
}

}  // namespace orsek::bench
