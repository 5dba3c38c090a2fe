// Another workstation for the tests of two people working on one run at
// once: the main window loaded offscreen on the database of the connection
// string given on its command line, driven by commands read one per line
// from its standard input. It tells its parent one line for each command:
//   citaj <radnik>            opens the per-employee entry on that employee's
//                             line ("procitano")
//   sati <indeks> <tekst>     types the text into the hours box txtSati(indeks)
//                             of the entry and leaves the box ("upisano", or
//                             "poruka <text>" for the message the user got)
//   komanda <natpis>          runs the main window's menu command with that
//                             caption ("gotovo", or "poruka <text>")
//   drzi <ms> [naredba]       begins a transaction that takes the write lock
//                             (SQLite's at its begin), runs the statement when
//                             one is given ("drzim"), holds it that long and
//                             commits ("pustio")
//   kraj                      ends the program
// Yes/No questions are answered Yes; the last message shown is what "poruka"
// tells.
#include "../../calculation/PodaciGenerisanja.h"
#include "../../support/ReciRoditelju.h"
#include "../../support/SkriptaPitanja.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/SastavBaze.h"
#include "app/UnosPoRadniku.h"
#include "app/frmMain.h"
#include "calculation/StanjeObracuna.h"
#include "calculation/Stope.h"
#include "dialogs/UgradnjaProzora.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/SystemMessage.h"
#include "foundation/Transaction.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

#include <iostream>
#include <memory>
#include <string>

namespace {

QAction* komanda(const QList<QAction*>& akcije, const QString& natpis) {
  for (QAction* a : akcije) {
    if (a->text() == natpis) return a;
    if (a->menu() != nullptr)
      if (QAction* u = komanda(a->menu()->actions(), natpis)) return u;
  }
  return nullptr;
}

// The last message told since the last command.
QString gPoslednja;

void javi(const char* uspeh) {
  orsek::test::reci(gPoslednja.isEmpty() ? QString::fromLatin1(uspeh)
                                         : QStringLiteral("poruka ") + gPoslednja.simplified());
  gPoslednja.clear();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  orsek::UgradiProzore();
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <connection string>\n", argv[0]);
    return 64;
  }
  orsek::RegistrujTabeleKompanije();
  orsek::gPodesavanja = orsek::test::podrazumevanaPodesavanja();
  orsek::gKonekcija = std::make_unique<orsek::Connection>(QString::fromLocal8Bit(argv[1]));
  if (!orsek::gKonekcija->open()) {
    std::fprintf(stderr, "%s\n", orsek::gKonekcija->lastErrorText().toUtf8().constData());
    return 1;
  }
  // The main window's questions answered "yes"; a notice, or any box that
  // is no Yes/No question, is the last message told.
  orsek::test::SkriptaPitanja pitanja({}, {}, orsek::vbYes);
  pitanja.samoPitanjaIzSkripte().naSvako([](const orsek::test::Izreceno& i) {
    const int dugmad = i.stil & 7;
    if (i.vrsta == orsek::test::Izreceno::Vrsta::Obavestenje ||
        (i.pitanje() && dugmad != orsek::vbYesNo && dugmad != orsek::vbYesNoCancel))
      gPoslednja = i.tekst;
  });
  // The system's own message boxes (the error report among them) are told too.
  orsek::setSystemMessageHandler([](orsek::MessageIcon, const QString&, const QString& tekst) { gPoslednja = tekst; });
  int kod = 0;
  {
    orsek::frmMain prozor;
    prozor.postaviPitanja(&pitanja);
    prozor.zavrsiProgram = [] {};
    if (!prozor.ucitaj()) return 2;
    const std::shared_ptr<const orsek::Stope> stope = prozor.stopeTekuceg();
    orsek::LinijeObracunaModel& linije = prozor.podaci().linije();
    std::unique_ptr<orsek::UnosPoRadniku> unos;
    std::string red;
    while (std::getline(std::cin, red)) {
      const QStringList delovi = QString::fromStdString(red).split(u' ');
      const QString naredba = delovi.value(0);
      if (naredba == QLatin1String("kraj")) break;
      if (naredba == QLatin1String("citaj")) {
        orsek::Recordset& rs = linije.rsObracun();
        const QString radnik = delovi.value(1);
        rs.find([&radnik](const orsek::RecordView& v) { return v.value(u"Radnik").toString().trimmed() == radnik; });
        unos = std::make_unique<orsek::UnosPoRadniku>(
            rs, orsek::KontekstUnosa{orsek::gPodesavanja, *stope, orsek::gTekuci, prozor.podaci().stanje().zakljucen,
                                     &pitanja});
        orsek::test::reci(unos->sifra() == radnik ? "procitano" : "nema");
      } else if (naredba == QLatin1String("sati") && unos) {
        unos->izmeniSate(delovi.value(1).toInt(), delovi.value(2));
        javi("upisano");
      } else if (naredba == QLatin1String("drzi")) {
        orsek::Transaction t(*orsek::gKonekcija, orsek::TransactionLock::AtBegin);
        const QString sql = delovi.mid(2).join(u' ');
        const bool ok = t.isActive() && (sql.isEmpty() || orsek::gKonekcija->execute(sql));
        orsek::test::reci(ok ? QStringLiteral("drzim")
                             : QStringLiteral("greska ") + orsek::gKonekcija->lastErrorText());
        QThread::msleep(static_cast<unsigned long>(delovi.value(1).toInt()));
        orsek::test::reci(ok && t.commit() ? "pustio" : "greska");
      } else if (naredba == QLatin1String("komanda")) {
        QAction* a = komanda(prozor.menuBar()->actions(), delovi.mid(1).join(u' '));
        if (a != nullptr) a->trigger();
        javi(a != nullptr ? "gotovo" : "nema");
      } else {
        kod = 3;
        break;
      }
    }
  }
  orsek::gKonekcija.reset();
  return kod;
}
