// A child process for the test of the program's executable name: it
// compacts a working database file as the system menu does, under whatever
// name the test gave its copy of this program, and then says what the
// reopening chose. The settings of ORSEK_HOME name the system database and a
// server working database; the data folder is the third argument. The company and year chooser, when it comes, is
// confirmed on the year given as the second argument; a message box is
// read out to standard error and closed.
//
// Lines on standard output: "izbor <times the chooser was shown>",
// "knjiga <client code> <year>" and "konekcija <the working connection text>".
#include "../../support/OdgovoriPorukom.h"
#include "../../support/ReciRoditelju.h"
#include "dialogs/UgradnjaProzora.h"
#include "dialogs/frmKnj.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/RadnaBaza.h"
#include "foundation/SqlDialect.h"
#include "foundation/SystemMessage.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  orsek::UgradiProzore();
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: %s <working database file> <year to choose> <data folder>\n", argv[0]);
    return 64;
  }
  const QString fajl = args[1];
  const QString godina = args[2];
  orsek::gPutBaze = args[3];
  orsek::setSystemMessageHandler([](orsek::MessageIcon, const QString&, const QString& tekst) {
    std::fprintf(stderr, "%s\n", qPrintable(tekst));
  });

  int izbora = 0;
  QTimer sat;
  QObject::connect(&sat, &QTimer::timeout, [&] {
    auto* prozor = qobject_cast<orsek::frmKnj*>(QApplication::activeModalWidget());
    if (prozor == nullptr || prozor->property("potvrdjen").toBool()) return;
    prozor->setProperty("potvrdjen", true);
    ++izbora;
    prozor->findChild<QLineEdit*>(QStringLiteral("txtGodina"))->setText(godina);
    prozor->findChild<QPushButton*>(QStringLiteral("cmdIzbor"))->click();
  });
  sat.start(20);

  orsek::gImeBaze = fajl;
  orsek::gKonekcijaString = QStringLiteral("Provider=SQLite;Data Source=") + fajl;
  QString ime = fajl;
  orsek::KompresijaBaze(ime);

  orsek::test::reci(QStringLiteral("izbor %1").arg(izbora));
  orsek::test::reci(QStringLiteral("knjiga %1 %2").arg(orsek::gFirmaSifra, orsek::gRadnaGodina));
  orsek::test::reci(QStringLiteral("konekcija ") + orsek::gKonekcijaString);
  // The connections go before the application does, as the program's own end closes them.
  orsek::gRsIni.reset();
  orsek::ZatvoriKonekciju(orsek::gSysKonekcija);
  orsek::gKonekcija.reset();
  return 0;
}
