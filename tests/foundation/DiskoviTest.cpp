/*
 * Checks how paths and mounted volumes are classified, whether items exist and which volumes are
 * listed. Two tables feed fixed strings and a made-up share list to tipZaVolumen and
 * lokalnaPutanjaMreze, so those cases do not depend on the machine. The later tests ask the
 * running system, so several of them check a range, a relation between two results or a skip
 * instead of one fixed answer. TipDiska takes its path by reference and turns it into the root of
 * the volume found, so both the returned number and the string are checked. Tests needing real
 * files share a fixture that changes the process's current folder.
 */
#include "foundation/Diskovi.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace orsek {
namespace {

// --- Classification of a volume -------------------------------------------

struct Volumen {
  const char* fsType;
  bool removable;
  const char* root;
  VrstaDiska ocekivano;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Volumen;
// without it a failing case would be shown as raw bytes. The second vfat row, with a false flag,
// prints as "vfat /media/ana/USB".
void PrintTo(const Volumen& v, std::ostream* os) {
  *os << v.fsType << (v.removable ? " removable " : " ") << v.root;
}

class TipZaVolumen : public ::testing::TestWithParam<Volumen> {};

TEST_P(TipZaVolumen, ClassifiesByTypeFlagAndMountPoint) {
  const Volumen& v = GetParam();
  // The type goes in as bytes because that is how QStorageInfo::fileSystemType() delivers it.
  EXPECT_EQ(tipZaVolumen(QByteArray(v.fsType), v.removable, QString::fromUtf8(v.root)), v.ocekivano);
}

// Several rows mark the edges of a rule. "XFS" shows that case does not matter. "/media" itself
// stays Fiksni while "/media/ana/USB" is Prenosni, so the mount point has to lie below that
// folder, and "/mediaserver/arhiva" shows that the prefix must end at a slash. The ramfs row has
// both removable hints, the flag and the mount point, and is still RamDisk.
INSTANTIATE_TEST_SUITE_P(Tabela, TipZaVolumen,
                         ::testing::Values(
                             // Local disks: fixed unless the device or the mount point says removable.
                             Volumen{"ext4", false, "/", VrstaDiska::Fiksni},
                             Volumen{"XFS", false, "/srv", VrstaDiska::Fiksni},
                             Volumen{"vfat", true, "/mnt/usb", VrstaDiska::Prenosni},
                             Volumen{"fuseblk", true, "/mnt/ntfs", VrstaDiska::Prenosni},
                             Volumen{"vfat", false, "/media/ana/USB", VrstaDiska::Prenosni},
                             Volumen{"exfat", false, "/run/media/ana/KARTICA", VrstaDiska::Prenosni},
                             Volumen{"ext4", false, "/media", VrstaDiska::Fiksni},
                             Volumen{"ext4", false, "/mediaserver/arhiva", VrstaDiska::Fiksni},
                             Volumen{"ext4", false, "/run/mediax/a", VrstaDiska::Fiksni},
                             // Network, optical and memory file systems win over the removable hints.
                             Volumen{"nfs4", false, "/mnt/server", VrstaDiska::Mrezni},
                             Volumen{"cifs", false, "/media/ana/plate", VrstaDiska::Mrezni},
                             Volumen{"smb3", false, "/mnt/plate", VrstaDiska::Mrezni},
                             Volumen{"fuse.sshfs", false, "/home/ana/server", VrstaDiska::Mrezni},
                             Volumen{"9p", false, "/mnt/host", VrstaDiska::Mrezni},
                             Volumen{"iso9660", true, "/media/ana/CD", VrstaDiska::CdRom},
                             Volumen{"udf", true, "/run/media/ana/DVD", VrstaDiska::CdRom},
                             Volumen{"tmpfs", false, "/tmp", VrstaDiska::RamDisk},
                             Volumen{"ramfs", true, "/media/ana/ram", VrstaDiska::RamDisk},
                             // Nothing to go on, or the running system's own pseudo file systems.
                             Volumen{"", false, "/mnt/x", VrstaDiska::Nepoznat},
                             Volumen{"", true, "/media/ana/USB", VrstaDiska::Nepoznat},
                             Volumen{"proc", false, "/proc", VrstaDiska::Nepoznat},
                             Volumen{"cgroup2", false, "/sys/fs/cgroup", VrstaDiska::Nepoznat},
                             Volumen{"devpts", false, "/dev/pts", VrstaDiska::Nepoznat}));

// --- Network paths ---------------------------------------------------------

TEST(MreznaPutanja, RecognisesShareForms) {
  EXPECT_TRUE(jeMreznaPutanja(QStringLiteral("//server/plate")));
  // Leading blanks are skipped and backslashes count as slashes; once the C++ escapes are
  // resolved, the text is two blanks and \\server\plate.
  EXPECT_TRUE(jeMreznaPutanja(QStringLiteral("  \\\\server\\plate")));
  // The scheme is recognised whatever its case.
  EXPECT_TRUE(jeMreznaPutanja(QStringLiteral("SMB://server/plate")));
  // One leading slash makes an ordinary absolute path, and a scheme followed by a single slash is
  // not a share either.
  EXPECT_FALSE(jeMreznaPutanja(QStringLiteral("/server/plate")));
  EXPECT_FALSE(jeMreznaPutanja(QStringLiteral("smb:/server/plate")));
  EXPECT_FALSE(jeMreznaPutanja(QStringLiteral("server/plate")));
}

struct Mreza {
  const char* putanja;
  // An empty text means that no mounted share holds the path. QString compares null and empty as
  // equal, so either result passes.
  const char* lokalno;
};

void PrintTo(const Mreza& m, std::ostream* os) {
  *os << m.putanja;
}

class LokalnaPutanjaMreze : public ::testing::TestWithParam<Mreza> {};

TEST_P(LokalnaPutanjaMreze, FindsItemOnMountedShare) {
  // The second share is listed in mixed case and with a trailing slash, while its table row asks
  // for //server2/dijeljeno. The match therefore has to level out the list's spelling as well as
  // the caller's. Its local folder contains ':' , '=' and ',' and must come back untouched.
  const QList<MrezniResurs> resursi = {
      {QStringLiteral("//server/plate"), QStringLiteral("/mnt/plate")},
      {QStringLiteral("//Server2/Dijeljeno/"),
       QStringLiteral("/run/user/1000/gvfs/smb-share:server=server2,share=dijeljeno")},
  };
  EXPECT_EQ(lokalnaPutanjaMreze(QString::fromUtf8(GetParam().putanja), resursi), QString::fromUtf8(GetParam().lokalno));
}

INSTANTIATE_TEST_SUITE_P(Tabela, LokalnaPutanjaMreze,
                         ::testing::Values(Mreza{"//server/plate/2024/plata.db", "/mnt/plate/2024/plata.db"},
                                           Mreza{"\\\\SERVER\\Plate\\2024\\plata.db", "/mnt/plate/2024/plata.db"},
                                           Mreza{"smb://server/plate/Moja%20plata.db", "/mnt/plate/Moja plata.db"},
                                           Mreza{"//server/plate", "/mnt/plate"},
                                           Mreza{"//server/plate/", "/mnt/plate"},
                                           Mreza{"//server2/dijeljeno/a.txt",
                                                 "/run/user/1000/gvfs/smb-share:server=server2,share=dijeljeno/a.txt"},
                                           // The share name must match whole, and ".." cannot leave the share.
                                           Mreza{"//server/platexx/a.txt", ""},
                                           Mreza{"//server/plate/../../etc/passwd", "/mnt/plate/etc/passwd"},
                                           Mreza{"//server/plate/..", "/mnt/plate"},
                                           // No share named, or a share that is not mounted, or not a network path.
                                           Mreza{"//server", ""}, Mreza{"//server/", ""},
                                           Mreza{"//drugi/plate/a.txt", ""}, Mreza{"/mnt/plate/a.txt", ""}));

// --- Type of the volume holding a path -------------------------------------

TEST(TipDiska, EmptyOrBlankPathGivesZeroAndStaysUnchanged) {
  for (const QString& prazna : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
    // TipDiska needs a modifiable string, so each round works on a copy and keeps the original for
    // the comparison.
    QString putanja = prazna;
    EXPECT_EQ(TipDiska(putanja), 0);
    EXPECT_EQ(putanja, prazna);
  }
}

TEST(TipDiska, RootGivesRootAndRealType) {
  QString putanja = QStringLiteral("/");
  const int tip = TipDiska(putanja);
  EXPECT_EQ(putanja, QStringLiteral("/"));
  // The kind of the root volume differs between machines, so only a range is checked. It relies on
  // the order of the VrstaDiska values: moving an enumerator into or out of Prenosni..RamDisk
  // changes what this test accepts.
  EXPECT_GE(tip, static_cast<int>(VrstaDiska::Prenosni));
  EXPECT_LE(tip, static_cast<int>(VrstaDiska::RamDisk));
}

TEST(TipDiska, PseudoFileSystemGivesItsMountAndZero) {
  // Some environments put something else at /proc, and then the expectations below would not
  // apply.
  if (QStorageInfo(QStringLiteral("/proc")).fileSystemType() != "proc")
    GTEST_SKIP() << "/proc is not a proc mount here";
  // The file lies two levels below the mount point, so a result of "/proc" shows that the path was
  // cut back to the mount and not merely to its parent folder.
  QString putanja = QStringLiteral("/proc/self/status");
  EXPECT_EQ(TipDiska(putanja), 0);
  EXPECT_EQ(putanja, QStringLiteral("/proc"));
}

TEST(TipDiska, UnmountedShareGivesNoVolumeAndStaysUnchanged) {
  // Linux would read //host/share as /host/share on the root volume; a share
  // that is not mounted here must not be mistaken for that.
  const QString mrezna = QStringLiteral("//orsek-nepostojeci-server/plate/plata.db");
  QString putanja = mrezna;
  EXPECT_EQ(TipDiska(putanja), static_cast<int>(VrstaDiska::NemaVolumena));
  EXPECT_EQ(putanja, mrezna);
}

// A temporary folder made current for the test, restored afterwards.
class UPrivremenomFolderu : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp, and GoogleTest then does not run the test body, so the
    // tests can count on the folder and its contents.
    ASSERT_TRUE(m_folder.isValid());
    // Has to be read before setCurrent, or TearDown would "restore" the temporary folder itself.
    m_prethodni = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("podaci")));
    // An ordinary name, a hidden one and one with brackets, which the wildcard tests need. Each
    // file is left empty and closed when its QFile goes out of scope.
    for (const char* ime : {"plata.db", ".skriveno", "[a].txt"}) {
      QFile datoteka(m_folder.filePath(QString::fromUtf8(ime)));
      ASSERT_TRUE(datoteka.open(QIODevice::WriteOnly));
    }
  }
  // The current folder belongs to the whole process, so a change left in place would reach later
  // tests. TearDown also runs before m_folder is destroyed, so the process has left the folder by
  // the time it is deleted.
  void TearDown() override { QDir::setCurrent(m_prethodni); }

  // Only joins the names and does not look at the disk, so it also serves for items that are meant
  // to be missing.
  QString putanja(const char* ime) const { return m_folder.filePath(QString::fromUtf8(ime)); }

  QTemporaryDir m_folder;
  QString m_prethodni;
};

TEST_F(UPrivremenomFolderu, TipDiskaOfMissingOrRelativePathIsThatOfItsFolder) {
  QString folder = m_folder.path();
  const int tipFoldera = TipDiska(folder);
  // The comparisons below mean something only if the folder itself has a real type, hence the
  // fatal check.
  ASSERT_GT(tipFoldera, 0);
  // The volume root must be the folder itself or an ancestor ending at a whole path part: "/tmp"
  // fits "/tmp/abc" but not "/tmpfs/abc". The root needs its own case, because "/" plus another
  // slash gives "//", which no normal path starts with.
  EXPECT_TRUE(m_folder.path() == folder || m_folder.path().startsWith(folder + QLatin1Char('/')) ||
              folder == QStringLiteral("/"))
      << folder.toStdString();

  // Neither "nema" nor "jos" exists, so the look-up has to climb to the nearest folder that does.
  QString nepostojeca = putanja("nema/jos/izvjestaj.pdf");
  EXPECT_EQ(TipDiska(nepostojeca), tipFoldera);
  EXPECT_EQ(nepostojeca, folder);

  // A bare name is resolved against the current folder, which SetUp has set to the temporary one.
  QString relativna = QStringLiteral("plata.db");
  EXPECT_EQ(TipDiska(relativna), tipFoldera);
  EXPECT_EQ(relativna, folder);
}

// --- Whether an item exists ------------------------------------------------

TEST_F(UPrivremenomFolderu, ItemExistFindsFoldersFilesAndRoots) {
  const QString podaci = putanja("podaci");
  EXPECT_TRUE(ItemExist(podaci));
  EXPECT_TRUE(ItemExist(podaci + QLatin1Char('/')));
  EXPECT_TRUE(ItemExist(QStringLiteral("  ") + podaci + QStringLiteral("/ ")));
  EXPECT_TRUE(ItemExist(putanja("plata.db")));
  EXPECT_TRUE(ItemExist(QStringLiteral("plata.db")));
  EXPECT_TRUE(ItemExist(QStringLiteral("podaci/")));
  // The root must survive the removal of a trailing slash; without its only character it would be
  // an empty path, which counts as missing.
  EXPECT_TRUE(ItemExist(QStringLiteral("/")));
  // Brackets are taken literally. Read as a character class, the name would stand for "a.txt",
  // which is not there.
  EXPECT_TRUE(ItemExist(putanja("[a].txt")));
  // One trailing '/' is dropped before the look-up, also after a file name.
  EXPECT_TRUE(ItemExist(putanja("plata.db/")));

  EXPECT_FALSE(ItemExist(putanja("nema.db")));
  EXPECT_FALSE(ItemExist(putanja("nema/plata.db")));
  EXPECT_FALSE(ItemExist(QString()));
  EXPECT_FALSE(ItemExist(QStringLiteral("   ")));
}

TEST_F(UPrivremenomFolderu, ItemExistMatchesWildcardsInLastPart) {
  struct Uzorak {
    const char* ime;
    bool postoji;
  };
  // '*' stands for any run of characters and '?' for exactly one: "p*a*.d?" fits plata.db as p, l,
  // a, ta, .d, b, while "p?.db" is too short and "plata.db?" wants one character more. "*.DB"
  // fails because case counts. "pod*" finds a folder, and ".skr*" a hidden file.
  const Uzorak uzorci[] = {
      {"*", true},          {"*.db", true},  {"pl?ta.db", true}, {"p*a*.d?", true}, {".skr*", true},
      {"[a]*", true},       {"pod*", true},  {"*.xls", false},   {"p?.db", false},  {"*.DB", false},
      {"plata.db?", false}, {"[b]*", false}, {"nema/*", false},
  };
  for (const Uzorak& u : uzorci) {
    EXPECT_EQ(ItemExist(putanja(u.ime)), u.postoji) << u.ime;
  }
  // A pattern without a folder is looked up in the current folder.
  EXPECT_TRUE(ItemExist(QStringLiteral("*.db")));
}

TEST(ItemExist, UnmountedSharePathDoesNotExist) {
  EXPECT_FALSE(ItemExist(QStringLiteral("//orsek-nepostojeci-server/plate/plata.db")));
  EXPECT_FALSE(ItemExist(QStringLiteral("\\\\orsek-nepostojeci-server\\plate")));
  EXPECT_FALSE(ItemExist(QStringLiteral("smb://orsek-nepostojeci-server/plate/")));
  // "//tmp" names a host, not the local /tmp.
  EXPECT_FALSE(ItemExist(QStringLiteral("//tmp")));
}

// --- Mounted volumes -------------------------------------------------------

TEST(LogickiDiskovi, ListsRootOnceAndNoSystemMounts) {
  const QStringList diskovi = LogickiDiskovi();
  EXPECT_TRUE(diskovi.contains(QStringLiteral("/")));
  QStringList bezPonavljanja = diskovi;
  // removeDuplicates edits the list in place and returns how many entries it removed, so it runs
  // on a copy and 0 means there were none.
  EXPECT_EQ(bezPonavljanja.removeDuplicates(), 0);
  for (const QString& koren : diskovi) {
    for (const char* sistemski : {"/proc", "/sys", "/dev"}) {
      const QString folder = QString::fromUtf8(sistemski);
      // The slash is added before the prefix test so that only the folder itself and what lies
      // below it are refused; a mount such as "/devices" would be allowed.
      EXPECT_FALSE(koren == folder || koren.startsWith(folder + QLatin1Char('/'))) << koren.toStdString();
    }
  }
}

TEST(PrenosniDisk, IsEmptyOrARemovableListedVolumeOtherThanRoot) {
  const QString prenosni = PrenosniDisk();
  // Having no removable volume is a normal result, so the rest is checked only where one is
  // mounted.
  if (prenosni.isEmpty()) return;
  EXPECT_NE(prenosni, QStringLiteral("/"));
  EXPECT_TRUE(LogickiDiskovi().contains(prenosni));
  // PrenosniDisk and TipDiska must agree on the volume; the copy keeps prenosni from being
  // rewritten.
  QString putanja = prenosni;
  EXPECT_EQ(TipDiska(putanja), static_cast<int>(VrstaDiska::Prenosni));
}

}  // namespace
}  // namespace orsek
