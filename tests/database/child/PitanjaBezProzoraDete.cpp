// A program without windows (a QCoreApplication, as the demo maker is) that
// has the shared windows in place and runs the upkeep with the program's own
// answers: the new company asks for its name, the chooser's new client asks
// whether to open it, and the blank database's tables meet a closed
// connection. It says what each came to ("novi korisnik: ", "novi klijent: ",
// "prazna baza: "), then asks the program's own answers directly (a text, a
// file to open and one to save, the login, the first administrator, a question: "program: ") and
// says "gotovo" at the end; a box built without a GUI application would
// abort it before that.

#include "../../support/ReciRoditelju.h"
#include "database/NoviKlijent.h"
#include "database/OtvoriNovogKorisnika.h"
#include "database/PraznaBaza.h"
#include "dialogs/UgradnjaProzora.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  orsek::UgradiProzore();
  QCoreApplication app(argc, argv);
  using orsek::test::reci;
  orsek::PitanjaKorisniku& program = orsek::PorukomPrograma();
  const auto dato = [](const auto& odgovor) { return odgovor ? QStringLiteral("da") : QStringLiteral("ne"); };

  reci(QStringLiteral("novi korisnik: %1").arg(dato(orsek::NapraviNovogKorisnika(program))));
  orsek::Connection sistem(QStringLiteral("Provider=SQLite;Data Source=nema.db"));
  reci(QStringLiteral("novi klijent: %1")
           .arg(dato(orsek::NoviKorisnikDugme(sistem, QStringLiteral("K1"), QStringLiteral("2026"), program))));
  orsek::Connection zatvorena(QStringLiteral("Provider=SQLite;Data Source=nema.db"));
  reci(QStringLiteral("prazna baza: %1").arg(dato(orsek::NapraviPraznuBazu(zatvorena, program))));

  reci(QStringLiteral("program: %1 %2 %3 %4 %5 %6")
           .arg(dato(program.unesiTekst(QStringLiteral("Vrk Pro"), QStringLiteral("Konekcija"), QStringLiteral("N"))))
           .arg(dato(program.izaberiFajl(QStringLiteral("Fajl"), QString(), QString())))
           .arg(dato(program.izaberiFajlZaSnimanje(QStringLiteral("Snimanje"), QStringLiteral("IOPPD"),
                                                   QStringLiteral("Text fajl (*.csv)"))))
           .arg(dato(program.askLogin(QStringLiteral("Orsek"))))
           .arg(dato(program.askFirstAdministrator(QStringLiteral("Orsek"))))
           .arg(program.pitaj(QStringLiteral("Da li?"), orsek::vbYesNo, QString(), QString())));
  reci("gotovo");
  return 0;
}
