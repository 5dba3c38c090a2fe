// The program's start-up run as the program runs it, in a process of its own,
// with the login answered by a script: "odustani" cancels the first
// administrator's window, "pogresna" types a wrong password, "zatvori" logs
// in and closes the main window as soon as the program's event loop runs.
// ORSEK_TEST_DODACI names the only folder Qt's plugins are looked for in; a
// message box is read out to standard error and answered No.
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
#include <cstring>

namespace {

// The login from the way the test asks for; every other question and notice
// is the program's own (its message boxes read out and answered below).
class Skripta : public orsek::PitanjaKorisnikuPorukom {
 public:
  explicit Skripta(const char* nacin) : m_nacin(nacin) {}

  std::optional<orsek::Credentials> askLogin(const QString&) override {
    if (std::strcmp(m_nacin, "pogresna") == 0) return orsek::Credentials{"Ana", "Pogresna1"};
    zatvoriKadaPocne();
    return orsek::Credentials{"Ana", "Lozinka1"};
  }
  std::optional<orsek::Credentials> askFirstAdministrator(const QString&) override {
    if (std::strcmp(m_nacin, "odustani") == 0) return std::nullopt;
    zatvoriKadaPocne();
    return orsek::Credentials{"Ana", "Lozinka1"};
  }

 private:
  // Closes the main window once it is shown and the event loop runs, as a user would.
  void zatvoriKadaPocne() {
    if (std::strcmp(m_nacin, "zatvori") != 0) return;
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

  const char* m_nacin;
};

}  // namespace

int main(int argc, char** argv) {
  orsek::UgradiProzore();
  // An installation without some of Qt's plugins: only those in this folder.
  const QByteArray dodaci = qgetenv("ORSEK_TEST_DODACI");
  if (!dodaci.isEmpty()) QCoreApplication::setLibraryPaths({QString::fromLocal8Bit(dodaci)});
  orsek::RegistrujTabeleKompanije();
  orsek::ProzoriPokretanja prozori;
  Skripta skripta(argc > 1 ? argv[1] : "odustani");
  prozori.pitanja = &skripta;
  prozori.podaciOFirmi = [] {};
  // What the program would tell the user goes to standard error.
  orsek::setSystemMessageHandler([](orsek::MessageIcon, const QString&, const QString& tekst) {
    std::fprintf(stderr, "%s\n", qPrintable(tekst));
  });
  // A message box of the program is read out to standard error and closed,
  // as a user who answers No.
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
