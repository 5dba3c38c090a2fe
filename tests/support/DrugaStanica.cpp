/*
 * Plays a second writer on the database under test. For SQLite it goes straight to Qt's driver
 * with its own named connection, and upisi wraps each statement in a transaction; for other kinds
 * it hands the work to a Connection. Failures of opening and writing both end up in m_greska,
 * which a later success does not clear.
 */
#include "support/DrugaStanica.h"

#include "foundation/ConnectionString.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace orsek::test {

DrugaStanica::DrugaStanica(const QString& connectionString) {
  const ConnectionString cs(connectionString);
  if (cs.kind() != DbKind::Embedded) {
    m_server = std::make_unique<Connection>(connectionString);
    if (!m_server->open()) m_greska = m_server->lastErrorText();
    return;
  }
  // addDatabase replaces a connection of the same name, so each object needs its own.
  static std::atomic<int> broj = 0;
  m_ime = QStringLiteral("druga_stanica_%1").arg(++broj);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_ime);
  db.setDatabaseName(cs.dataSource());
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
  if (!db.open()) m_greska = db.lastError().text();
}

DrugaStanica::~DrugaStanica() {
  if (m_ime.isEmpty()) return;
  // The temporary handle is gone before removeDatabase, which warns if the connection is still in
  // use.
  QSqlDatabase::database(m_ime, false).close();
  QSqlDatabase::removeDatabase(m_ime);
}

bool DrugaStanica::upisi(const QString& sql, const QVariantList& vrednosti) {
  if (m_server) {
    const bool ok = m_server->execute(sql, vrednosti);
    if (!ok) m_greska = m_server->lastErrorText();
    return ok;
  }
  QSqlDatabase db = QSqlDatabase::database(m_ime, false);
  if (!db.transaction()) {
    m_greska = db.lastError().text();
    return false;
  }
  {
    QSqlQuery upit(db);
    upit.prepare(sql);
    for (const QVariant& v : vrednosti) upit.addBindValue(v);
    if (!upit.exec()) {
      m_greska = upit.lastError().text();
      db.rollback();
      return false;
    }
  }
  if (db.commit()) return true;
  m_greska = db.lastError().text();
  // A commit refused as busy leaves the SQLite transaction open; the rollback ends it and frees
  // its locks.
  db.rollback();
  return false;
}

}  // namespace orsek::test
