// A program without windows (a QCoreApplication, as the demo maker is) that
// has the shared windows in place and asks what the upkeep asks through its
// windows: an input box and a question. It says what it got ("unos: ",
// "pitanje: "), then asks the same through the program's own answers (a
// text, a file, the login, the first administrator: "program: ") and says
// "gotovo" at the end; a box built without a GUI application would abort it
// before that.

#include "../../support/ReciRoditelju.h"
#include "database/PitanjaOdrzavanja.h"
#include "database/prozori/ProzoriOdrzavanja.h"
#include "dialogs/UgradnjaProzora.h"
#include "foundation/PitanjaKorisniku.h"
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
  orsek::PitanjaKorisniku& program = orsek::PorukomPrograma();
  const auto dato = [](const auto& odgovor) { return odgovor ? QStringLiteral("da") : QStringLiteral("ne"); };
  reci(QStringLiteral("program: %1 %2 %3 %4 %5")
           .arg(dato(program.unesiTekst(QStringLiteral("Vrk Pro"), QStringLiteral("Konekcija"), QStringLiteral("N"))))
           .arg(dato(program.izaberiFajl(QStringLiteral("Fajl"), QString(), QString())))
           .arg(dato(program.askLogin(QStringLiteral("Orsek"))))
           .arg(dato(program.askFirstAdministrator(QStringLiteral("Orsek"))))
           .arg(program.pitaj(QStringLiteral("Da li?"), orsek::vbYesNo, QString(), QString())));
  reci("gotovo");
  return 0;
}
