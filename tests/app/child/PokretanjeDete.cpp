// The program's start-up run as the program runs it, in a process of its own,
// with the login answered by the shared script: "odustani" cancels the first
// administrator's window, "pogresna" types a wrong password, "zatvori" logs
// in and closes the main window as soon as the program's event loop runs.
// ORSEK_TEST_DODACI names the only folder Qt's plugins are looked for in; what
// the program tells or asks is read out to standard error and answered No.
#include "../../support/SkriptaPitanja.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/Pokretanje.h"
#include "app/SastavBaze.h"
#include "app/frmMain.h"
#include "dialogs/UgradnjaProzora.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/SystemMessage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Closes the main window once it is shown and the event loop runs, as a user would.
void zatvoriKadaPocne() {
  auto* sat = new QTimer;
  QObject::connect(sat, &QTimer::timeout, [sat] {
    if (orsek::gGlavnaForma == nullptr || !orsek::gGlavnaForma->isVisible() ||
        QThread::currentThread()->loopLevel() == 0)
      return;
    sat->deleteLater();
    orsek::gGlavnaForma->close();
  });
  sat->start(20);
}

}  // namespace

int main(int argc, char** argv) {
  orsek::UgradiProzore();
  // An installation without some of Qt's plugins: only those in this folder.
  const QByteArray dodaci = qgetenv("ORSEK_TEST_DODACI");
  if (!dodaci.isEmpty()) QCoreApplication::setLibraryPaths({QString::fromLocal8Bit(dodaci)});
  orsek::RegistrujTabeleKompanije();
  // The login from the way the test asks for; every other question is
  // answered No, and each text told or asked is read out to standard error.
  const QByteArray nacin = argc > 1 ? QByteArray(argv[1]) : QByteArrayLiteral("odustani");
  const orsek::Credentials ana{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};
  orsek::test::SkriptaPitanja skripta;
  skripta.prijava(nacin == "pogresna" ? orsek::Credentials{QStringLiteral("Ana"), QStringLiteral("Pogresna1")} : ana)
      .prviAdministrator(nacin == "odustani" ? std::nullopt : std::optional<orsek::Credentials>(ana))
      .naSvako([zatvori = nacin == "zatvori"](const orsek::test::Izreceno& i) {
        using Vrsta = orsek::test::Izreceno::Vrsta;
        if (orsek::test::SkriptaPitanja::uPorukama(i.vrsta)) std::fprintf(stderr, "%s\n", qPrintable(i.tekst));
        // Logged in: the program runs from here on.
        if (zatvori && (i.vrsta == Vrsta::Prijava || i.vrsta == Vrsta::PrviAdministrator)) zatvoriKadaPocne();
      });
  orsek::ProzoriPokretanja prozori;
  prozori.pitanja = &skripta;
  prozori.podaciOFirmi = [] {};
  // What the program would tell the user goes to standard error.
  orsek::setSystemMessageHandler([](orsek::MessageIcon, const QString&, const QString& tekst) {
    std::fprintf(stderr, "%s\n", qPrintable(tekst));
  });
  // A message box the program shows itself, past the script, is read out to
  // standard error and closed, as a user who answers No.
  QTimer::singleShot(0, [] {
    auto* sat = new QTimer(QCoreApplication::instance());
    QObject::connect(sat, &QTimer::timeout, [] {
      auto* prozor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (prozor == nullptr || prozor->findChild<QLineEdit*>() != nullptr) return;
      for (const QLabel* tekst : prozor->findChildren<QLabel*>())
        std::fprintf(stderr, "%s\n", qPrintable(tekst->text()));
      prozor->reject();
    });
    sat->start(50);
  });
  return orsek::Main(argc, argv, prozori);
}
