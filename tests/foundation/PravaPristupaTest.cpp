#include "foundation/PravaPristupa.h"

#include "foundation/Connection.h"
#include "foundation/SistemskaBaza.h"
#include "support/ModFajla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// Under a permissive umask the folders and files made for company data and
// users are their owner's alone; folders that were there keep their modes.
TEST(PravaPristupa, MadeFoldersAndFilesAreTheOwnersWhateverTheUmask) {
  const test::Umask umask(022);
  QTemporaryDir koren;
  ASSERT_EQ(::chmod(QFile::encodeName(koren.path()).constData(), 0755), 0);
  const QString folder = koren.filePath(QStringLiteral("a/b"));
  ASSERT_TRUE(NapraviFolderVlasnika(folder));
  EXPECT_EQ(test::modFajla(koren.path()), mode_t(0755)) << "a folder that was there is left alone";
  EXPECT_EQ(test::modFajla(koren.filePath(QStringLiteral("a"))), mode_t(0700));
  EXPECT_EQ(test::modFajla(folder), mode_t(0700));
  EXPECT_TRUE(NapraviFolderVlasnika(folder)) << "an existing folder is no failure";

  const QString fajl = folder + QStringLiteral("/f");
  ASSERT_TRUE(NapraviFajlVlasnika(fajl));
  EXPECT_EQ(test::modFajla(fajl), mode_t(0600));
  QString greska;
  EXPECT_FALSE(NapraviFajlVlasnika(fajl, &greska)) << "an existing file is never opened";
  EXPECT_FALSE(greska.isEmpty());

  ASSERT_EQ(::chmod(QFile::encodeName(fajl).constData(), 0666), 0);
  ASSERT_TRUE(OgraniciNaVlasnika(fajl));
  EXPECT_EQ(test::modFajla(fajl), mode_t(0600));
}

// The ways a database file comes to be: a new SQLite file opened for creation
// (a company's or the system database) and the empty users' file with its folder.
TEST(PravaPristupa, NewDatabaseFilesAreTheOwnersWhateverTheUmask) {
  const test::Umask umask(022);
  QTemporaryDir koren;
  const QString baza = koren.filePath(QStringLiteral("nova.db"));
  {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + baza);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing)) << c.lastErrorText().toStdString();
    ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE t (x INTEGER)")));
  }
  EXPECT_EQ(test::modFajla(baza), mode_t(0600));

  const QString korisnici = koren.filePath(QStringLiteral("podaci/sistem.db"));
  ASSERT_TRUE(NapraviPrazanFajlBaze(korisnici));
  EXPECT_EQ(test::modFajla(korisnici), mode_t(0600));
  EXPECT_EQ(test::modFajla(QFileInfo(korisnici).absolutePath()), mode_t(0700));
}

}  // namespace
}  // namespace orsek
