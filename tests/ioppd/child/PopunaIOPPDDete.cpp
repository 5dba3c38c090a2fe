// A second workstation for the tests of two fills of one month at once: it
// opens the payroll database named on its command line, says "start", fills
// the IOPPD report of the month given as many times as asked and says
// "done", or "failed" after the first fill that did not succeed. What the
// user would be told goes to stderr.

#include "../../support/ReciRoditelju.h"
#include "../../support/SkriptaPitanja.h"
#include "../StopeIOPPDTesta.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/SystemMessage.h"
#include "ioppd/PopuniIOPPD.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

using orsek::test::reci;

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 5) {
    std::fprintf(stderr, "usage: %s <connection string> <year> <month> <fills>\n", argv[0]);
    return 64;
  }
  orsek::setSystemMessageHandler([](orsek::MessageIcon, const QString&, const QString& tekst) {
    std::fprintf(stderr, "poruka: %s\n", tekst.toUtf8().constData());
  });
  orsek::Connection konekcija(args[1]);
  if (!konekcija.open()) {
    std::fprintf(stderr, "open: %s\n", konekcija.lastErrorText().toUtf8().constData());
    return 3;
  }
  // The company's rates, its tax scale among them, as the test has them.
  orsek::Stope stope;
  orsek::test::PostaviStopeIOPPD(stope);
  orsek::Podesavanja podesavanja;
  podesavanja.gProcBolDo60 = 100;
  podesavanja.gProcBolOd60 = 100;
  // Yes to every question, each message read out.
  orsek::test::SkriptaPitanja pitanja({}, {}, orsek::vbYes);
  pitanja.samoPitanjaIzSkripte().naSvako([](const orsek::test::Izreceno& i) {
    if (i.pitanje()) std::fprintf(stderr, "poruka: %s\n", i.tekst.toUtf8().constData());
  });
  // The month has one run: the fill finds it.
  const orsek::KontekstPopune kt{konekcija, stope, podesavanja, 0, pitanja};
  reci("start");
  for (int i = 0; i < args[4].toInt(); ++i) {
    if (!orsek::PopuniIOPPD(kt, args[2], args[3], false)) {
      reci("failed");
      return 1;
    }
  }
  reci("done");
  return 0;
}
