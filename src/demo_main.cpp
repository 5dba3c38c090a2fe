// orsek_demo: makes the demo company's data folder, its database and the
// settings that name them, when they are not there yet. It needs no display:
// ./run.sh runs it before the program. The folder is the first argument, or
// "podaci" in the program's home folder.
#include "app/DemoFirma.h"
#include "dialogs/UgradnjaProzora.h"
#include "foundation/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  // Without a display, every question the making asks gets its safe answer.
  orsek::UgradiProzore();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(orsek::programTitle());
  const QStringList argumenti = QCoreApplication::arguments();
  if (argumenti.size() > 2) {
    std::fprintf(stderr, "Upotreba: orsek_demo [folder podataka]\n");
    return 2;
  }
  const QString folder = argumenti.size() == 2 ? argumenti.at(1) : orsek::PodrazumevaniFolderDemoa();
  QString greska;
  if (!orsek::NapraviDemoFirmu(folder, &greska)) {
    std::fprintf(stderr, "Demo firma nije napravljena u %s:\n%s\n", qUtf8Printable(QDir::toNativeSeparators(folder)),
                 qUtf8Printable(greska));
    return 1;
  }
  return 0;
}
