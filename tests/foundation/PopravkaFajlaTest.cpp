#include "foundation/PopravkaFajla.h"

#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/KompresijaFajla.h"
#include "foundation/Napredak.h"
#include "foundation/SqliteVeza.h"
#include "support/NeispravneBaze.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orsek {
namespace {

std::string str(const QString& s) {
  return s.toStdString();
}

// A receiver of the work's steps that presses Stop at the `koji`-th step
// described as `kada` (never when that is empty), and notes every step it
// was told.
class Zaustavljanje : public Napredak {
 public:
  explicit Zaustavljanje(QString kada = {}, int koji = 1) : m_kada(std::move(kada)), m_koji(koji) {}
  void javi(int uradjeno, int ukupno, const QString& opis) override {
    koraci.push_back(uradjeno);
    opisi.insert(opis);
    EXPECT_EQ(ukupno, 1000);
    if (opis == m_kada && --m_koji == 0) pritisnut = true;
  }
  bool trazenPrekid() override { return pritisnut; }

  std::vector<int> koraci;
  std::set<QString> opisi;
  bool pritisnut = false;

 private:
  QString m_kada;
  int m_koji;
};

// A file of two tables with an index each: Stavka of 3,000 rows over many
// pages, Sifra of 20 rows on one page.
class PopravkaFajlaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_fajl = m_folder.filePath(QStringLiteral("firma.db"));
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_fajl);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    for (const char* sql :
         {"CREATE TABLE Stavka (Id INTEGER PRIMARY KEY, Tekst VARCHAR(200), Kljuc VARCHAR(20))",
          "CREATE INDEX StavkaKljuc ON Stavka (Kljuc)",
          "CREATE TABLE Sifra (Kod VARCHAR(4) NOT NULL, Naziv VARCHAR(40), CONSTRAINT PK_Sifra PRIMARY KEY (Kod))",
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
          "INSERT INTO Stavka SELECT i, printf('%.100c', 'x') || i, 'k' || i FROM n",
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
          "INSERT INTO Sifra SELECT printf('%04d', i), 'sifra ' || i FROM n",
          "PRAGMA user_version = 7"})
      ASSERT_TRUE(c.execute(QString::fromLatin1(sql))) << str(c.lastErrorText());
  }

  // The pages of a table's own tree of that kind ("leaf", "internal"), by dbstat.
  std::vector<qint64> strane(const QString& tabela, const char* vrsta) {
    SqliteVeza v;
    std::vector<qint64> brojevi;
    if (!v.otvoriZaCitanje(m_fajl)) return brojevi;
    SqliteNaredba n(v, QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = ? ORDER BY pageno"));
    n.vezi(1, QVariant(tabela));
    n.vezi(2, QVariant(QString::fromLatin1(vrsta)));
    while (n.korak() == SqliteNaredba::Korak::Red) brojevi.push_back(n.ceoBroj(0));
    return brojevi;
  }
  int celija(qint64 strana) {
    SqliteVeza v;
    if (!v.otvoriZaCitanje(m_fajl)) return -1;
    SqliteNaredba n(v, QStringLiteral("SELECT ncell FROM dbstat WHERE pageno = ?"));
    n.vezi(1, strana);
    return n.korak() == SqliteNaredba::Korak::Red ? static_cast<int>(n.ceoBroj(0)) : -1;
  }
  bool ostetiStranu(qint64 strana) {
    QFile f(m_fajl);
    return f.open(QIODevice::ReadWrite) && f.seek((strana - 1) * 4096) && f.write(QByteArray(4096, '\xA5')) == 4096;
  }

  // Every row of the repaired file as it was written, and the rows of Stavka by id.
  void proveriPopravljenu(int stavkiOcekivano) {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_fajl);
    ASSERT_TRUE(c.open());
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).value_or(QVariant()).toString(), QStringLiteral("ok"));
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA user_version")).value_or(QVariant()).toInt(), 7);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Stavka")).value_or(QVariant()).toInt(), stavkiOcekivano);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Stavka WHERE Tekst <> printf('%.100c', 'x') || Id OR "
                                      "Kljuc <> 'k' || Id"))
                  .value_or(QVariant())
                  .toInt(),
              0)
        << "every row brought over is the row that was written";
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                                      "'StavkaKljuc'"))
                  .value_or(QVariant())
                  .toInt(),
              1);
  }

  QTemporaryDir m_folder;
  QString m_fajl;
};

// A damaged page loses its rows and no other: a leaf in the middle of a
// table, the root of a table, or the file's end cut off. The rows lost are
// counted on the table's index; the damaged file is kept beside the new one
// byte for byte, under a name that says so, and no work file remains.
TEST_F(PopravkaFajlaTest, EachDamageLosesOnlyTheRowsOfItsPagesAndTheDamagedFileIsKept) {
  const std::vector<qint64> listovi = strane(QStringLiteral("Stavka"), "leaf");
  ASSERT_GT(listovi.size(), 10u);
  const qint64 sredina = listovi[listovi.size() / 2];
  const int naSredini = celija(sredina);
  ASSERT_GT(naSredini, 0);
  const QByteArray sacuvan = test::procitajFajl(m_fajl);

  const struct {
    const char* opis;
    std::function<bool()> osteti;
    int stavki;       ///< rows of Stavka that stay
    bool sifraCela;   ///< Sifra keeps every row
    bool brojPoznat;  ///< the rows lost of Stavka can be counted
  } slucajevi[] = {
      {"a leaf in the middle", [&] { return ostetiStranu(sredina); }, 3000 - naSredini, true, true},
      {"the root of a one-page table", [&] { return test::ostetiTabelu(m_fajl, QStringLiteral("Sifra")); }, 3000, false,
       true},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    ASSERT_TRUE(test::upisiFajl(m_fajl, sacuvan));
    ASSERT_TRUE(s.osteti());
    ASSERT_TRUE(JeOstecenFajl(m_fajl, {QStringLiteral("Stavka"), QStringLiteral("Sifra")}));
    const QByteArray osteceni = test::procitajFajl(m_fajl);
    const QDate dan(2026, 3, 2);
    const QString ostecena = ImeOsteceneKopije(m_fajl, dan);
    EXPECT_EQ(QFileInfo(ostecena).fileName(), QStringLiteral("firma.db.ostecena-2026-03-02"));

    const IshodPopravke ishod = PopraviOstecenFajl(m_fajl, dan);
    ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
    EXPECT_EQ(ishod.ostecena, ostecena);
    EXPECT_TRUE(test::procitajFajl(ostecena) == osteceni) << "the damaged file is kept as it was";
    EXPECT_FALSE(QFileInfo::exists(m_fajl + QStringLiteral(".popravka")));
    proveriPopravljenu(s.stavki);
    ASSERT_EQ(ishod.gubici.size(), 1u);
    const GubitakTabele& g = ishod.gubici.front();
    EXPECT_EQ(g.tabela, QLatin1String(s.sifraCela ? "Stavka" : "Sifra"));
    EXPECT_FALSE(g.nepoznato);
    EXPECT_EQ(g.izgubljeno, s.sifraCela ? naSredini : 20);
    EXPECT_EQ(ishod.sacuvanoRedova, s.stavki + (s.sifraCela ? 20 : 0));
    const QString opis = OpisPopravke(ishod);
    EXPECT_TRUE(opis.contains(QStringLiteral("- tabela %1: %2 redova").arg(g.tabela).arg(g.izgubljeno))) << str(opis);
    EXPECT_TRUE(opis.contains(QDir::toNativeSeparators(ostecena))) << str(opis);
    EXPECT_FALSE(JeOstecenFajl(m_fajl));
    QFile::remove(ostecena);
  }
}

// A table that is to come over whole (named in any case) refuses a repair
// that lost any of its rows: the damaged file stays under its name byte for
// byte and nothing is left beside it. Rows lost only from other tables do
// not refuse it.
TEST_F(PopravkaFajlaTest, ARepairThatLostRowsOfATableToKeepWholeIsNotTaken) {
  ASSERT_TRUE(test::ostetiTabelu(m_fajl, QStringLiteral("Sifra")));
  const QByteArray osteceni = test::procitajFajl(m_fajl);
  const struct {
    const char* opis;
    QStringList cele;
    bool uspeh;
  } slucajevi[] = {
      {"the damaged table", {QStringLiteral("Stavka"), QStringLiteral("sifra")}, false},
      {"another table", {QStringLiteral("Stavka"), QStringLiteral("Nema")}, true},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    ASSERT_TRUE(test::upisiFajl(m_fajl, osteceni));
    const IshodPopravke ishod = PopraviOstecenFajl(m_fajl, QDate(2026, 3, 2), nullptr, s.cele);
    EXPECT_EQ(ishod.uspeh, s.uspeh) << str(ishod.greska);
    if (s.uspeh) {
      proveriPopravljenu(3000);
      ASSERT_TRUE(QFile::remove(ishod.ostecena));
      continue;
    }
    EXPECT_EQ(str(ishod.greska),
              "Iz tabela Sifra nisu se mogli pročitati svi redovi, pa popravljena baza nije prihvaćena; oštećena "
              "je ostala pod svojim imenom, kakva je bila.");
    EXPECT_TRUE(test::procitajFajl(m_fajl) == osteceni) << "the damaged file stays as it was";
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("firma.db")});
  }
}

// A file cut off keeps the rows of its first part, and the table that lost
// rows is named.
TEST_F(PopravkaFajlaTest, AFileCutOffKeepsItsFirstPart) {
  const QByteArray ceo = test::procitajFajl(m_fajl);
  ASSERT_TRUE(test::upisiFajl(m_fajl, ceo.left(ceo.size() / 2)));
  ASSERT_TRUE(JeOstecenFajl(m_fajl));
  const IshodPopravke ishod = PopraviOstecenFajl(m_fajl);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_fajl);
  ASSERT_TRUE(c.open());
  EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).value_or(QVariant()).toString(), QStringLiteral("ok"));
  const int ostalo = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Stavka")).value_or(QVariant()).toInt();
  EXPECT_GT(ostalo, 0);
  EXPECT_LT(ostalo, 3000);
  ASSERT_FALSE(ishod.gubici.empty());
  EXPECT_EQ(ishod.gubici.front().tabela, QStringLiteral("Stavka"));
}

// Files the repair cannot help are left as they are, and nothing is made
// beside them: not a database, a catalogue that does not read, a sound file.
TEST_F(PopravkaFajlaTest, FilesTheRepairCannotHelpAreLeftAlone) {
  const QString smece = m_folder.filePath(QStringLiteral("smece.db"));
  ASSERT_TRUE(test::upisiFajl(smece, QByteArray(8192, 'x')));
  EXPECT_FALSE(JeOstecenFajl(smece));
  const IshodPopravke ishod = PopraviOstecenFajl(smece);
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_FALSE(ishod.greska.isEmpty());
  EXPECT_TRUE(test::procitajFajl(smece) == QByteArray(8192, 'x'));
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("firma.db"), QStringLiteral("smece.db")}));
  EXPECT_FALSE(JeOstecenFajl(m_fajl)) << "a sound file";
  EXPECT_FALSE(JeOstecenFajl(m_fajl, {QStringLiteral("Obracun0")})) << "a file of other tables";
}

// "Kompresija i popravka" of a damaged file repairs it: the rows that read
// stay, the damaged file is kept, and no backup copy of it is left.
TEST_F(PopravkaFajlaTest, TheCompactionRepairsADamagedFile) {
  ASSERT_TRUE(test::ostetiTabelu(m_fajl, QStringLiteral("Sifra")));
  const IshodKompresije ishod = KompresujSqliteFajl(m_fajl, true);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  EXPECT_TRUE(ishod.bilaOstecena);
  EXPECT_TRUE(ishod.popravka.uspeh);
  EXPECT_TRUE(QFileInfo(ishod.popravka.ostecena).isFile());
  EXPECT_FALSE(QFileInfo::exists(m_fajl + QStringLiteral(".bak")));
  EXPECT_FALSE(QFileInfo::exists(m_fajl + QStringLiteral(".kompresija")));
  proveriPopravljenu(3000);
}

// A repair stopped or killed leaves its unfinished new file beside the
// company's; the next opening of the company removes it, unless a repair is
// still writing it (its lock held), and the next repair starts clean.
TEST_F(PopravkaFajlaTest, AKilledRepairsFileIsClearedByTheNextOpening) {
  const QString ostatak = m_fajl + QStringLiteral(".popravka");
  ASSERT_TRUE(test::upisiFajl(ostatak, QByteArray(40000, 'p')));
  {
    // A repair at work in another process: its lock is held.
    const int fd = ::open(QFile::encodeName(ostatak).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_fajl);
    ASSERT_TRUE(c.open());
    ProveriBazuKompanije(c);
    EXPECT_TRUE(QFileInfo::exists(ostatak)) << "a repair at work keeps its file";
    ASSERT_TRUE(test::ostetiTabelu(m_fajl, QStringLiteral("Sifra")));
    const IshodPopravke dok = PopraviOstecenFajl(m_fajl);
    EXPECT_FALSE(dok.uspeh);
    EXPECT_EQ(str(dok.greska), "Ovu bazu podataka upravo popravlja drugi računar ili drugi prozor programa.");
    ::close(fd);
  }
  // The repair was killed: nobody holds its file any more.
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_fajl);
  ASSERT_TRUE(c.open());
  ProveriBazuKompanije(c);
  EXPECT_FALSE(QFileInfo::exists(ostatak)) << "the opening cleared what the killed repair left";
  c.close();
  const IshodPopravke ishod = PopraviOstecenFajl(m_fajl);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  EXPECT_FALSE(QFileInfo::exists(ostatak));
}

// A repair tells its steps on one bar that only moves forward, table by
// table; Stop pressed at any of them, while rows are copied, indexes built or
// the new file checked, ends the repair: the damaged file stays under its own
// name byte for byte, nothing else stays in the folder, and the outcome says
// it was stopped. A repair run to its end afterwards still repairs.
TEST_F(PopravkaFajlaTest, StopEndsTheRepairAndLeavesTheDamagedFileAsItWas) {
  ASSERT_TRUE(ostetiStranu(strane(QStringLiteral("Stavka"), "leaf")[5]));
  const QByteArray osteceni = test::procitajFajl(m_fajl);
  // Stop at the second step of a copy is pressed amid its rows.
  const struct {
    const char* kada;
    int koji;
  } stopovi[] = {{"Popravka baze podataka: prepis tabele Stavka", 2},
                 {"Popravka baze podataka: indeksi", 1},
                 {"Popravka baze podataka: provera popravljene baze", 1}};
  for (const auto& [kada, koji] : stopovi) {
    SCOPED_TRACE(kada);
    Zaustavljanje stop(QString::fromUtf8(kada), koji);
    const IshodPopravke ishod = PopraviOstecenFajl(m_fajl, QDate::currentDate(), &stop);
    EXPECT_TRUE(stop.pritisnut);
    EXPECT_FALSE(ishod.uspeh);
    EXPECT_TRUE(ishod.prekinuta);
    EXPECT_EQ(str(ishod.greska), str(kPopravkaPrekinuta));
    EXPECT_TRUE(test::procitajFajl(m_fajl) == osteceni) << "the damaged file stays as it was";
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("firma.db")})
        << "nothing is left beside it";
  }

  Zaustavljanje bezStopa;
  const IshodPopravke ishod = PopraviOstecenFajl(m_fajl, QDate::currentDate(), &bezStopa);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  EXPECT_FALSE(ishod.prekinuta);
  EXPECT_TRUE(std::is_sorted(bezStopa.koraci.begin(), bezStopa.koraci.end())) << "the bar only moves forward";
  EXPECT_GT(std::set<int>(bezStopa.koraci.begin(), bezStopa.koraci.end()).size(), 10u) << "and it moves";
  for (const char* opis :
       {"Popravka baze podataka: prepis tabele Stavka", "Popravka baze podataka: prepis tabele Sifra",
        "Popravka baze podataka: indeksi", "Popravka baze podataka: provera popravljene baze"})
    EXPECT_EQ(bezStopa.opisi.count(QString::fromUtf8(opis)), 1u) << opis;
}

// Stop pressed during "Kompresija i popravka" ends it with the file as it
// was and no copy beside it: on a sound file in the check, the backup copy or
// the compaction itself; on a damaged file in its repair.
TEST_F(PopravkaFajlaTest, StopEndsTheCompactionWithTheFileAsItWas) {
  const QByteArray zdrav = test::procitajFajl(m_fajl);
  // The second step of each is told while its work runs: inside the check's
  // statement, after the backup's copy, inside the compaction's statement.
  for (const char* kada : {"Kompresija baze podataka: provera baze", "Kompresija baze podataka: rezervna kopija",
                           "Kompresija baze podataka"}) {
    SCOPED_TRACE(kada);
    Zaustavljanje stop(QString::fromUtf8(kada), 2);
    const IshodKompresije ishod = KompresujSqliteFajl(m_fajl, true, &stop);
    EXPECT_TRUE(stop.pritisnut);
    EXPECT_FALSE(ishod.uspeh);
    EXPECT_TRUE(ishod.prekinuta);
    EXPECT_FALSE(ishod.bilaOstecena) << "a check cut short finds nothing";
    EXPECT_EQ(str(ishod.greska), str(kKompresijaPrekinuta));
    EXPECT_TRUE(test::procitajFajl(m_fajl) == zdrav);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("firma.db")});
  }

  ASSERT_TRUE(test::ostetiTabelu(m_fajl, QStringLiteral("Sifra")));
  const QByteArray osteceni = test::procitajFajl(m_fajl);
  Zaustavljanje stop(QStringLiteral("Popravka baze podataka: prepis tabele Stavka"), 2);
  const IshodKompresije ishod = KompresujSqliteFajl(m_fajl, true, &stop);
  EXPECT_TRUE(ishod.bilaOstecena);
  EXPECT_TRUE(ishod.prekinuta);
  EXPECT_EQ(str(ishod.greska), str(kPopravkaPrekinuta));
  EXPECT_TRUE(test::procitajFajl(m_fajl) == osteceni);
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("firma.db")});
}

}  // namespace
}  // namespace orsek
