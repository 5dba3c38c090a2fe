#include "foundation/KompresijaFajla.h"

#include "foundation/Connection.h"
#include "support/ModFajla.h"
#include "support/NeispravneBaze.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// Another session on the file, in a process of its own.
class DrugaSesija {
 public:
  explicit DrugaSesija(const QString& fajl) {
    m_proces.start(QStringLiteral(ORSEK_SQLITE_CHILD), {fajl});
    m_otvorena = m_proces.waitForStarted(10000) && odgovor() == QLatin1String("ok");
  }
  ~DrugaSesija() {
    m_proces.closeWriteChannel();
    if (!m_proces.waitForFinished(10000)) m_proces.kill();
  }
  bool otvorena() const { return m_otvorena; }
  /// Runs one statement there; "ok" or "greska: " with the database's words.
  QString izvrsi(const QString& sql) {
    m_proces.write(sql.toUtf8() + '\n');
    return odgovor();
  }

 private:
  QString odgovor() {
    while (!m_proces.canReadLine()) {
      if (!m_proces.waitForReadyRead(30000)) return QStringLiteral("(bez odgovora)");
    }
    return QString::fromUtf8(m_proces.readLine()).trimmed();
  }
  QProcess m_proces;
  bool m_otvorena = false;
};

// A file with room to win back: 300 rows written, 100 of them deleted.
class KompresijaFajlaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_fajl = m_folder.filePath(QStringLiteral("firma.db"));
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_fajl);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE Podatak (Id INTEGER PRIMARY KEY, Tekst VARCHAR(200))")));
    ASSERT_TRUE(
        c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                 "INSERT INTO Podatak SELECT i, printf('%.200c', 'x') FROM n")));
    ASSERT_TRUE(c.execute(QStringLiteral("DELETE FROM Podatak WHERE Id > 200")));
  }

  int redova() {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_fajl);
    if (!c.open()) return -1;
    const auto broj = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Podatak"));
    return broj ? broj->toInt() : -1;
  }

  QTemporaryDir m_folder;
  QString m_fajl;
};

// Another session inside a transaction keeps the file from being swapped
// under it: its commit lands in the company's file, every row of it.
TEST_F(KompresijaFajlaTest, ASessionInsideATransactionKeepsEveryRowItCommits) {
  DrugaSesija druga(m_fajl);
  ASSERT_TRUE(druga.otvorena());
  ASSERT_EQ(druga.izvrsi(QStringLiteral("BEGIN")), QStringLiteral("ok"));
  ASSERT_EQ(
      druga.izvrsi(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
                                  "INSERT INTO Podatak SELECT i, 'druga' FROM n")),
      QStringLiteral("ok"));

  const IshodKompresije ishod = KompresujSqliteFajl(m_fajl);
  EXPECT_FALSE(ishod.uspeh) << "the file was swapped under an open transaction";
  EXPECT_TRUE(ishod.zauzeta);
  EXPECT_EQ(ishod.greska.toStdString(), kBazaZauzetaZaKompresiju.toStdString());
  EXPECT_FALSE(QFileInfo::exists(m_fajl + QStringLiteral(".kompresija")));
  EXPECT_FALSE(QFileInfo::exists(m_fajl + QStringLiteral(".bak"))) << "a refused compaction leaves no copy behind";

  EXPECT_EQ(druga.izvrsi(QStringLiteral("COMMIT")), QStringLiteral("ok"));
  EXPECT_EQ(redova(), 300) << "the other session's 100 rows are in the file";
}

// An idle session keeps working on the compacted file, and sees its content.
TEST_F(KompresijaFajlaTest, AnIdleSessionWritesToTheCompactedFile) {
  DrugaSesija druga(m_fajl);
  ASSERT_TRUE(druga.otvorena());
  ASSERT_EQ(druga.izvrsi(QStringLiteral("SELECT COUNT(*) FROM Podatak")), QStringLiteral("ok"));
  const qint64 pre = QFileInfo(m_fajl).size();

  const IshodKompresije ishod = KompresujSqliteFajl(m_fajl);
  ASSERT_TRUE(ishod.uspeh) << ishod.greska.toStdString();
  EXPECT_LT(QFileInfo(m_fajl).size(), pre) << "the deleted rows' room is given back";
  EXPECT_FALSE(QFileInfo::exists(m_fajl + QStringLiteral(".kompresija")));

  EXPECT_EQ(druga.izvrsi(QStringLiteral("INSERT INTO Podatak VALUES (5000, 'posle')")), QStringLiteral("ok"));
  EXPECT_EQ(druga.izvrsi(QStringLiteral("DELETE FROM Podatak WHERE Id = 1")), QStringLiteral("ok"));
  EXPECT_EQ(redova(), 200);
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_fajl);
  ASSERT_TRUE(c.open());
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT Tekst FROM Podatak WHERE Id = 5000"))->toString(), QStringLiteral("posle"));
  EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
}

// The compacted file keeps its own mode, never a wider one from the umask,
// and the backup copy is its owner's alone.
TEST_F(KompresijaFajlaTest, TheFileKeepsItsModeAndTheCopyIsTheOwners) {
  const test::Umask umask(022);
  for (const mode_t mod : {mode_t(0600), mode_t(0640)}) {
    SCOPED_TRACE(mod);
    ASSERT_EQ(::chmod(QFile::encodeName(m_fajl).constData(), mod), 0);
    const IshodKompresije ishod = KompresujSqliteFajl(m_fajl);
    ASSERT_TRUE(ishod.uspeh) << ishod.greska.toStdString();
    EXPECT_EQ(test::modFajla(m_fajl), mod);
    EXPECT_EQ(test::modFajla(ishod.rezervnaKopija), mode_t(0600));
  }
  EXPECT_EQ(redova(), 200);
}

// A file that is no database is refused and left as it was.
TEST_F(KompresijaFajlaTest, AFileThatIsNoDatabaseStaysAsItWas) {
  const QString smece = m_folder.filePath(QStringLiteral("smece.db"));
  ASSERT_TRUE(test::upisiFajl(smece, QByteArray(8192, 'x')));
  const IshodKompresije ishod = KompresujSqliteFajl(smece);
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_FALSE(ishod.zauzeta);
  EXPECT_FALSE(ishod.greska.isEmpty());
  EXPECT_TRUE(test::procitajFajl(smece) == QByteArray(8192, 'x'));
  EXPECT_FALSE(QFileInfo::exists(smece + QStringLiteral(".kompresija")));
  EXPECT_FALSE(QFileInfo::exists(smece + QStringLiteral(".bak")));
}

}  // namespace
}  // namespace orsek
