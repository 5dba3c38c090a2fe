/*
 * Asks SQLite for the write lock and turns a refusal into one of two sentences for the user. The
 * file's own permission is looked at first, then a trial transaction is begun and rolled back, and
 * its error is sorted into held by another program or read-only. Any other failure gives an empty
 * result.
 */
#include "foundation/RazlogBezUpisa.h"

#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/SqliteGreska.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace orsek {
namespace {

QString samoZaCitanje(const QString& ime) {
  return QStringLiteral(
             "Baza podataka %1 je samo za čitanje, pa se obračuni ne mogu ni otvoriti ni menjati: "
             "dozvolite upis u taj fajl pa pritisnite F5.")
      .arg(ime);
}

QString zauzeta(const QString& ime) {
  return QStringLiteral(
             "Bazu podataka %1 upravo menja drugi program, pa se obračuni ne mogu otvoriti: sačekajte da "
             "završi (ili ga zatvorite) pa pritisnite F5.")
      .arg(ime);
}

}  // namespace

QString RazlogBezUpisa(Connection& konekcija) {
  if (konekcija.kind() != DbKind::Embedded || !konekcija.isOpen()) return {};
  const QFileInfo fajl(ConnectionString(konekcija.connectionString()).dataSource());
  const QString ime = QDir::toNativeSeparators(fajl.absoluteFilePath());
  // A file its owner marked read-only is left so, whoever runs the program.
  if (fajl.isFile() && !fajl.permissions().testFlag(QFileDevice::WriteOwner)) return samoZaCitanje(ime);
  // A plain BEGIN would not take the write lock until the first write; IMMEDIATE asks for it now.
  // The ROLLBACK must follow, or the connection would keep the lock.
  if (konekcija.execute(QStringLiteral("BEGIN IMMEDIATE"))) {
    konekcija.execute(QStringLiteral("ROLLBACK"));
    konekcija.clearErrors();
    return {};
  }
  const QString kod = konekcija.errors().isEmpty() ? QString() : konekcija.errors().front().sqlState;
  if (konekcija.lastErrorIsLockConflict() || PrvaSqliteGreska(konekcija) == SqliteGreska::Zauzeta) return zauzeta(ime);
  // The low byte is SQLite's primary code: 264, an extended read-only code, gives 264 & 0xff = 8.
  if ((kod.toInt() & 0xff) == SQLITE_READONLY) return samoZaCitanje(ime);
  return {};
}

}  // namespace orsek
