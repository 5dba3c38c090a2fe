#pragma once

// Another workstation on the same database, which writes without waiting for
// anyone: on SQLite a connection of its own with a busy timeout of 0, so that
// a lock this program still holds fails its commit at once instead of after
// the program's own wait; on the server a connection of its own.

#include "foundation/Connection.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace orsek::test {

class DrugaStanica {
 public:
  explicit DrugaStanica(const QString& connectionString);
  ~DrugaStanica();
  DrugaStanica(const DrugaStanica&) = delete;
  DrugaStanica& operator=(const DrugaStanica&) = delete;

  /// Runs the statement in a transaction of its own and commits it. False
  /// with the database's words in greska() when it or the commit failed.
  bool upisi(const QString& sql, const QVariantList& vrednosti = {});
  QString greska() const { return m_greska; }

 private:
  QString m_ime;  // of the SQLite connection
  std::unique_ptr<Connection> m_server;
  QString m_greska;
};

}  // namespace orsek::test
