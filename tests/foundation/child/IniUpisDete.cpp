// A child process for the shared-settings test: it writes keys to one
// settings file through IniVrk, as a second workstation on the same data
// folder would. It says "ready", waits for a line on its input, writes the
// keys <prefix>1 .. <prefix>N of section Opsti, and says when its first and
// last write ran (on the machine's monotonic clock) and "done", or "failed"
// when a write was refused or reported a failure.

#include "foundation/Settings.h"
#include "foundation/SystemMessage.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  bool ok = false;
  const int broj = args.size() == 4 ? args[3].toInt(&ok) : 0;
  if (!ok || broj <= 0) {
    std::fprintf(stderr, "usage: %s <settings file> <key prefix> <count>\n", argv[0]);
    return 64;
  }
  std::puts("ready");
  std::fflush(stdout);
  std::string linija;
  std::getline(std::cin, linija);

  // The store tells the user of a failed write and answers empty text.
  int neuspeha = 0;
  orsek::setSystemMessageHandler([&](orsek::MessageIcon, const QString&, const QString& tekst) {
    std::fprintf(stderr, "poruka: %s\n", tekst.toLocal8Bit().constData());
    ++neuspeha;
  });
  auto sada = [] {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  };
  const long long od = sada();
  for (int i = 1; i <= broj; ++i) {
    const QString odgovor = orsek::IniVrk(QStringLiteral("WRITE"), QStringLiteral("Opsti"),
                                          args[2] + QString::number(i), QStringLiteral("v%1").arg(i), args[1]);
    if (!odgovor.isEmpty()) ++neuspeha;
  }
  std::printf("od %lld do %lld\n", od, sada());
  std::puts(neuspeha == 0 ? "done" : "failed");
  std::fflush(stdout);
  return neuspeha == 0 ? 0 : 1;
}
