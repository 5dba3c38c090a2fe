#pragma once

// Tables in the layout of an older database, for the tests of the upgrades
// that bring such a database up to date. The older layout is derived from the
// program's own definition of the table, so that a test can never pass on a
// table the program does not make.

#include "foundation/Connection.h"
#include "foundation/SqlIdentifier.h"

#include <QString>
#include <QStringList>

namespace orsek::test {

/// Makes the table `tabela` with the program's statement `definicija` and then
/// drops every column that `kolone` does not name (any letter case), leaving
/// the columns an older database had, in the program's order and types. The
/// key columns must be among `kolone`. False, with the connection's errors,
/// when a statement fails.
inline bool napraviStarijiRaspored(Connection& konekcija, const QString& definicija, const QString& tabela,
                                   const QStringList& kolone) {
  if (!konekcija.execute(definicija)) return false;
  for (const QString& kolona : tableColumns(konekcija, tabela)) {
    if (kolone.contains(kolona, Qt::CaseInsensitive)) continue;
    // Quoted as the catalog names it: a column named by a key word ("Do") is dropped too.
    if (!konekcija.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN \"%2\"").arg(tabela, kolona))) return false;
  }
  return true;
}

}  // namespace orsek::test
