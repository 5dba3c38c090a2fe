/*
 * Checks how folder numbers turn into paths and descriptions, plus a few fixed folders and the
 * cutting of text at a NUL. Tests that look up or create folders run on a fixture that points HOME
 * and three XDG variables into a temporary folder before the body and puts the old values back
 * after it. Their expected paths are built from that same folder, so the user's real folders don't
 * affect the results. The remaining tests need no fixture, as they compare fixed texts and the
 * temporary path.
 */
#include "foundation/CSystemFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Readable values in failure messages.
namespace orsek {
namespace {

// Puts the home folder and the XDG folders into a temporary folder for one
// test, with the documents folder moved to "Dokumenti" by the user's folder
// settings, and restores the environment afterwards.
class CSystemFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_home.isValid());
    // The old values must be read before the first qputenv below. An unset variable is kept as
    // nullopt, apart from one set to an empty value.
    for (const char* ime : kPromenljive) {
      m_stare.append(qEnvironmentVariableIsSet(ime) ? std::optional<QByteArray>(qgetenv(ime)) : std::nullopt);
    }
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home(QStringLiteral("cfg")).toUtf8());
    qputenv("XDG_DATA_HOME", home(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home(QStringLiteral("cache")).toUtf8());
    // QFile creates a file but not its parent folder, so cfg must exist first.
    QDir().mkpath(home(QStringLiteral("cfg")));
    QFile dirs(home(QStringLiteral("cfg/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // "$HOME" is written literally. "Dokumenti" differs from the default "Documents", so a test
    // can tell the current place from the default one.
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumenti\"\n");
  }

  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp fails, so the loop runs over the values actually
    // saved: none if the temporary folder was not valid.
    for (int i = 0; i < m_stare.size(); ++i) {
      if (m_stare[i]) {
        qputenv(kPromenljive[i], *m_stare[i]);
      } else {
        qunsetenv(kPromenljive[i]);
      }
    }
  }

  QString home(const QString& ime = {}) const { return ime.isEmpty() ? m_home.path() : m_home.filePath(ime); }

  static constexpr const char* kPromenljive[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
  QTemporaryDir m_home;
  QList<std::optional<QByteArray>> m_stare;
  // Constructed before SetUp changes the environment, so the tests pass only if paths are worked
  // out at the call.
  CSystemFolders m_folders;
};

constexpr int kPersonal = 5;

TEST_F(CSystemFoldersTest, PathGivesTheCurrentOrTheDefaultPlace) {
  struct Slucaj {
    int csidl;
    QString sada;
    QString podrazumevano;
  };
  // Number 26 gives cfg from XDG_CONFIG_HOME as the current place, but .config under the home
  // folder as the default, which ignores the variable.
  for (const Slucaj& s :
       {Slucaj{kPersonal, home(QStringLiteral("Dokumenti")), home(QStringLiteral("Documents"))},
        Slucaj{12, home(QStringLiteral("Dokumenti")), home(QStringLiteral("Documents"))},
        Slucaj{16, home(QStringLiteral("Desktop")), home(QStringLiteral("Desktop"))},
        Slucaj{26, home(QStringLiteral("cfg")), home(QStringLiteral(".config"))},
        Slucaj{28, home(QStringLiteral("data")), home(QStringLiteral(".local/share"))},
        Slucaj{32, home(QStringLiteral("cache")), home(QStringLiteral(".cache"))}, Slucaj{40, home(), home()}}) {
    EXPECT_EQ(m_folders.Path(s.csidl, false, false), s.sada) << s.csidl;
    EXPECT_EQ(m_folders.Path(s.csidl, true, false), s.podrazumevano) << s.csidl;
  }
  EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral("Dokumenti")))) << "asking does not create";
}

TEST_F(CSystemFoldersTest, ForceCreationMakesAMissingFolder) {
  const QString dokumenti = home(QStringLiteral("Dokumenti"));
  // The folder must be missing here, or the check after the forced call would prove nothing.
  EXPECT_FALSE(m_folders.Exists(kPersonal));

  EXPECT_EQ(m_folders.Path(kPersonal, false, true), dokumenti);
  EXPECT_TRUE(QFileInfo(dokumenti).isDir());
  EXPECT_TRUE(m_folders.Exists(kPersonal));

  // The create flag in the number does the same.
  const QString muzika = home(QStringLiteral("Music"));
  // The last argument is false, so only the flag can cause the creation.
  EXPECT_EQ(m_folders.Path(13 | CSystemFolders::kCreateFlag, false, false), muzika);
  EXPECT_TRUE(QFileInfo(muzika).isDir());
}

TEST_F(CSystemFoldersTest, UnknownFoldersGiveNothingAndCreateNothing) {
  for (const int csidl : {15, 1, 3, 36, 37, 38, 41, 62, 999, -5, 15 | CSystemFolders::kCreateFlag}) {
    EXPECT_EQ(m_folders.Path(csidl, false, true), QString()) << csidl;
    EXPECT_EQ(m_folders.Path(csidl, true, false), QString()) << csidl;
    EXPECT_FALSE(m_folders.Exists(csidl)) << csidl;
  }
  // Only cfg, made by SetUp, may stand at the top of the home folder.
  EXPECT_EQ(QDir(home()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("cfg")});
}

TEST(CSystemFolders, FixedFolders) {
  const CSystemFolders folders;
  EXPECT_EQ(folders.TmpDir(), QDir::tempPath() + QLatin1Char('/'));
  EXPECT_EQ(folders.SysDir(), QString());
  EXPECT_EQ(folders.WinDir(), QString());
}

TEST(CSystemFolders, DescriptionNamesEachNumber) {
  const CSystemFolders folders;
  const QString unknown = QStringLiteral("{unknown constant}");
  struct Slucaj {
    int csidl;
    QString tekst;
  };
  // Numbers match whole: 5 has a text, but 5 with the create flag is unknown, though Path accepts
  // such a combination. Number 41 has a text even though Path gives nothing for it.
  for (const Slucaj& s :
       {Slucaj{0, QStringLiteral("Desktop (virtual)")},
        Slucaj{2, QStringLiteral("\\Start Menu\\Programs (current user)")},
        Slucaj{5, QStringLiteral("\\My Documents (current user)")},
        Slucaj{20, QStringLiteral("C:\\Windows\\Fonts (system)")},
        Slucaj{23, QStringLiteral("\\Start Menu\\Programs (all users)")},
        Slucaj{40, QStringLiteral("\\{username} (current user)")},
        Slucaj{41, QStringLiteral("x86 system directory on RISC")},
        Slucaj{49, QStringLiteral("Network and Dial-up Connections")},
        Slucaj{57, QStringLiteral("C:\\Windows\\Resources\\{LCID} (system)")},
        Slucaj{61, QStringLiteral("Computers Near Me (virtual)")},
        Slucaj{32768, QStringLiteral("Combine with any other CSIDL to force the creation of the associated folder.")},
        Slucaj{15, unknown}, Slucaj{50, unknown}, Slucaj{52, unknown}, Slucaj{60, unknown}, Slucaj{62, unknown},
        Slucaj{-1, unknown}, Slucaj{kPersonal | CSystemFolders::kCreateFlag, unknown}}) {
    EXPECT_EQ(folders.Description(s.csidl), s.tekst) << s.csidl;
  }
}

TEST(CSystemFolders, TrimNullCutsAtTheFirstNul) {
  const CSystemFolders folders;
  const QChar nul(u'\0');
  EXPECT_EQ(folders.TrimNull(QStringLiteral("C:\\Temp")), QStringLiteral("C:\\Temp"));
  // The cut falls at the first NUL, so "def" goes too, not just the closing NUL.
  EXPECT_EQ(folders.TrimNull(QStringLiteral("abc") + nul + QStringLiteral("def") + nul), QStringLiteral("abc"));
  EXPECT_EQ(folders.TrimNull(nul + QStringLiteral("abc")), QString());
  EXPECT_EQ(folders.TrimNull(QString()), QString());
}

}  // namespace
}  // namespace orsek
