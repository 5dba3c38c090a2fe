#include "foundation/PravaPristupa.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Security.h"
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

// The error log and the audit log hold names and what was done: each is its
// owner's alone from its creation, in folders made the owner's alone, and
// later entries go to the end of it.
TEST(PravaPristupa, LogsAreTheOwnersFromTheirCreation) {
  const test::Umask umask(022);
  QTemporaryDir koren;
  const QByteArray staraKuca = qgetenv("ORSEK_HOME");
  const QString kuca = koren.filePath(QStringLiteral("vrkpro"));
  qputenv("ORSEK_HOME", QFile::encodeName(kuca));
  UpisGreskeULog(QStringLiteral("prva"));
  UpisGreskeULog(QStringLiteral("druga"));
  qputenv("ORSEK_HOME", staraKuca);
  const QString greske = kuca + QStringLiteral("/Greske.log");
  EXPECT_EQ(test::modFajla(kuca), mode_t(0700));
  EXPECT_EQ(test::modFajla(greske), mode_t(0600));
  QFile log(greske);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray tekst = log.readAll();
  EXPECT_TRUE(tekst.indexOf("prva") >= 0 && tekst.indexOf("prva") < tekst.indexOf("druga")) << tekst.constData();

  SecurityAudit audit;
  audit.FileName = koren.filePath(QStringLiteral("podaci/log/audit.log"));
  audit.WriteLog(QStringLiteral("Prijava"), QStringLiteral("uspeh"));
  EXPECT_EQ(test::modFajla(audit.FileName), mode_t(0600));
  EXPECT_EQ(test::modFajla(koren.filePath(QStringLiteral("podaci/log"))), mode_t(0700));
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
