#include "ArhivaTestPomoc.h"
#include "OdrzavanjeBazaTestPomoc.h"
#include "database/Arhiviranje.h"
#include "database/Pakovanje.h"
#include "database/prozori/frmBackup.h"
#include "foundation/CeoFajl.h"
#include "foundation/Diskovi.h"
#include "foundation/Globals.h"
#include "foundation/Napredak.h"
#include "foundation/Paths.h"
#include "foundation/RadnaBaza.h"
#include "support/ModFajla.h"
#include "support/ModalWindow.h"
#include "support/NeispravneBaze.h"
#include "support/PrekidNaKoraku.h"
#include "support/PunDisk.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <set>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace orsek::test {
namespace {

QByteArray otisak(const QString& putanja) {
  QFile f(putanja);
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

class ArhiviranjeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_stara = qgetenv("ORSEK_HOME");
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    m_baza = QDir(m_kuca.path()).filePath(QStringLiteral("podaci/Plata 2024.db"));
    QDir().mkpath(QFileInfo(m_baza).absolutePath());
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_baza);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE Stavka (Id INTEGER PRIMARY KEY, Tekst VARCHAR(20))")));
    for (int i = 0; i < 500; ++i)
      ASSERT_TRUE(
          c.execute(QStringLiteral("INSERT INTO Stavka (Tekst) VALUES (?)"), {QStringLiteral("red %1").arg(i)}));
  }
  void TearDown() override { qputenv("ORSEK_HOME", m_stara); }

  QTemporaryDir m_kuca;
  QByteArray m_stara;
  QString m_baza;
};

// A damaged file is not saved: its copy would replace the last sound one.
TEST_F(ArhiviranjeTest, ADamagedFileIsNotSavedOverTheLastSoundCopy) {
  ZadatakArhive z;
  z.baza = m_baza;
  z.pakuj = false;
  ASSERT_TRUE(Arhiviraj(z).uspeh);
  const QString kopija = joinPath(FolderArhive(), QStringLiteral("Plata 2024_Kopija.db"));
  const QByteArray zdrava = otisak(kopija);
  ASSERT_FALSE(zdrava.isEmpty());
  ASSERT_TRUE(ostetiTabelu(m_baza, QStringLiteral("Stavka")));
  const IshodArhive ishod = Arhiviraj(z);
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_TRUE(ishod.greska.contains(QStringLiteral("Baza podataka je oštećena: ") + QDir::toNativeSeparators(m_baza)))
      << ishod.greska.toStdString();
  EXPECT_EQ(otisak(kopija), zdrava);
}

// A backup of all databases saves every sound one past a damaged one, packs
// the day archive, and names the damaged one with what to do; the last sound
// copy of the damaged one stays as it was.
TEST_F(ArhiviranjeTest, AllDatabasesSaveEverySoundOneAndNameTheDamagedOne) {
  const QString folder = QFileInfo(m_baza).absolutePath();
  const QString ostecena = QDir(folder).filePath(QStringLiteral("A oštećena.db"));
  const QString posle = QDir(folder).filePath(QStringLiteral("Zadnja.db"));
  ASSERT_TRUE(QFile::copy(m_baza, ostecena));
  ASSERT_TRUE(QFile::copy(m_baza, posle));
  ZadatakArhive z;
  z.baza = m_baza;
  z.sveBaze = true;
  z.pakuj = false;
  ASSERT_TRUE(Arhiviraj(z).uspeh);
  const QString kopijaOstecene = joinPath(FolderArhive(), QStringLiteral("A oštećena.db"));
  const QByteArray zdrava = otisak(kopijaOstecene);
  ASSERT_TRUE(ostetiTabelu(ostecena, QStringLiteral("Stavka")));

  z.pakuj = true;
  z.datum = QDate(2025, 12, 30);
  const IshodArhive ishod = Arhiviraj(z);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  EXPECT_EQ(ishod.ostecene, QStringList{ostecena});
  for (const QString& ime : {QStringLiteral("Plata 2024.db"), QStringLiteral("Zadnja.db")})
    EXPECT_TRUE(ishod.napravljeno.contains(joinPath(FolderArhive(), ime))) << str(ime);
  EXPECT_TRUE(ishod.napravljeno.contains(DnevnaArhiva(z.datum)));
  EXPECT_EQ(str(stavkeArhive(DnevnaArhiva(z.datum)).join(u',')), "A oštećena.db,Plata 2024.db,Zadnja.db")
      << "the damaged one's last sound copy goes along";
  EXPECT_EQ(otisak(kopijaOstecene), zdrava);
  EXPECT_TRUE(PorukaArhive(ishod).contains(QStringLiteral("Baza podataka ") + QDir::toNativeSeparators(ostecena) +
                                           QStringLiteral(" je oštećena i nije arhivirana.")))
      << str(PorukaArhive(ishod));
}

// A backup killed at any moment shows no file to others while it runs, and
// the next backup removes what the killed one left, wherever the kill landed;
// other files stay.
TEST_F(ArhiviranjeTest, AKilledBackupShowsNothingToOthersAndTheNextRemovesItsLeftovers) {
  Umask maska(022);
  {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_baza);
    ASSERT_TRUE(c.open());
    // Enough pages that packing takes a while.
    ASSERT_TRUE(
        c.execute(QStringLiteral("CREATE TABLE Velika AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                 "SELECT i + 1 FROM n WHERE i < 60000) SELECT i, hex(randomblob(40)) AS t FROM n")));
  }
  ZadatakArhive z;
  z.baza = m_baza;
  z.datum = QDate(2025, 3, 7);
  const pid_t dete = ::fork();
  ASSERT_GE(dete, 0);
  if (dete == 0) {
    for (;;) Arhiviraj(z);
  }
  QStringList otvoreni;
  QElapsedTimer sat;
  sat.start();
  while (sat.elapsed() < 3000) {
    for (const QString& folder : {FolderArhive(), homeFolder()}) {
      const QDir dir(folder);
      for (const QString& ime : dir.entryList(QDir::Files | QDir::Hidden)) {
        const mode_t mod = modFajla(dir.filePath(ime));
        if (mod != 07777 && (mod & 077) != 0 && ime.contains(QStringLiteral("zip"))) otvoreni << ime;
      }
    }
  }
  ::kill(dete, SIGKILL);
  ::waitpid(dete, nullptr, 0);
  EXPECT_EQ(otvoreni, QStringList()) << "a file of the backup readable by others";

  // Leftovers as a kill leaves them, beside files that are not the backup's.
  const QDir arhiva(FolderArhive());
  // A kill during the copy leaves the partial copy's journal, with its copy or after it.
  const QStringList ostaci{QStringLiteral(".arhiv07-03.zip.AbC123"),
                           QStringLiteral(".arhiv07-03.zip.AbC123.xYz789"),
                           QStringLiteral(".kopija-Qw3rTy"),
                           QStringLiteral("Plata_Kopija.dump.Zx9876"),
                           QStringLiteral(".Plata 2024_Kopija.db.Jr4Lm2"),
                           QStringLiteral(".Plata 2024_Kopija.db.Jr4Lm2-journal"),
                           QStringLiteral(".Plata 2024_Kopija.db.Kq7Wn1-journal")};
  for (const QString& ime : ostaci + QStringList{QStringLiteral("beleska.txt"), QStringLiteral(".kopija-nije")})
    UpisiFajl(arhiva.filePath(ime), "x");
  UpisiFajl(QDir(homeFolder()).filePath(QStringLiteral(".Arh_Plata2024.zip.Mn0Pq1")), "x");
  const IshodArhive ishod = Arhiviraj(z);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  QStringList ostalo = arhiva.entryList(QDir::Files | QDir::Hidden);
  ostalo.sort();
  EXPECT_EQ(ostalo, (QStringList{QStringLiteral(".kopija-nije"), QStringLiteral("Plata 2024_Kopija.db"),
                                 QStringLiteral("arhiv07-03.zip"), QStringLiteral("beleska.txt")}));
  EXPECT_FALSE(QFileInfo::exists(QDir(homeFolder()).filePath(QStringLiteral(".Arh_Plata2024.zip.Mn0Pq1"))));
}

TEST_F(ArhiviranjeTest, TheDayArchiveHoldsAWholeCopyAndAFailedPackKeepsThePreviousOne) {
  Umask maska(022);
  ZadatakArhive z;
  z.baza = m_baza;
  z.datum = QDate(2025, 3, 7);
  const IshodArhive ishod = Arhiviraj(z);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  const QString dnevna = DnevnaArhiva(z.datum);
  EXPECT_EQ(str(QFileInfo(dnevna).fileName()), "arhiv07-03.zip");
  EXPECT_EQ(str(stavkeArhive(dnevna).join(u',')), "Plata 2024_Kopija.db") << "the copy keeps the blank";
  EXPECT_EQ(modFajla(dnevna), 0600);
  EXPECT_EQ(modFajla(FolderArhive()), 0700);
  const QString lokalna = QDir(homeFolder()).filePath(QStringLiteral("Arh_Plata2024.zip"));
  EXPECT_TRUE(QFileInfo(lokalna).isFile()) << "the zip names lose the blank";

  QTemporaryDir raspakovano;
  const QString kopija = raspakuj(dnevna, QStringLiteral("Plata 2024_Kopija.db"),
                                  raspakovano.filePath(QStringLiteral("Plata 2024_Kopija.db")));
  ASSERT_FALSE(kopija.isEmpty());
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + kopija);
  ASSERT_TRUE(c.open());
  EXPECT_EQ(str(c.scalar(QStringLiteral("PRAGMA integrity_check")).value_or(QVariant()).toString()), "ok");
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Stavka")).value_or(QVariant()).toInt(), 500);

  // A pack that fails leaves the day's archive as it was, and nothing beside it.
  const QByteArray pre = otisak(dnevna);
  QString greska;
  EXPECT_FALSE(Pakuj(dnevna, QDir(m_kuca.path()).filePath(QStringLiteral("nema/*.db")), &greska));
  EXPECT_FALSE(PokreniPakovanje(dnevna, {kopija}, &greska)) << "an archive of that name is never written into";
  EXPECT_EQ(otisak(dnevna), pre);
  EXPECT_EQ(str(QDir(FolderArhive()).entryList(QDir::Files | QDir::Hidden).join(u',')),
            "arhiv07-03.zip,Plata 2024_Kopija.db");
}

// The copy is packed once: the target's archive is the day archive byte for
// byte, on the local disk and on a removable volume, each its owner's only,
// and it unpacks to the database.
TEST_F(ArhiviranjeTest, TheTargetGetsTheDayArchiveItself) {
  Umask maska(022);
  QTemporaryDir disk;
  struct Slucaj {
    const char* opis;
    OdredisteArhive odrediste;
    bool sveBaze;
    QString cilj;
    const char* stavke;
  };
  // All databases first: the archive folder holds no copy of one yet.
  const Slucaj slucajevi[] = {
      {"AllDatabasesOnARemovableVolume", OdredisteArhive::PrenosniDisk, true,
       QDir(disk.path()).filePath(QStringLiteral("Arh_07-03.zip")), "Plata 2024.db"},
      {"LocalDisk", OdredisteArhive::LokalniDisk, false,
       QDir(homeFolder()).filePath(QStringLiteral("Arh_Plata2024.zip")), "Plata 2024_Kopija.db"},
      {"RemovableVolume", OdredisteArhive::PrenosniDisk, false,
       QDir(disk.path()).filePath(QStringLiteral("Arh_Plata2024.zip")), "Plata 2024_Kopija.db"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    ZadatakArhive z;
    z.baza = m_baza;
    z.sveBaze = s.sveBaze;
    z.odrediste = s.odrediste;
    z.disk = disk.path();
    z.datum = QDate(2025, 3, 7);
    const IshodArhive ishod = Arhiviraj(z);
    ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
    const QString dnevna = DnevnaArhiva(z.datum);
    EXPECT_EQ(ishod.napravljeno.mid(ishod.napravljeno.size() - 2), (QStringList{dnevna, s.cilj}));
    ASSERT_TRUE(QFileInfo(s.cilj).isFile());
    EXPECT_EQ(otisak(s.cilj), otisak(dnevna));
    EXPECT_EQ(modFajla(s.cilj), 0600);
    EXPECT_EQ(str(stavkeArhive(s.cilj).join(u',')), s.stavke);
    QTemporaryDir raspakovano;
    const QString kopija =
        raspakuj(s.cilj, QString::fromUtf8(s.stavke), raspakovano.filePath(QString::fromUtf8(s.stavke)));
    ASSERT_FALSE(kopija.isEmpty());
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + kopija);
    ASSERT_TRUE(c.open());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Stavka")).value_or(QVariant()).toInt(), 500);
  }
}

// The target's archive on a volume that fills up midway is not left cut:
// the earlier archive of that name stays as it was and nothing else is on
// the volume; the day archive, finished before, stays whole; the user reads
// that the packing failed and why.
TEST_F(ArhiviranjeTest, ATargetThatFillsUpKeepsItsEarlierArchive) {
  PunDisk disk;
  ORSEK_PUN_DISK(disk);
  {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_baza);
    ASSERT_TRUE(c.open());
    // An archive larger than the volume's room.
    ASSERT_TRUE(
        c.execute(QStringLiteral("CREATE TABLE Velika AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                 "SELECT i + 1 FROM n WHERE i < 20000) SELECT i, hex(randomblob(40)) AS t FROM n")));
  }
  const QString cilj = disk.putanja(QStringLiteral("Arh_Plata2024.zip"));
  UpisiFajl(cilj, "ranija arhiva");
  disk.napuni();
  ZadatakArhive z;
  z.baza = m_baza;
  z.odrediste = OdredisteArhive::PrenosniDisk;
  z.disk = disk.koren();
  z.datum = QDate(2025, 3, 7);
  const IshodArhive ishod = Arhiviraj(z);
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_TRUE(ishod.greska.startsWith(QStringLiteral("Pakovanje podataka nije uspelo: Arhiva nije upisana: ") + cilj))
      << str(ishod.greska);
  EXPECT_TRUE(ishod.greska.endsWith(RazlogGreskeFajla(ENOSPC))) << str(ishod.greska);
  EXPECT_EQ(ProcitajFajl(cilj), QByteArray("ranija arhiva"));
  EXPECT_EQ(str(disk.imena().join(u',')), "Arh_Plata2024.zip");
  EXPECT_EQ(str(stavkeArhive(DnevnaArhiva(z.datum)).join(u',')), "Plata 2024_Kopija.db");
}

TEST_F(ArhiviranjeTest, AllDatabasesGoToTheDayArchiveAndPlainCopiesToTheRemovableVolume) {
  const QString druga = QDir(QFileInfo(m_baza).absolutePath()).filePath(QStringLiteral("Druga.db"));
  ASSERT_TRUE(QFile::copy(m_baza, druga));
  QTemporaryDir disk;
  ZadatakArhive z;
  z.baza = m_baza;
  z.sveBaze = true;
  z.odrediste = OdredisteArhive::PrenosniDisk;
  z.disk = disk.path();
  z.datum = QDate(2025, 12, 31);
  ASSERT_TRUE(Arhiviraj(z).uspeh);
  EXPECT_EQ(str(stavkeArhive(DnevnaArhiva(z.datum)).join(u',')), "Druga.db,Plata 2024.db");
  EXPECT_TRUE(QFileInfo(QDir(disk.path()).filePath(QStringLiteral("Arh_31-12.zip"))).isFile());

  z.sveBaze = false;
  z.pakuj = false;
  ASSERT_TRUE(Arhiviraj(z).uspeh);
  const QString naDisku = QDir(disk.path()).filePath(QStringLiteral("Arh_Plata 2024.db"));
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + naDisku);
  ASSERT_TRUE(c.open());
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Stavka")).value_or(QVariant()).toInt(), 500);

  z.baza = QDir(m_kuca.path()).filePath(QStringLiteral("nema.db"));
  const IshodArhive neuspeh = Arhiviraj(z);
  EXPECT_FALSE(neuspeh.uspeh);
  EXPECT_TRUE(neuspeh.greska.startsWith(QStringLiteral("Kopiranje podataka nije ispravno"))) << str(neuspeh.greska);
}

// The bar of one archive of several databases follows the packer file by
// file: every file is named as it is packed, in the archive's order, the bar
// only moves forward and ends full.
TEST_F(ArhiviranjeTest, TheProgressOfASingleArchiveNamesEachFileItPacks) {
  struct Zapis : Napredak {
    struct Korak {
      int uradjeno, ukupno;
      QString opis;
    };
    void javi(int uradjeno, int ukupno, const QString& opis) override { koraci.push_back({uradjeno, ukupno, opis}); }
    std::vector<Korak> koraci;
  } zapis;
  const QString folder = QFileInfo(m_baza).absolutePath();
  for (const char* ime : {"Druga.db", "Treca.db"})
    ASSERT_TRUE(QFile::copy(m_baza, QDir(folder).filePath(QString::fromLatin1(ime))));
  ZadatakArhive z;
  z.baza = m_baza;
  z.sveBaze = true;
  z.datum = QDate(2025, 3, 7);
  const IshodArhive ishod = Arhiviraj(z, &zapis);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);

  const QString pakovanje = QStringLiteral("Arhiviranje podataka: pakovanje arhiv07-03.zip: ");
  QStringList upakovani;
  for (const auto& k : zapis.koraci)
    if (k.opis.startsWith(pakovanje) && !upakovani.contains(k.opis.mid(pakovanje.size())))
      upakovani << k.opis.mid(pakovanje.size());
  EXPECT_EQ(str(upakovani.join(u',')), "Druga.db,Plata 2024.db,Treca.db");
  ASSERT_FALSE(zapis.koraci.empty());
  EXPECT_TRUE(std::is_sorted(zapis.koraci.begin(), zapis.koraci.end(),
                             [](const auto& a, const auto& b) { return a.uradjeno < b.uradjeno; }));
  EXPECT_EQ(zapis.koraci.back().uradjeno, zapis.koraci.back().ukupno);
  for (const auto& k : zapis.koraci) EXPECT_EQ(k.ukupno, zapis.koraci.front().ukupno) << str(k.opis);
}

// A Stop anywhere in a backup leaves no unfinished archive nor any part of
// one, and the earlier archive of the name being written as it was: the
// user's archive always (it is written last), the day archive whenever the
// Stop came before the user's archive was begun.
TEST_F(ArhiviranjeTest, AStopLeavesNoUnfinishedArchiveAndTheEarlierOneOfItsNameAsItWas) {
  ZadatakArhive z;
  z.baza = m_baza;
  z.datum = QDate(2025, 3, 7);
  PrekidNaKoraku brojac;
  ASSERT_TRUE(Arhiviraj(z, &brojac).uspeh);
  const int ukupno = brojac.javljeno();
  ASSERT_GE(ukupno, 4);
  {
    // The database changes, so that a new archive would differ from the earlier one.
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_baza);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO Stavka (Tekst) VALUES ('novi red')")));
  }
  const QString dnevna = DnevnaArhiva(z.datum);
  const QString lokalna = QDir(homeFolder()).filePath(QStringLiteral("Arh_Plata2024.zip"));
  const QByteArray preDnevne = otisak(dnevna);
  const QByteArray preLokalne = otisak(lokalna);
  // Before the copy, before the day archive, within it, and within the user's
  // archive; the steps after the last one are the ends told, which read no Stop.
  for (const int korak : std::set<int>{1, 2, 3, ukupno / 2, ukupno - 2}) {
    SCOPED_TRACE(korak);
    PrekidNaKoraku prekid(korak);
    const IshodArhive ishod = Arhiviraj(z, &prekid);
    EXPECT_TRUE(ishod.prekinuto);
    EXPECT_FALSE(ishod.uspeh);
    EXPECT_EQ(str(ishod.greska), str(kArhiviranjePrekinuto));
    // The packer asks for the Stop less often than it tells its share.
    EXPECT_GE(prekid.javljenoPriPrekidu(), korak);
    EXPECT_EQ(prekid.javljeno(), prekid.javljenoPriPrekidu()) << "nothing goes on once Stop was read";
    EXPECT_EQ(otisak(lokalna), preLokalne);
    if (prekid.opisi.filter(QStringLiteral("pakovanje Arh_Plata2024.zip")).isEmpty()) {
      EXPECT_EQ(otisak(dnevna), preDnevne);
    }
    EXPECT_EQ(str(QDir(FolderArhive()).entryList(QDir::Files | QDir::Hidden).join(u',')),
              "arhiv07-03.zip,Plata 2024_Kopija.db");
    EXPECT_EQ(str(QDir(homeFolder()).entryList(QDir::Files | QDir::Hidden).join(u',')), "Arh_Plata2024.zip");
  }
}

// The check of a large database and its copy each take a while: a Stop
// read between them leaves the earlier copy as it was, and no part of a new one.
TEST_F(ArhiviranjeTest, AStopBetweenTheCheckAndTheCopyKeepsTheEarlierCopy) {
  ZadatakArhive z;
  z.baza = m_baza;
  z.datum = QDate(2025, 3, 7);
  ASSERT_TRUE(Arhiviraj(z).uspeh);
  {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_baza);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO Stavka (Tekst) VALUES ('novi red')")));
  }
  const QString kopija = QDir(FolderArhive()).filePath(QStringLiteral("Plata 2024_Kopija.db"));
  const QByteArray pre = otisak(kopija);
  // The first reading starts the copy's piece, the second follows the check.
  PrekidNaKoraku prekid = PrekidNaKoraku::posleCitanja(1);
  const IshodArhive ishod = Arhiviraj(z, &prekid);
  EXPECT_TRUE(ishod.prekinuto);
  EXPECT_EQ(str(ishod.greska), str(kArhiviranjePrekinuto));
  EXPECT_EQ(prekid.javljeno(), 1) << "the Stop came within the copy's piece";
  EXPECT_EQ(otisak(kopija), pre);
  EXPECT_EQ(str(QDir(FolderArhive()).entryList(QDir::Files | QDir::Hidden).join(u',')),
            "arhiv07-03.zip,Plata 2024_Kopija.db");
}

TEST_F(ArhiviranjeTest, TheWindowSavesTheWorkingDatabase) {
  gImeBaze = m_baza;
  test::SkriptaPitanja pitanja({}, {}, vbOK);
  whenModalShown<frmBackup>([](frmBackup& p) {
    EXPECT_EQ(str(p.zadatak().baza), str(gImeBaze));
    // With no removable volume the local disk is the target; with one, that volume.
    const QString prenosni = PrenosniDisk();
    EXPECT_EQ(p.zadatak().odrediste, prenosni.isEmpty() ? OdredisteArhive::LokalniDisk : OdredisteArhive::PrenosniDisk);
    EXPECT_EQ(p.findChild<QWidget*>(QStringLiteral("Drive1"))->isEnabled(), !prenosni.isEmpty());
    p.findChild<QRadioButton*>(QStringLiteral("optLokalni"))->setChecked(true);
    p.findChild<QPushButton*>(QStringLiteral("cmdSnimi"))->click();
  });
  frmBackup prozor(nullptr, pitanja);
  prozor.exec();
  EXPECT_TRUE(prozor.ishod().uspeh) << str(prozor.ishod().greska);
  EXPECT_TRUE(QFileInfo(DnevnaArhiva(QDate::currentDate())).isFile());
  // The user is told the backup is done and where its archive is.
  const QStringList poruke = pitanja.tekstovi();
  ASSERT_EQ(poruke.size(), 1);
  EXPECT_TRUE(poruke[0].startsWith(QStringLiteral("Arhiviranje podataka je završeno."))) << str(poruke[0]);
  EXPECT_TRUE(poruke[0].contains(QDir::toNativeSeparators(DnevnaArhiva(QDate::currentDate())))) << str(poruke[0]);
  gImeBaze.clear();
}

TEST_F(ArhiviranjeTest, AnOdbcDataSourceHasNoBackup) {
  test::SkriptaPitanja pitanja({}, {}, vbOK);
  gTipKonekcije = static_cast<int>(DbKind::Odbc);
  gKonekcijaString = QStringLiteral("Provider=ODBC;Data Source=VRK;");
  ArhivirajRadniServer(pitanja);
  gTipKonekcije = static_cast<int>(DbKind::Embedded);
  gKonekcijaString.clear();
  EXPECT_TRUE(pitanja.tekstovi().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(FolderArhive()));
}

// A pg_dump of the test's own, found first on the PATH, that writes its
// process number into `pid` and then runs `telo`; the settings' home is
// `kuca`. The PATH and the home are put back when it goes.
class LazniPgDump {
 public:
  LazniPgDump(const QString& kuca, const QByteArray& telo)
      : m_pid(m_alati.filePath(QStringLiteral("pid"))),
        m_staraKuca(qgetenv("ORSEK_HOME")),
        m_staraPutanja(qgetenv("PATH")) {
    const QString alat = m_alati.filePath(QStringLiteral("pg_dump"));
    UpisiFajl(alat, "#!/bin/sh\necho $$ > '" + m_pid.toUtf8() + "'\n" + telo);
    EXPECT_TRUE(QFile::setPermissions(alat, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("ORSEK_HOME", kuca.toUtf8());
    qputenv("PATH", m_alati.path().toUtf8() + ':' + m_staraPutanja);
  }
  ~LazniPgDump() {
    qputenv("ORSEK_HOME", m_staraKuca);
    qputenv("PATH", m_staraPutanja);
  }
  LazniPgDump(const LazniPgDump&) = delete;
  LazniPgDump& operator=(const LazniPgDump&) = delete;

  const QString& pid() const { return m_pid; }

 private:
  QTemporaryDir m_alati;
  const QString m_pid;
  const QByteArray m_staraKuca;
  const QByteArray m_staraPutanja;
};

// A pg_dump that does not end: the window keeps running its events while it
// waits, and after the time allowed the dump is stopped and reported by name.
TEST(ArhiviranjeServera, ADumpThatDoesNotEndIsStoppedAfterItsTimeAndNamed) {
  QTemporaryDir kuca;
  const LazniPgDump alat(kuca.path(), "exec sleep 600\n");
  const QString& pid = alat.pid();
  int otkucaja = 0;
  QTimer sat;
  QObject::connect(&sat, &QTimer::timeout, [&otkucaja] { ++otkucaja; });
  sat.start(50);
  const IshodArhive ishod = ArhivirajServer({QStringLiteral("Provider=PostgreSQL;Data Source=localhost;Initial "
                                                            "Catalog=firma_2025;User ID=plate")},
                                            QDate(2025, 1, 2), std::chrono::milliseconds(700));
  // Waited for without a limit, the dump would still be running now.
  const QByteArray dump = ProcitajFajl(pid).trimmed();
  ASSERT_FALSE(dump.isEmpty()) << "the dump was started";
  EXPECT_NE(::kill(dump.toInt(), 0), 0) << "the dump was stopped after its time";
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_TRUE(ishod.greska.contains(QStringLiteral("pg_dump")) && ishod.greska.contains(QStringLiteral("firma_2025")))
      << str(ishod.greska);
  EXPECT_GE(otkucaja, 3) << "the window's events stood still during the dump";
  EXPECT_TRUE(QDir(FolderArhive()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A Stop while pg_dump works ends it and leaves no part of its dump.
TEST(ArhiviranjeServera, AStopEndsTheDumpUnderWayAndLeavesNothing) {
  QTemporaryDir kuca;
  // Writes into its file and then works on until it is ended.
  const LazniPgDump alat(kuca.path(),
                         "for a in \"$@\"; do case \"$a\" in --file=*) echo deo > \"${a#--file=}\";; esac; done\n"
                         "exec sleep 600\n");
  const QString& pid = alat.pid();
  // Stop is pressed once the dump has written into its file.
  struct PrekidPosleUpisa : Napredak {
    void javi(int, int, const QString&) override {}
    bool trazenPrekid() override {
      if (QFileInfo(pid).size() == 0) return false;
      const QFileInfoList dumpovi = QDir(FolderArhive()).entryInfoList(QDir::Files | QDir::Hidden);
      return std::any_of(dumpovi.begin(), dumpovi.end(), [](const QFileInfo& f) { return f.size() > 0; });
    }
    QString pid;
  } prekid;
  prekid.pid = pid;
  const IshodArhive ishod = ArhivirajServer({QStringLiteral("Provider=PostgreSQL;Data Source=localhost;Initial "
                                                            "Catalog=firma_2025;User ID=plate")},
                                            QDate(2025, 1, 2), kRokSnimanjaServera, &prekid);
  const QByteArray dump = ProcitajFajl(pid).trimmed();
  ASSERT_FALSE(dump.isEmpty()) << "the dump was started";
  EXPECT_NE(::kill(dump.toInt(), 0), 0) << "the dump was ended";
  EXPECT_TRUE(ishod.prekinuto);
  EXPECT_EQ(str(ishod.greska), str(kArhiviranjePrekinuto));
  EXPECT_TRUE(QDir(FolderArhive()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

class ArhiviranjeServeraTest : public DatabaseTest {};

TEST_P(ArhiviranjeServeraTest, TheServerDatabaseIsDumpedAndPacked) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "a server database only";
  QTemporaryDir kuca;
  const QByteArray stara = qgetenv("ORSEK_HOME");
  qputenv("ORSEK_HOME", kuca.path().toUtf8());
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Stavka (Id INTEGER, Tekst VARCHAR(20))")));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Stavka VALUES (1, 'jedan'), (2, 'dva')")));
  const IshodArhive ishod = ArhivirajServer({connectionString()}, QDate(2025, 1, 2));
  qputenv("ORSEK_HOME", stara);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  const QString ime = ConnectionString(connectionString()).catalog() + QStringLiteral("_Kopija.dump");
  ASSERT_EQ(str(stavkeArhive(ishod.napravljeno.value(1)).join(u',')), str(ime));
  EXPECT_EQ(modFajla(ishod.napravljeno.value(0)), 0600);
  QProcess lista;
  lista.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                     QStringLiteral("pg_restore -l \"$1\" 2>/dev/null || "
                                                    "/usr/lib/postgresql/*/bin/pg_restore -l \"$1\""),
                                     QStringLiteral("sh"), ishod.napravljeno.value(0)});
  ASSERT_TRUE(lista.waitForFinished());
  EXPECT_TRUE(QString::fromUtf8(lista.readAllStandardOutput()).contains(QStringLiteral("TABLE DATA public stavka")));
}

// The backup command closes the working database, hands over to the backup
// window of its kind, and opens the database again; where no such window is,
// what the user reads goes to the caller that started it, and to nobody else.
TEST_P(ArhiviranjeServeraTest, TheBackupCommandTellsOnlyItsCallerAndOpensTheDatabaseAgain) {
  const auto vrati = qScopeGuard([] {
    gKonekcija.reset();
    gKonekcijaString.clear();
    gTipKonekcije = 1;
    gProzoriRadneBaze = {};
  });
  gKonekcijaString = connectionString();
  gKonekcija = std::make_unique<Connection>(gKonekcijaString);
  ASSERT_TRUE(gKonekcija->open());
  gTipKonekcije = static_cast<int>(kind());
  gProzoriRadneBaze = {};
  clearRecordedMessages();

  SkriptaPitanja bezProzora;
  EXPECT_FALSE(SnimiRadnuBazu(bezProzora).has_value());
  EXPECT_EQ(bezProzora.tekstovi(),
            QStringList{QStringLiteral("Arhiviranje podataka nije dostupno na ovoj radnoj stanici.")});
  EXPECT_TRUE(recordedMessages().empty()) << "nothing shown past the caller";
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());

  int zatvorena = 0;
  const auto prozor = [&zatvorena](PitanjaKorisniku&) { zatvorena += gKonekcija->isOpen() ? 0 : 1; };
  gProzoriRadneBaze.arhiviranje = prozor;
  gProzoriRadneBaze.arhiviranjeServera = prozor;
  SkriptaPitanja saProzorom;
  EXPECT_FALSE(SnimiRadnuBazu(saProzorom).has_value());
  EXPECT_EQ(zatvorena, 1) << "the window copies a closed database";
  EXPECT_TRUE(saProzorom.izreceno().empty());
  EXPECT_TRUE(gKonekcija->isOpen());
  EXPECT_TRUE(db().execute(QStringLiteral("SELECT 1"))) << "the test's own session is untouched";
}

ORSEK_ON_EVERY_DATABASE(ArhiviranjeServeraTest);

}  // namespace
}  // namespace orsek::test
