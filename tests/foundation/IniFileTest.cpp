#include "foundation/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include <sys/resource.h>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// Texts are compared as std::string so that a failure prints them readably.
std::string str(const std::optional<QString>& text) {
  return text ? text->toStdString() : "<none>";
}

std::string readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

class IniFileTest : public ::testing::Test {
 protected:
  QString path(const QString& name = u"vrk.ini"_s) const { return m_dir.filePath(name); }
  QTemporaryDir m_dir;
};

TEST_F(IniFileTest, WriteKeepsCommentsBlankAndUnknownLines) {
  writeBytes(path(),
             "; Orsek settings\n"
             "# another comment\n"
             "\n"
             "[Opsti]\n"
             "; SisBaza=commented out\n"
             "Stampac = Laser\n"
             "junk line without equals\n"
             "\n"
             "[Vrk ProBaza]\n"
             "SisBaza=\"Provider=SQLite;Data Source=/x.db\"\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  EXPECT_EQ(str(ini.value(u"Opsti"_s, u"SisBaza"_s)), "<none>") << "a commented-out key is not a key";

  ini.setValue(u"OPSTI"_s, u"Stampac"_s, u"Matricni"_s);
  ini.setValue(u"Opsti"_s, u"Boja"_s, u"Plava"_s);
  ini.setValue(u"Novo"_s, u"K"_s, u"1"_s);
  ASSERT_TRUE(ini.save(path())) << ini.errorString().toStdString();

  EXPECT_EQ(readBytes(path()),
            "; Orsek settings\n"
            "# another comment\n"
            "\n"
            "[Opsti]\n"
            "; SisBaza=commented out\n"
            "Stampac=Matricni\n"
            "junk line without equals\n"
            "Boja=Plava\n"
            "\n"
            "[Vrk ProBaza]\n"
            "SisBaza=\"Provider=SQLite;Data Source=/x.db\"\n"
            "\n"
            "[Novo]\n"
            "K=1\n");
}

TEST_F(IniFileTest, SectionsAndKeysCompareWithoutRegardToCase) {
  writeBytes(path(),
             "[Vrk ProBaza]\n"
             "SisBaza = Data Source=/a.db \n"
             "[Šifre]\n"
             "Čuvaj=Da\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  EXPECT_EQ(str(ini.value(u"vrk probaza"_s, u"SISBAZA"_s)), "Data Source=/a.db");
  EXPECT_EQ(str(ini.value(u"ŠIFRE"_s, u"čuvaj"_s)), "Da");

  ini.setValue(u"VRK PROBAZA"_s, u"sisbaza"_s, u"x"_s);
  EXPECT_EQ(ini.sections().join(u'|').toStdString(), "Vrk ProBaza|Šifre") << "no second section in another case";
  EXPECT_EQ(ini.lines().filter(u"sisbaza"_s, Qt::CaseInsensitive).size(), 1) << "the key is replaced, not added";
  EXPECT_EQ(str(ini.value(u"Vrk ProBaza"_s, u"SisBaza"_s)), "x");
}

TEST_F(IniFileTest, KeysBelongToTheirOwnSection) {
  writeBytes(path(),
             "[A]\n"
             "K=a\n"
             "[B]\n"
             "L=b\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  EXPECT_EQ(str(ini.value(u"B"_s, u"K"_s)), "<none>");
  EXPECT_EQ(str(ini.value(u"C"_s, u"K"_s)), "<none>");
  ini.setValue(u"B"_s, u"K"_s, u"b"_s);
  EXPECT_EQ(str(ini.value(u"A"_s, u"K"_s)), "a");
  EXPECT_EQ(str(ini.value(u"B"_s, u"K"_s)), "b");
}

TEST_F(IniFileTest, RoundTripOfLongUtf8ValueInSectionWithBlank) {
  QString connection =
      u"Provider=PostgreSQL;Data Source=server.example;Initial Catalog=orsek;User ID=Đorđe Šćepanović;"
      u"Application Name="_s;
  while (connection.size() < 600) connection += u"ČćŽž0123456789"_s;
  {
    IniFile ini;
    ASSERT_TRUE(ini.load(path()));
    ini.setValue(u"Vrk ProBaza"_s, u"SisBaza"_s, connection);
    ASSERT_TRUE(ini.save(path())) << ini.errorString().toStdString();
  }
  EXPECT_NE(readBytes(path()).find(connection.toStdString()), std::string::npos) << "the file is UTF-8";
  IniFile again;
  ASSERT_TRUE(again.load(path()));
  EXPECT_EQ(str(again.value(u"Vrk ProBaza"_s, u"SisBaza"_s)), connection.toStdString());
}

TEST_F(IniFileTest, ReadsWindowsLineEndsByteOrderMarkAndQuotes) {
  writeBytes(path(), "\xEF\xBB\xBF[Opsti]\r\nPrvi=1\r\nNavodnici=\" a b \"\r\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  EXPECT_EQ(str(ini.value(u"Opsti"_s, u"Prvi"_s)), "1");
  EXPECT_EQ(str(ini.value(u"Opsti"_s, u"Navodnici"_s)), " a b ");
}

TEST_F(IniFileTest, MissingFileIsAnEmptyStoreAndSaveCreatesItsFolder) {
  IniFile ini;
  const QString nested = path(u"a/b/vrk.ini"_s);
  ASSERT_TRUE(ini.load(nested));
  EXPECT_TRUE(ini.lines().isEmpty());
  ini.setValue(u"Opsti"_s, u"K"_s, u"v"_s);
  ASSERT_TRUE(ini.save(nested)) << ini.errorString().toStdString();
  EXPECT_EQ(readBytes(nested), "[Opsti]\nK=v\n");
}

// Limits the size of the files this process may write (root included), so
// that a write stops part-way, as on a full disk; lifts the limit again when
// it goes out of scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_old;
    limited.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return m_active; }

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = SIG_DFL;
  bool m_active = false;
};

TEST_F(IniFileTest, FailedSaveLeavesTheOldFileWhole) {
  // Folder permissions do not stop root; a file size limit does. The sizes
  // take both of the device's write paths: through its buffer and direct.
  const std::string old = "; keep me\n[Opsti]\nK=old\n";
  for (const int size : {10000, 200000}) {
    SCOPED_TRACE(size);
    writeBytes(path(), QByteArray::fromStdString(old));
    IniFile ini;
    ASSERT_TRUE(ini.load(path()));
    ini.setValue(u"Opsti"_s, u"K"_s, QString(size, u'x'));

    // Nothing may print while the limit holds (the test output may be a file
    // too), so the checks come after it is lifted.
    bool saved = true;
    bool limited = false;
    {
      FileSizeLimit limit(4096);
      limited = limit.active();
      if (limited) saved = ini.save(path());
    }
    ASSERT_TRUE(limited) << "could not limit the file size";
    EXPECT_FALSE(saved);
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(readBytes(path()), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString(), "vrk.ini")
        << "no temporary file is left behind";
  }
}

TEST_F(IniFileTest, SaveBelowARegularFileFails) {
  writeBytes(path(u"obican"_s), "not a folder");
  IniFile ini;
  ini.setValue(u"Opsti"_s, u"K"_s, u"v"_s);
  EXPECT_FALSE(ini.save(path(u"obican/vrk.ini"_s)));
  EXPECT_FALSE(ini.errorString().isEmpty());
  EXPECT_EQ(readBytes(path(u"obican"_s)), "not a folder");
}

}  // namespace
}  // namespace orsek

namespace orsek {
namespace {

// A settings file left by the Windows program, in Windows-1250 with Windows
// line ends: Č, Ć, Š, Ž and Đ in values and comments, written here as the
// code page's own bytes.
const QByteArray kCp1250File =
    "; Pode\x9A"
    "avanja firme \xC8"
    "a\xE8"
    "ak\r\n"
    "[Firma]\r\n"
    "Ime=\x8E"
    "u\xE6ko \xD0ur\xF0"
    "evi\xE6\r\n"
    "; \x8A"
    "ifra op\x9A"
    "tine\r\n"
    "Mesto=\x8A"
    "avnik\r\n"
    "\r\n"
    "[Konta]\r\n"
    "Neto5=5200\r\n";

TEST_F(IniFileTest, Windows1250FileIsReadAndWrittenBackInItsCodePage) {
  writeBytes(path(), kCp1250File);
  IniFile ini;
  ASSERT_TRUE(ini.load(path())) << ini.errorString().toStdString();
  EXPECT_EQ(str(ini.value(u"Firma"_s, u"Ime"_s)), "Žućko Đurđević");
  EXPECT_EQ(str(ini.value(u"firma"_s, u"mesto"_s)), "Šavnik");

  // A write of another key leaves every byte of the other lines; a new value
  // goes in in the same code page.
  ASSERT_TRUE(ini.writeKey(path(), u"Firma"_s, u"Grad"_s, u"Đakovica Čačak"_s)) << ini.errorString().toStdString();
  QByteArray expected = kCp1250File;
  expected.insert(expected.indexOf("\r\n\r\n[Konta]") + 2,
                  "Grad=\xD0"
                  "akovica \xC8"
                  "a\xE8"
                  "ak\r\n");
  EXPECT_EQ(readBytes(path()), expected.toStdString());
  ASSERT_TRUE(ini.writeKey(path(), u"Konta"_s, u"Neto5"_s, u"5300"_s)) << ini.errorString().toStdString();
  expected.replace("Neto5=5200", "Neto5=5300");
  EXPECT_EQ(readBytes(path()), expected.toStdString());

  // What the code page cannot hold is refused, never replaced.
  EXPECT_FALSE(ini.writeKey(path(), u"Firma"_s, u"Naziv"_s, u"Шабан"_s));
  EXPECT_NE(ini.errorString().indexOf(u"Ш"_s), -1) << ini.errorString().toStdString();
  EXPECT_EQ(readBytes(path()), expected.toStdString());
}

TEST_F(IniFileTest, FileOfNeitherEncodingIsNotRead) {
  // 0x81 is no character of Windows-1250, and alone it is no UTF-8 either.
  const QByteArray bytes = "[Firma]\nIme=\x81\xC8\n";
  writeBytes(path(), bytes);
  IniFile ini;
  EXPECT_FALSE(ini.load(path()));
  EXPECT_FALSE(ini.errorString().isEmpty());
  EXPECT_FALSE(ini.writeKey(path(), u"Firma"_s, u"Mesto"_s, u"Bar"_s));
  EXPECT_EQ(readBytes(path()), bytes.toStdString());
}

TEST_F(IniFileTest, WriteWaitsForTheLockOnlyWithinItsBound) {
  writeBytes(path(), "[Opsti]\nK=1\n");
  QLockFile other(path() + u".lock"_s);
  ASSERT_TRUE(other.tryLock(0)) << "another workstation is writing";
  IniFile ini;
  QElapsedTimer sat;
  sat.start();
  EXPECT_FALSE(ini.writeKey(path(), u"Opsti"_s, u"K"_s, u"2"_s, std::chrono::milliseconds(300)));
  const qint64 waited = sat.elapsed();
  EXPECT_GE(waited, 300);
  // Half the default wait: a write that ignored the bound given would have
  // waited the whole default, however busy the machine.
  EXPECT_LT(waited, IniFile::kLockWait.count() / 2);
  EXPECT_TRUE(ini.errorString().contains(path())) << "the message names the file waited for";
  EXPECT_EQ(readBytes(path()), "[Opsti]\nK=1\n");

  other.unlock();
  ASSERT_TRUE(ini.writeKey(path(), u"Opsti"_s, u"K"_s, u"2"_s)) << ini.errorString().toStdString();
  EXPECT_EQ(readBytes(path()), "[Opsti]\nK=2\n");
  EXPECT_FALSE(QFile::exists(path() + u".lock"_s)) << "the lock goes with the write";
}

// A window that counts how often it was painted.
class Platno : public QWidget {
 public:
  int slika = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++slika; }
};

TEST_F(IniFileTest, AWriteWaitingForAnotherKeepsTheWindowPaintedAndSaysWhichFileItWaitsFor) {
  writeBytes(path(), "[Opsti]\nK=1\n");
  Platno prozor;
  prozor.resize(200, 100);
  prozor.show();
  QApplication::processEvents();
  const int pre = prozor.slika;
  QLockFile other(path() + u".lock"_s);
  ASSERT_TRUE(other.tryLock(0)) << "another workstation is writing";

  // While the write waits the window is asked to repaint and the busy bar is
  // read; then the other workstation finishes its write.
  QString poruka;
  int tokom = -1;
  QTimer::singleShot(500, [&] {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* d = qobject_cast<QProgressDialog*>(w); d != nullptr && d->isVisible()) poruka = d->labelText();
    prozor.update();
  });
  QTimer::singleShot(1000, [&] {
    tokom = prozor.slika;
    other.unlock();
  });
  IniFile ini;
  EXPECT_TRUE(ini.writeKey(path(), u"Opsti"_s, u"K"_s, u"2"_s, std::chrono::seconds(20)))
      << ini.errorString().toStdString();
  EXPECT_GT(tokom, pre) << "the window was painted while the write waited";
  EXPECT_TRUE(poruka.contains(path())) << poruka.toStdString();
  EXPECT_EQ(readBytes(path()), "[Opsti]\nK=2\n");
  for (QWidget* w : QApplication::allWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w)) {
      EXPECT_FALSE(d->isVisible()) << "the busy bar goes with the wait";
    }
}

// A value, key or section that would not read back as written is refused.
TEST(IniFileRefusals, LineBreaksAndSeparatorsCannotForgeLines) {
  IniFile ini;
  ASSERT_TRUE(ini.setValue(QStringLiteral("Opsti"), QStringLiteral("Ime"), QStringLiteral("Ana")));
  const QStringList before = ini.lines();
  EXPECT_FALSE(ini.setValue(QStringLiteral("Opsti"), QStringLiteral("Ime"), QStringLiteral("x\n[Konta]\nKljuc=1")));
  EXPECT_FALSE(ini.setValue(QStringLiteral("Opsti"), QStringLiteral("A=B"), QStringLiteral("1")));
  EXPECT_FALSE(ini.setValue(QStringLiteral("Ana]_Baza"), QStringLiteral("Kljuc"), QStringLiteral("1")));
  EXPECT_FALSE(ini.setValue(QStringLiteral("Opsti"), QStringLiteral("Ime\r"), QStringLiteral("1")));
  EXPECT_EQ(ini.lines(), before);
}

}  // namespace
}  // namespace orsek
