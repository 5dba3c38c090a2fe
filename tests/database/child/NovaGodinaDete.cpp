// A workstation opening a client's new business year, for the test that kills
// it between the opening's steps: it opens the system database named on its
// command line and opens the year for the client, answering Yes and taking
// every proposal. With a step number it counts the statements every SQLite
// session of the process begins, and before the one of that number says
// "korak N" and waits: to be killed, or for a line on its standard input,
// after which it goes on. Each message it is shown is told as "poruka: "
// and the text; at the end it says "gotovo" when the year was made and
// "neuspeh" when it was not.

#include "../../support/ReciRoditelju.h"
#include "../../support/SkriptaPitanja.h"
#include "database/NovaGodina.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/RadnaBaza.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <unistd.h>
#include <cstdio>

namespace {

using orsek::test::reci;

int gStaniNa = 0;
int gKorak = 0;

int naNaredbi(unsigned, void*, void*, void*) {
  if (++gKorak == gStaniNa) {
    reci(QStringLiteral("korak %1").arg(gKorak));
    char linija[16];
    if (std::fgets(linija, sizeof linija, stdin) == nullptr)
      for (;;) pause();
  }
  return 0;
}

// Every session the process opens from here on is counted, whichever part of
// the program opens it.
int pratiSesiju(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, naNaredbi, nullptr);
  return SQLITE_OK;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 5) {
    std::fprintf(stderr, "usage: %s <system connection> <client> <year> <step, 0 for none>\n", argv[0]);
    return 64;
  }
  orsek::gImeIzvrsnogFajla = QStringLiteral("ORSEK");
  orsek::gSysKonekcijaString = args[1];
  // Every message is told; a question gets Yes, an input box keeps its proposal.
  orsek::test::SkriptaPitanja pitanja({}, {}, orsek::vbYes);
  pitanja.samoPitanjaIzSkripte().predlogKadNemaUnosa().naSvako([](const orsek::test::Izreceno& i) {
    if (i.pitanje()) reci(QStringLiteral("poruka: ") + QString(i.tekst).replace(u'\n', u' '));
  });
  gStaniNa = args[4].toInt();
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(pratiSesiju));
  orsek::Connection sistem(args[1]);
  if (!sistem.open()) {
    reci(QStringLiteral("neuspeh: ") + sistem.lastErrorText());
    return 1;
  }
  const bool uspeh = orsek::OtvoriGodinu(sistem, args[2], args[3], QStringLiteral("Klijent"), pitanja);
  orsek::gKonekcija.reset();
  reci(uspeh ? QStringLiteral("gotovo %1").arg(gKorak) : QStringLiteral("neuspeh"));
  return uspeh ? 0 : 1;
}
