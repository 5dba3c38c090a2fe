// Starts or stops the PostgreSQL cluster that all test programs of one test run
// share: "start FOLDER" or "stop FOLDER".
#include "support/PostgresCluster.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3 || (args[1] != QLatin1String("start") && args[1] != QLatin1String("stop"))) {
    std::fprintf(stderr, "usage: %s start|stop FOLDER\n", argv[0]);
    return 2;
  }
  if (args[1] == QLatin1String("stop")) {
    orsek::test::PostgresCluster::stopInFolder(args[2]);
    return 0;
  }
  QString error;
  if (!orsek::test::PostgresCluster::startInFolder(args[2], error)) {
    std::fprintf(stderr, "PostgreSQL for the tests did not start: %s\n", qUtf8Printable(error));
    return 1;
  }
  std::printf("PostgreSQL for the tests runs in %s\n", qUtf8Printable(args[2]));
  return 0;
}
