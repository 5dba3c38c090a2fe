#pragma once

// What the benchmarks that measure on a company database share: a new
// database of an engine in a folder of its own, made the way the program
// makes a blank company database, and the reason of the last failure.

#include "ProgramMerenja.h"
#include "app/SastavBaze.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "support/BezPitanja.h"
#include "support/DatabaseTest.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace orsek::bench {

class BazaMerenja {
 public:
  explicit BazaMerenja(DbKind kind) : m_kind(kind) {}

  const QString& greska() const { return m_greska; }

 protected:
  /// Opens a new database of the engine holding the blank company database;
  /// false with the reason in greska().
  bool napraviPraznuKompaniju() {
    if (!napraviPraznuBazu()) return false;
    RegistrujTabeleKompanije();
    return NapraviPraznuBazu(*m_db, test::BezPitanja()) || pad(m_db->lastErrorText());
  }

  /// Opens a new empty database of the engine in the folder; false with the
  /// reason in greska().
  bool napraviPraznuBazu() {
    QString greska;
    const QString cs = test::newDatabase(m_kind, m_folder.path(), greska);
    if (cs.isEmpty()) return pad(greska);
    m_db = std::make_unique<Connection>(cs);
    return m_db->open() || pad(m_db->lastErrorText());
  }

  /// The four-digit employee code of the number i of a row of brojevi().
  QString sifraIzBroja() const {
    return m_kind == DbKind::Server ? QStringLiteral("lpad(i::text, 4, '0')")
                                    : QStringLiteral("substr('000' || i, -4, 4)");
  }
  /// A WITH clause of the numbers 0 to n - 1 as rows n(i), for INSERT ... SELECT.
  static QString brojevi(int n) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n - 1);
  }

  /// Reads every row of a query into memory, as a program reading its
  /// result would; the number of rows, or -1 with the reason in greska().
  int procitajSve(const QString& sql) {
    QSqlQuery q = m_db->newQuery();
    q.setForwardOnly(true);
    if (!q.exec(sql)) return pad(q.lastError().text()) ? 0 : -1;
    return static_cast<int>(RedoviUMemoriji(q).size());
  }

  /// Keeps `tekst` as the reason and gives false.
  bool pad(const QString& tekst) {
    m_greska = tekst;
    return false;
  }

  DbKind m_kind;
  QTemporaryDir m_folder;
  std::unique_ptr<Connection> m_db;
  QString m_greska;
};

}  // namespace orsek::bench
