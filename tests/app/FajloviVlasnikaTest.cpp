// A user's first day with the program on this computer, under a usual umask:
// ./run.sh's demo maker, the first start (the administrator made), a backup
// from the System menu. Every file the program made under the user's folder
// is then the user's alone (0600), and every folder too (0700).
#include "GlavniProzorTestPomoc.h"
#include "GlobaliPokretanja.h"
#include "SkriptaPokretanja.h"
#include "app/DemoFirma.h"
#include "app/Pokretanje.h"
#include "app/frmMain.h"
#include "database/Arhiviranje.h"
#include "database/prozori/frmBackup.h"
#include "foundation/Globals.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/RadnaBaza.h"
#include "support/ModFajla.h"
#include "support/ModalWindow.h"
#include "support/SkriptaPitanja.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

TEST(FajloviVlasnika, TheDemoTheFirstStartAndABackupMakeOnlyFilesOfTheUsersOwn) {
  test::Umask maska(022);
  QTemporaryDir kuca;
  ASSERT_TRUE(kuca.isValid());
  const QByteArray staraKuca = qgetenv("HOME");
  const QByteArray stariOrsek = qgetenv("ORSEK_HOME");
  const ProzoriRadneBaze stariProzori = gProzoriRadneBaze;
  qputenv("HOME", kuca.path().toUtf8());
  qunsetenv("ORSEK_HOME");
  const auto vrati = qScopeGuard([&] {
    gProzoriRadneBaze = stariProzori;
    test::vratiGlobalePokretanja();
    qputenv("HOME", staraKuca);
    if (stariOrsek.isNull())
      qunsetenv("ORSEK_HOME");
    else
      qputenv("ORSEK_HOME", stariOrsek);
  });

  QString greska;
  ASSERT_TRUE(NapraviDemoFirmu(PodrazumevaniFolderDemoa(), &greska)) << greska.toStdString();
  test::SkriptaProzora poruke;
  // Start-up's answers with the first administrator made as Ana, and the
  // main window's questions going to `poruke`.
  const Credentials ana{u"Ana"_s, u"Lozinka1"_s};
  auto prijava = std::make_shared<test::SkriptaPokretanja>(&poruke);
  prijava->prijava(ana).prviAdministrator(ana);
  ProzoriPokretanja prozori;
  prozori.splash = false;
  prozori.pitanja = prijava.get();
  ASSERT_TRUE(Pokreni(prozori)) << poruke.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(prijava->broj(test::Izreceno::Vrsta::PrviAdministrator), 1);
  ASSERT_NE(gGlavnaForma, nullptr);

  test::SkriptaPitanja pitanja({}, {}, vbOK);
  gProzoriRadneBaze.arhiviranje = [&pitanja](PitanjaKorisniku&) { PrikaziArhiviranje(pitanja); };
  test::whenModalShown<frmBackup>([](frmBackup& b) {
    b.findChild<QRadioButton*>(u"optLokalni"_s)->setChecked(true);
    b.findChild<QPushButton*>(u"cmdSnimi"_s)->click();
  });
  QAction* snimanje = test::nadjiKomandu(gGlavnaForma->menuBar()->actions(), u"&Snimanje podataka"_s);
  ASSERT_NE(snimanje, nullptr);
  snimanje->trigger();
  const QStringList porukeArhive = pitanja.tekstovi();
  ASSERT_EQ(porukeArhive.size(), 1);
  EXPECT_FALSE(QDir(FolderArhive()).entryList(QDir::Files).isEmpty()) << porukeArhive[0].toStdString();

  const QString vrkpro = QDir(kuca.path()).filePath(u"vrkpro"_s);
  ASSERT_TRUE(QFileInfo::exists(QDir(vrkpro).filePath(u"vrklokal.ini"_s)));
  ASSERT_TRUE(QFileInfo::exists(QDir(vrkpro).filePath(u"podaci/Plata.xml"_s)));
  EXPECT_EQ(test::nisuSamoVlasnika(vrkpro), QStringList());
}

}  // namespace
}  // namespace orsek
