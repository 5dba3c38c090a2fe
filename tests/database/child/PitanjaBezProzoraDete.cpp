// A program without windows (a QCoreApplication, as the demo maker is) that
// has the shared windows in place and asks what the upkeep asks through its
// windows: an input box and a question. It says what it got ("unos: ",
// "pitanje: ") and "gotovo" at the end; a box built without a GUI
// application would abort it before that.

#include "../../support/ReciRoditelju.h"
#include "database/PitanjaOdrzavanja.h"
#include "database/prozori/ProzoriOdrzavanja.h"
#include "dialogs/UgradnjaProzora.h"
#include "foundation/Poruka.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  orsek::UgradiProzore();
  QCoreApplication app(argc, argv);
  const orsek::PitanjaOdrzavanja pitanja = orsek::SaProzorimaOdrzavanja();
  using orsek::test::reci;
  reci(QStringLiteral("unos: [%1]")
           .arg(pitanja.unesi(QStringLiteral("Naziv nove godine"), QStringLiteral("Godina"), QStringLiteral("2026"))));
  reci(QStringLiteral("pitanje: %1")
           .arg(pitanja.pitaj(QStringLiteral("Da li ste sigurni?"), orsek::vbYesNo + orsek::vbQuestion,
                              QStringLiteral("Godina"))));
  reci("gotovo");
  return 0;
}
