// The executable's name decides how a compacted working database is opened
// again: this program reopens the same file, while its sibling TALMERA goes
// through the full opening, which on a server that cannot be reached takes
// the user to the company and year chooser of the system database.
#include "SistemskaBazaFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace orsek::test {
namespace {

class ImeProgramaTest : public SistemskaBazaTest {
 protected:
  void SetUp() override {
    SistemskaBazaTest::SetUp();
    postaviSistemskuBazu();
  }

  /// A copy of the child program under `ime`, beside the child so that a hard link will do.
  QString kopijaPrograma(const QString& ime) {
    const QString dete = QStringLiteral(ORSEK_KOMPRESIJA_CHILD);
    const QString kopija = QDir(m_programi.path()).filePath(ime);
    std::error_code greska;
    std::filesystem::create_hard_link(dete.toStdString(), kopija.toStdString(), greska);
    if (greska) {
      EXPECT_TRUE(QFile::copy(dete, kopija)) << str(kopija);
    }
    return kopija;
  }

  /// The lines the child said, by their first word.
  std::map<QString, QString> pokreni(const QString& program, const QString& fajl, const QString& godina) {
    QProcess dete;
    dete.start(program, {fajl, godina, podaci()});
    EXPECT_TRUE(dete.waitForFinished(120000)) << str(program);
    std::map<QString, QString> rekao;
    for (const QString& linija : QString::fromUtf8(dete.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
      const qsizetype razmak = linija.indexOf(u' ');
      rekao[linija.left(razmak)] = razmak < 0 ? QString() : linija.mid(razmak + 1).trimmed();
    }
    EXPECT_EQ(dete.exitCode(), 0) << str(QString::fromUtf8(dete.readAllStandardError()));
    return rekao;
  }

  QTemporaryDir m_programi{QFileInfo(QStringLiteral(ORSEK_KOMPRESIJA_CHILD)).absolutePath() +
                           QStringLiteral("/imeXXXXXX")};
};

TEST_P(ImeProgramaTest, OnlyTheSiblingsNameTakesAReopeningToTheCompanyAndYearChoice) {
  ASSERT_TRUE(m_programi.isValid());
  const QString godina = QStringLiteral("2025");
  const QString knjige = QDir(podaci()).filePath(QStringLiteral("k1-2025.db"));
  napraviFirme({{"K1", "Klijent", "Bar", "/p/k1.db"}});
  dodajGodinu(QStringLiteral("K1"), godina, knjige);
  // The year's database, and the working database this workstation compacts.
  const QString radna = QDir(podaci()).filePath(QStringLiteral("radna.db"));
  for (const QString& fajl : {knjige, radna}) {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE Objekat (Id INTEGER)")));
  }
  // Its settings name a server database on a port nobody listens on.
  const QString serverska = QStringLiteral("plata_nema");

  struct Slucaj {
    const char* ime;
    int izbora;     ///< times the chooser was shown
    bool izabrano;  ///< the chosen year's database became the working one
  };
  const Slucaj slucajevi[] = {
      {"ORSEK", 0, false},
      {"TALMERA", 1, true},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.ime);
    postaviLokalno(QStringLiteral("ImeBaze"), serverska);
    postaviLokalno(QStringLiteral("Konekcija"),
                   QStringLiteral("Provider=PostgreSQL;User ID=orsek;Data Source=127.0.0.1,1;Initial Catalog=") +
                       serverska + QLatin1Char(';'));
    postaviLokalno(QStringLiteral("TipKonekcije"), QStringLiteral("SQL"));
    postaviLokalno(QStringLiteral("Knj"), QStringLiteral("K1"));
    postaviLokalno(QStringLiteral("Godina"), godina);

    const auto rekao = pokreni(kopijaPrograma(QString::fromLatin1(s.ime)), radna, godina);
    ASSERT_TRUE(rekao.count(QStringLiteral("izbor"))) << "the child did not finish";
    EXPECT_EQ(rekao.at(QStringLiteral("izbor")).toInt(), s.izbora);
    const QString konekcija = rekao.at(QStringLiteral("konekcija"));
    if (s.izabrano) {
      EXPECT_EQ(str(rekao.at(QStringLiteral("knjiga"))), "K1 2025");
      EXPECT_TRUE(konekcija.contains(knjige)) << str(konekcija);
      EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), str(knjige)) << "the choice is kept for the next start";
    } else {
      EXPECT_TRUE(konekcija.contains(radna)) << str(konekcija);
      EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), str(serverska));
    }
  }
}

ORSEK_ON_EVERY_DATABASE(ImeProgramaTest);

}  // namespace
}  // namespace orsek::test
