#include "foundation/CeoFajl.h"

#include "PisciTemeljaPomoc.h"
#include "foundation/IniFile.h"
#include "foundation/LozinkeServera.h"
#include "support/ModFajla.h"
#include "support/PunDisk.h"

#include <QDataStream>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace orsek::test {
namespace {

const QByteArray kStaro("[Staro]\nkljuc=vrednost\n");

using Pisac = PisacFajla;

const std::vector<Pisac>& pisci() {
  static const std::vector<Pisac> p = PisciTemelja();
  return p;
}

// On a full disk every writer says so and the earlier file stays byte for
// byte; nothing of the failed write is left beside it.
TEST(CeoFajl, AFullDiskKeepsTheEarlierFileAndSaysWhy) {
  for (const Pisac& p : pisci()) {
    SCOPED_TRACE(p.ime);
    PunDisk disk;
    ORSEK_PUN_DISK(disk);
    const QString put = disk.putanja(QStringLiteral("fajl.ini"));
    UpisiFajl(put, kStaro);
    disk.napuni();
    const QString greska = p.pisi(put);
    EXPECT_TRUE(greska.contains(QStringLiteral("nema prostora na disku"))) << greska.toStdString();
    EXPECT_EQ(ProcitajFajl(put), kStaro);
    EXPECT_EQ(disk.imena(), QStringList{QStringLiteral("fajl.ini")});

    disk.oslobodi();
    EXPECT_EQ(p.pisi(put), QString()) << "with room again the same write succeeds";
    EXPECT_NE(ProcitajFajl(put), kStaro);
    EXPECT_EQ(disk.imena(), QStringList{QStringLiteral("fajl.ini")});
  }
}

// A writer killed in the middle of its file leaves the earlier file whole.
TEST(CeoFajl, AKilledWriterLeavesTheEarlierFile) {
  QTemporaryDir dir;
  const QString put = dir.filePath(QStringLiteral("Virmani.txt"));
  UpisiFajl(put, kStaro);
  const pid_t dete = ::fork();
  ASSERT_GE(dete, 0);
  if (dete == 0) {
    CeoFajl f(put);
    if (f.otvori()) f.write(QByteArray(100000, 'n'));
    ::raise(SIGKILL);
    ::_exit(1);
  }
  int stanje = 0;
  ASSERT_EQ(::waitpid(dete, &stanje, 0), dete);
  ASSERT_TRUE(WIFSIGNALED(stanje));
  EXPECT_EQ(ProcitajFajl(put), kStaro);
}

// The rights are those of the file's owner alone from its creation, whatever
// the umask and whatever the earlier file allowed; a settings file keeps the
// rights it had, and a new one (it names the server and the user) is its
// owner's alone too.
TEST(CeoFajl, RightsAreGivenWhenTheFileIsMade) {
  const Umask umask(0);
  QTemporaryDir dir;
  const QString nov = dir.filePath(QStringLiteral("nov.pdf"));
  ASSERT_EQ(SnimiCeoFajl(nov, "x"), QString());
  EXPECT_EQ(modFajla(nov), mode_t(0600));

  const QString stari = dir.filePath(QStringLiteral("stari.pdf"));
  UpisiFajl(stari, kStaro);
  ASSERT_EQ(::chmod(QFile::encodeName(stari).constData(), 0644), 0);
  ASSERT_EQ(SnimiCeoFajl(stari, "x"), QString());
  EXPECT_EQ(modFajla(stari), mode_t(0600));

  const QString ini = dir.filePath(QStringLiteral("vrk.ini"));
  UpisiFajl(ini, kStaro);
  ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0640), 0);
  ASSERT_EQ(SnimiCeoFajl(ini, "x", CeoFajl::Prava::KaoPostojeci), QString());
  EXPECT_EQ(modFajla(ini), mode_t(0640));
  const Umask uobicajena(022);
  const QString noviIni = dir.filePath(QStringLiteral("vrklokal.ini"));
  ASSERT_EQ(SnimiCeoFajl(noviIni, "x", CeoFajl::Prava::KaoPostojeci), QString());
  EXPECT_EQ(modFajla(noviIni), mode_t(0600));
  IniFile podesavanja;
  const QString lokalni = dir.filePath(QStringLiteral("vrk.ini"));
  ASSERT_TRUE(QFile::remove(lokalni));
  ASSERT_TRUE(podesavanja.writeKey(lokalni, QStringLiteral("Server"), QStringLiteral("Port"), QStringLiteral("5432")));
  EXPECT_EQ(modFajla(lokalni), mode_t(0600));

  QString razlog = SnimiCeoFajl(dir.filePath(QStringLiteral("nema/fajl")), "x");
  EXPECT_FALSE(razlog.isEmpty()) << "a missing folder is reported";
}

// Files read as one take their names together: when the second cannot, the
// first gets its earlier content back; a new first file goes again.
TEST(CeoFajl, FilesFinishedTogetherAreAllNewOrAllAsBefore) {
  struct Slucaj {
    const char* ime;
    bool prviPostoji;
    bool drugiMoze;
  };
  for (const Slucaj& s : {Slucaj{"both placed", true, true}, Slucaj{"the second fails", true, false},
                          Slucaj{"the second fails, the first was new", false, false}}) {
    SCOPED_TRACE(s.ime);
    QTemporaryDir dir;
    const QString prvi = dir.filePath(QStringLiteral("DoprinosiSifre.xml"));
    const QString drugi = dir.filePath(QStringLiteral("Doprinosi.xml"));
    if (s.prviPostoji) UpisiFajl(prvi, kStaro);
    // A folder under the second's name: nothing can take its place.
    if (s.drugiMoze)
      UpisiFajl(drugi, kStaro);
    else
      ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Doprinosi.xml/pun")));
    CeoFajl a(prvi), b(drugi);
    ASSERT_TRUE(a.otvori() && b.otvori());
    a.write("novi prvi");
    b.write("novi drugi");
    const QString greska = ZavrsiZajedno({&a, &b});
    if (s.drugiMoze) {
      EXPECT_EQ(greska, QString());
      EXPECT_EQ(ProcitajFajl(prvi), QByteArray("novi prvi"));
      EXPECT_EQ(ProcitajFajl(drugi), QByteArray("novi drugi"));
    } else {
      EXPECT_TRUE(greska.contains(drugi)) << greska.toStdString();
      EXPECT_EQ(QFileInfo::exists(prvi), s.prviPostoji);
      if (s.prviPostoji) {
        EXPECT_EQ(ProcitajFajl(prvi), kStaro);
      }
    }
    const QStringList ostalo = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(ostalo.filter(QRegularExpression(QStringLiteral("^\\."))), QStringList()) << "nothing hidden is left";
  }
}

// A settings key written on a full disk says so, not that a lock file
// could not be made.
TEST(CeoFajl, ASettingsKeyOnAFullDiskNamesTheFullDisk) {
  PunDisk disk;
  ORSEK_PUN_DISK(disk);
  const QString ini = disk.putanja(QStringLiteral("vrklokal.ini"));
  UpisiFajl(ini, kStaro);
  disk.napuni();
  IniFile podesavanja;
  EXPECT_FALSE(podesavanja.writeKey(ini, QStringLiteral("Staro"), QStringLiteral("kljuc"), QStringLiteral("novo")));
  EXPECT_TRUE(podesavanja.errorString().contains(QStringLiteral("nema prostora na disku")))
      << podesavanja.errorString().toStdString();
  EXPECT_EQ(ProcitajFajl(ini), kStaro);
}

}  // namespace
}  // namespace orsek::test
