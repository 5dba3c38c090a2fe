#include "foundation/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace orsek {
namespace {

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

class IniFileTest : public ::testing::Test {
 protected:
  QString path(const QString& name = QStringLiteral("vrk.ini")) const { return m_dir.filePath(name); }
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
  EXPECT_FALSE(ini.value(QStringLiteral("Opsti"), QStringLiteral("SisBaza")).has_value())
      << "a commented-out key is not a key";

  ini.setValue(QStringLiteral("OPSTI"), QStringLiteral("Stampac"), QStringLiteral("Matricni"));
  ini.setValue(QStringLiteral("Opsti"), QStringLiteral("Boja"), QStringLiteral("Plava"));
  ini.setValue(QStringLiteral("Novo"), QStringLiteral("K"), QStringLiteral("1"));
  ASSERT_TRUE(ini.save(path())) << ini.errorString().toStdString();

  EXPECT_EQ(readBytes(path()).toStdString(),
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
  EXPECT_EQ(ini.value(QStringLiteral("vrk probaza"), QStringLiteral("SISBAZA")), QStringLiteral("Data Source=/a.db"));
  EXPECT_EQ(ini.value(QStringLiteral("ŠIFRE"), QStringLiteral("čuvaj")), QStringLiteral("Da"));

  ini.setValue(QStringLiteral("VRK PROBAZA"), QStringLiteral("sisbaza"), QStringLiteral("x"));
  EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Vrk ProBaza"), QStringLiteral("Šifre")}))
      << "no second section in another case";
  EXPECT_EQ(ini.lines().filter(QStringLiteral("sisbaza"), Qt::CaseInsensitive).size(), 1)
      << "the key is replaced, not added again";
}

TEST_F(IniFileTest, KeysBelongToTheirOwnSection) {
  writeBytes(path(),
             "[A]\n"
             "K=a\n"
             "[B]\n"
             "L=b\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  EXPECT_FALSE(ini.value(QStringLiteral("B"), QStringLiteral("K")).has_value());
  EXPECT_FALSE(ini.value(QStringLiteral("C"), QStringLiteral("K")).has_value());
  ini.setValue(QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("b"));
  EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("a"));
  EXPECT_EQ(ini.value(QStringLiteral("B"), QStringLiteral("K")), QStringLiteral("b"));
}

TEST_F(IniFileTest, RoundTripOfLongUtf8ValueInSectionWithBlank) {
  QString connection = QStringLiteral("Provider=PostgreSQL;Data Source=server.example;Initial Catalog=orsek;"
                                      "User ID=Đorđe Šćepanović;Application Name=");
  while (connection.size() < 600) connection += QStringLiteral("ČćŽž0123456789");
  {
    IniFile ini;
    ASSERT_TRUE(ini.load(path()));
    ini.setValue(QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza"), connection);
    ASSERT_TRUE(ini.save(path())) << ini.errorString().toStdString();
  }
  EXPECT_TRUE(readBytes(path()).contains(connection.toUtf8())) << "the file is UTF-8";
  IniFile again;
  ASSERT_TRUE(again.load(path()));
  EXPECT_EQ(again.value(QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza")), connection);
}

TEST_F(IniFileTest, ReadsWindowsLineEndsByteOrderMarkAndQuotes) {
  writeBytes(path(), "\xEF\xBB\xBF[Opsti]\r\nPrvi=1\r\nNavodnici=\" a b \"\r\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  EXPECT_EQ(ini.value(QStringLiteral("Opsti"), QStringLiteral("Prvi")), QStringLiteral("1"));
  EXPECT_EQ(ini.value(QStringLiteral("Opsti"), QStringLiteral("Navodnici")), QStringLiteral(" a b "));
}

TEST_F(IniFileTest, MissingFileIsAnEmptyStoreAndSaveCreatesItsFolder) {
  IniFile ini;
  const QString nested = path(QStringLiteral("a/b/vrk.ini"));
  ASSERT_TRUE(ini.load(nested));
  EXPECT_TRUE(ini.lines().isEmpty());
  ini.setValue(QStringLiteral("Opsti"), QStringLiteral("K"), QStringLiteral("v"));
  ASSERT_TRUE(ini.save(nested)) << ini.errorString().toStdString();
  EXPECT_EQ(readBytes(nested).toStdString(), "[Opsti]\nK=v\n");
}

// Limits the size of the files this process may write (root included), so
// that a write fails part-way; restores the limit when it goes out of scope.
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
  const QByteArray old = "; keep me\n[Opsti]\nK=old\n";
  writeBytes(path(), old);
  IniFile ini;
  ASSERT_TRUE(ini.load(path()));
  ini.setValue(QStringLiteral("Opsti"), QStringLiteral("K"), QString(200000, QLatin1Char('x')));

  // Folder permissions do not stop root, a file size limit does. Nothing may
  // print while the limit holds (the test output may be a file too), so the
  // checks come after it is lifted.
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
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("vrk.ini")}))
      << "no temporary file is left behind";
}

TEST_F(IniFileTest, SaveUnderARegularFileFails) {
  writeBytes(path(QStringLiteral("obican")), "not a folder");
  IniFile ini;
  ini.setValue(QStringLiteral("Opsti"), QStringLiteral("K"), QStringLiteral("v"));
  EXPECT_FALSE(ini.save(path(QStringLiteral("obican/vrk.ini"))));
  EXPECT_FALSE(ini.errorString().isEmpty());
  EXPECT_EQ(readBytes(path(QStringLiteral("obican"))), QByteArray("not a folder"));
}

}  // namespace
}  // namespace orsek
