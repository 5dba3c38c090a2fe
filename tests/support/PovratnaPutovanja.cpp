/*
 * Has libpq trace the session into a temporary file while the work runs, then counts the client's
 * Sync and Query lines in it.
 */
#include "support/PovratnaPutovanja.h"

#include "foundation/Connection.h"
#include "foundation/PostgresTekst.h"

#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>

namespace orsek::test {

int PovratnaPutovanja(Connection& konekcija, const std::function<void()>& posao) {
  PGconn* sesija = postgres::postgresHandle(konekcija);
  QTemporaryDir mapa;
  if (sesija == nullptr || !mapa.isValid()) return -1;
  const QString trag = mapa.filePath(QStringLiteral("trag.txt"));
  FILE* fajl = std::fopen(QFile::encodeName(trag).constData(), "w");
  if (fajl == nullptr) return -1;
  PQtrace(sesija, fajl);
  // Without timestamps a line begins with its direction, F for the client's messages, which the
  // count below relies on.
  PQsetTraceFlags(sesija, PQTRACE_SUPPRESS_TIMESTAMPS);
  posao();
  // A session opened again during the work is another handle: the old one's trace ends with it.
  if (postgres::postgresHandle(konekcija) == sesija) PQuntrace(sesija);
  // Closing writes out the buffered trace, so it must precede the reading.
  std::fclose(fajl);
  QFile procitan(trag);
  if (!procitan.open(QIODevice::ReadOnly)) return -1;
  int n = 0;
  for (const QByteArray& red : procitan.readAll().split('\n'))
    if (red.startsWith("F\t") && (red.contains("\tSync") || red.contains("\tQuery\t"))) ++n;
  return n;
}

}  // namespace orsek::test
