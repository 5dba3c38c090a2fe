// Another session on a database file, for the tests of what a compaction does
// to the sessions that have the file open: it opens the file named on its
// command line through the program's connection, then runs each line read
// from its standard input as one statement and answers "ok" or "greska: "
// with the database's words, until its input ends.

#include "../../support/ReciRoditelju.h"
#include "foundation/Connection.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

using orsek::test::reci;

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
    return 64;
  }
  orsek::Connection veza(QStringLiteral("Provider=SQLite;Data Source=") + args[1]);
  if (!veza.open()) {
    reci(QStringLiteral("greska: ") + veza.lastErrorText());
    return 1;
  }
  reci(QStringLiteral("ok"));
  QTextStream ulaz(stdin);
  QString linija;
  while (ulaz.readLineInto(&linija)) {
    reci(veza.execute(linija) ? QStringLiteral("ok") : QStringLiteral("greska: ") + veza.lastErrorText());
  }
  return 0;
}
