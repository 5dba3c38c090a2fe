// Orsek: start-up of the program on the company database named by the
// per-workstation settings (the demo company on a first run).
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "foundation/SystemMessage.h"
#include "database/Nadogradnja.h"
#include "database/OtvoriBazuPlata.h"
#include "database/OtvoriNovogKorisnika.h"
#include "database/PraznaBaza.h"
#include "database/frmOtvoriPl.h"
#include "presentation/Izvestaji.h"
#include "presentation/frmIzvestaji.h"
#include "foundation/SistemskaBaza.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <cstdio>

namespace {

bool haveDisplay() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (!platform.isEmpty()) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The data folder and the database file from the per-workstation settings,
// with the demo company's as defaults written back on first run.
QString chooseDatabase() {
  using namespace orsek;
  const QString section = SekcijaKorisnika() + QStringLiteral("Baza");
  gPutBaze = LokalIni(QStringLiteral("GET"), section, QStringLiteral("PutBazePlata"));
  if (gPutBaze.isEmpty()) {
    gPutBaze = joinPath(homeFolder(), QStringLiteral("podaci"));
    LokalIni(QStringLiteral("WRITE"), section, QStringLiteral("PutBazePlata"), gPutBaze);
  }
  QString file = LokalIni(QStringLiteral("GET"), section, QStringLiteral("ImeBazePlata"));
  if (file.isEmpty()) {
    file = QStringLiteral("demo.db");
    LokalIni(QStringLiteral("WRITE"), section, QStringLiteral("ImeBazePlata"), file);
  }
  QDir().mkpath(gPutBaze);
  PostaviDefinicijeIzvestaja(gPutBaze);
  return QDir::isAbsolutePath(file) ? file : joinPath(gPutBaze, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (!haveDisplay()) {
    std::fprintf(stderr,
                 "Orsek needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY are empty).\n"
                 "Start it from a desktop session, or without one under a virtual display:\n"
                 "  xvfb-run -a ./run.sh\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(orsek::programTitle());
  using namespace orsek;
  CitajImeRacunara();

  gImeBaze = chooseDatabase();
  gKonekcijaString = QStringLiteral("Provider=SQLite;Data Source=") + gImeBaze;
  // The demo company's database is made from the blank company database on the first run.
  if (QFileInfo(gImeBaze).fileName() == QLatin1String("demo.db") && !QFileInfo::exists(gImeBaze)) {
    if (!NapraviPlataBlanko() || !KopirajPraznuBazu(PutanjaPrazneBaze(), gImeBaze).uspeh) return 1;
  }
  gKonekcija = std::make_unique<Connection>(gKonekcijaString);
  gTipKonekcije = static_cast<int>(gKonekcija->kind());
  if (!gKonekcija->open()) {
    PrijaviGreskuBaze(QStringLiteral("Module1.Main"), *gKonekcija);
    return 1;
  }
  // An older company database is brought up to the current schema.
  if (!NadogradiBazuObracuna(*gKonekcija)) {
    showSystemMessage(MessageIcon::Critical, programTitle(),
                      QStringLiteral("Greska kod otvaranja baze podataka za obracun"));
    return 1;
  }

  // The user logs in before anything of the company is shown; a refused or
  // cancelled login ends the program.
  gSecurityUsers = std::make_unique<SecurityUsers>();
  gSecurityUsers->AppTitle = programTitle();
  gSecurityUsers->VerzijaPrg = QStringLiteral(ORSEK_VERSION);
  gSecurityUsers->VerzijaPrgStr = QStringLiteral("2013v1");
  if (gSecurityUsers->ConnectString.isEmpty()) gSecurityUsers->ConnectString = GetVrkSysConnString();
  const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  gSecurityAudit = std::make_unique<SecurityAudit>();
  gSecurityAudit->FileHeader = executable;
  gSecurityAudit->FileName = joinPath(gPutBaze, executable + QStringLiteral(".log"));
  if (!gSecurityUsers->Login()) {
    gSecurityAudit->WriteLog(QStringLiteral("Prijava"), QStringLiteral("Neispravan"));
    return 1;
  }
  gImeKorisnika = gSecurityUsers->ime();
  gKorisnikId = gSecurityUsers->id();
  gSecurityAudit->WriteLog(QStringLiteral("Prijava"), QStringLiteral("OK"));

  CitajImeXml();
  PrikljuciStampuTabela();
  gProzoriRadneBaze.izborFajlaBaze = IzborFajlaBazePlata;
  frmOtvoriPl::naNovi = [] { OtvoriNovogKorisnika(); };

  QMainWindow window;
  window.setWindowTitle(programTitle() + QStringLiteral(" - ") + QFileInfo(gImeBaze).fileName());
  auto* label = new QLabel(QStringLiteral("Baza podataka: ") + gImeBaze, &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.statusBar()->showMessage(gImeRacunara + QStringLiteral(" / ") + gWindowsKorisnik);
  window.resize(800, 500);
  window.show();
  gProzoriRadneBaze.prikaziGlavniProzor = [&window] { window.show(); };
  const int result = QApplication::exec();
  gKonekcija.reset();
  gSysKonekcija.reset();
  return result;
}
