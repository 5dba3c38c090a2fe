// Another workstation for the tests of what the main window does when the
// run it shows changed meanwhile: it opens the database of the connection
// string on its command line, runs the statement given after it and ends,
// 0 when the statement succeeded.

#include "foundation/Connection.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: %s <connection string> <statement>\n", argv[0]);
    return 64;
  }
  orsek::Connection konekcija(args[1]);
  if (!konekcija.open() || !konekcija.execute(args[2])) {
    std::fprintf(stderr, "%s\n", konekcija.lastErrorText().toUtf8().constData());
    return 1;
  }
  return 0;
}
