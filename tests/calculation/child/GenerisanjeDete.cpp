// A child process for the interrupted-generation test: it opens the payroll
// database named on its command line, says "start", generates the lines of
// run 1 and says "done". The test kills it somewhere in between.

#include "../../support/ReciRoditelju.h"
#include "../../support/SkriptaPitanja.h"
#include "PodaciGenerisanja.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/Podesavanja.h"
#include "calculation/StopePoGodinama.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <cstdio>

namespace {

using orsek::test::reci;

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2 && args.size() != 3) {
    std::fprintf(stderr, "usage: %s <connection string> [SQLite cache pages]\n", argv[0]);
    return 64;
  }
  orsek::Connection konekcija(args[1]);
  if (!konekcija.open()) {
    std::fprintf(stderr, "open: %s\n", konekcija.lastErrorText().toLocal8Bit().constData());
    return 3;
  }
  if (args.size() == 3) {
    bool ok = false;
    const int strane = args[2].toInt(&ok);
    if (!ok || strane <= 0 || konekcija.kind() != orsek::DbKind::Embedded ||
        !konekcija.execute(QStringLiteral("PRAGMA cache_size = %1").arg(strane))) {
      std::fprintf(stderr, "cache size not set\n");
      return 3;
    }
  }

  // The options of a fresh program, without the service allowance of a
  // started year, for the run of May 2024 (as the test's header).
  orsek::Podesavanja podesavanja = orsek::test::podrazumevanaPodesavanja();
  podesavanja.gZapocetaGodina = false;
  orsek::TekuciObracun tekuci;
  tekuci.gTekucaGodina = QStringLiteral("2024");
  tekuci.gTekuciMesec = QStringLiteral("05");
  orsek::StopePoGodinama stope;
  // Nobody answers in a child process: a message goes to stderr and counts
  // as a failure, a question is answered No.
  orsek::test::SkriptaPitanja pitanja;
  pitanja.samoPitanjaIzSkripte().naSvako([](const orsek::test::Izreceno& i) {
    if (i.pitanje()) std::fprintf(stderr, "poruka: %s\n", i.tekst.toLocal8Bit().constData());
  });
  const orsek::KontekstGenerisanja kontekst{
      konekcija, stope, tekuci, podesavanja, pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};

  reci("start");
  const bool uspeh = orsek::NapraviObracunRadnika(kontekst, 1);
  if (!uspeh || pitanja.broj(orsek::test::Izreceno::Vrsta::Pitanje) > 0) {
    reci("failed");
    return 1;
  }
  reci("done");
  return 0;
}
