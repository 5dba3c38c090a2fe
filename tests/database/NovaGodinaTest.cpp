#include "OdrzavanjeBazaTestPomoc.h"
#include "database/KopijaBaze.h"
#include "database/NovaGodina.h"
#include "database/PrazniBazu.h"
#include "foundation/Transaction.h"
#include "support/ModFajla.h"
#include "support/PostgresCluster.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// Tables of the business programs that share a client's year database with
// the payroll. They belong to those programs, not to this one, so the tests
// write them out.
const char* const kPoslovneTabele[] = {
    "CREATE TABLE Stanje (Artikal VARCHAR(10), Zalihe INTEGER, Vrednost INTEGER, NabavnaVrednost INTEGER)",
    "CREATE TABLE RobnoStavke (Id INTEGER)",
    "CREATE TABLE Robno (Id INTEGER)",
    "CREATE TABLE Racuni (Broj INTEGER, Datum DATE)",
    "CREATE TABLE UplateKup (Id INTEGER)",
    "CREATE TABLE Autoinc (Tabela VARCHAR(20), Brojac INTEGER)",
    "CREATE TABLE VRSTEPROMENA (Broj INTEGER)",
    "CREATE TABLE Autoincrement (Protokol INTEGER, KalkMp INTEGER, Kalk INTEGER, Ulaz INTEGER, Izlaz INTEGER, "
    "Racun INTEGER, RacunMp INTEGER)",
    "CREATE TABLE Brojac (Broj INTEGER)",
    "CREATE TABLE Blagajne (Broj INTEGER)",
    "CREATE TABLE ira (Id INTEGER)",
};

void napraviPoslovne(Connection& c) {
  // The counters' table is named by an SQLite keyword.
  const QString autoincrement = c.kind() == DbKind::Server ? QStringLiteral("Autoincrement") : QStringLiteral("\"Autoincrement\"");
  for (const char* sql : kPoslovneTabele) {
    const QString naredba = QString::fromLatin1(sql).replace(QStringLiteral("Autoincrement"), autoincrement);
    ASSERT_TRUE(c.execute(naredba)) << sql << str(c.lastErrorText());
  }
  for (const char* sql : {"INSERT INTO Stanje VALUES ('A', 5, 50, 40)", "INSERT INTO RobnoStavke VALUES (1)",
                          "INSERT INTO Robno VALUES (1)", "INSERT INTO Racuni VALUES (1, '2022-12-31')",
                          "INSERT INTO Racuni VALUES (2, '2025-01-15')", "INSERT INTO Racuni VALUES (3, '2026-01-02')",
                          "INSERT INTO UplateKup VALUES (1)", "INSERT INTO Autoinc VALUES ('Artikli', 9)",
                          "INSERT INTO Autoinc VALUES ('Racuni', 7)", "INSERT INTO Brojac VALUES (4)", "INSERT INTO VRSTEPROMENA VALUES (3)",

                          "INSERT INTO Blagajne VALUES (1)", "INSERT INTO ira VALUES (1)"}) {
    ASSERT_TRUE(c.execute(QLatin1String(sql))) << sql << str(c.lastErrorText());
  }
  ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 2, 3, 4, 5, 6, 7)").arg(autoincrement)));
}

QString redovi(Connection& c, const char* sql) {
  const auto v = c.scalar(QLatin1String(sql));
  return v ? v->toString() : QStringLiteral("greska: ") + c.lastErrorText();
}

// What the emptying into 2025 leaves of the business tables above.
void proveriIspraznjenu(Connection& c) {
  EXPECT_EQ(str(redovi(c, "SELECT SUM(Zalihe + Vrednost + NabavnaVrednost) FROM Stanje")), "0");
  EXPECT_EQ(str(redovi(c, "SELECT COUNT(*) FROM RobnoStavke")), "0");
  EXPECT_EQ(str(redovi(c, "SELECT COUNT(*) FROM UplateKup")), "0");
  EXPECT_EQ(str(redovi(c, "SELECT SUM(Broj) FROM Racuni")), "2") << "only the bill of 2025 stays";
  EXPECT_EQ(str(redovi(c, "SELECT SUM(Brojac) FROM Autoinc")), "9") << "articles keep their counter";
  EXPECT_EQ(str(redovi(c, "SELECT SUM(Broj) FROM Brojac")), "0");
  EXPECT_EQ(str(redovi(c, "SELECT SUM(Broj) FROM VRSTEPROMENA")), "0");
  EXPECT_EQ(str(redovi(c, c.kind() == DbKind::Server ? "SELECT Protokol + Racun FROM Autoincrement"
                                                      : "SELECT Protokol + Racun FROM \"Autoincrement\"")),
            "0");
  EXPECT_EQ(str(redovi(c, "SELECT COUNT(*) FROM Blagajne")), "1") << "without Blagajne0 the cash book stays";
  EXPECT_EQ(str(redovi(c, "SELECT COUNT(*) FROM ira")), "0");
}

class PrazniBazuTest : public DatabaseTest {};

TEST_P(PrazniBazuTest, EmptiesTheEarlierYearsAndLetsMissingTablesFailAlone) {
  napraviPoslovne(db());
  ASSERT_TRUE(IsprazniKopijuGodine(db(), 2025)) << str(db().lastErrorText());
  proveriIspraznjenu(db());
}

TEST_P(PrazniBazuTest, AFailingStockOrCounterGroupLeavesEverything) {
  napraviPoslovne(db());
  ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE Robno")));
  EXPECT_FALSE(IsprazniKopijuGodine(db(), 2025));
  EXPECT_EQ(str(redovi(db(), "SELECT COUNT(*) FROM Racuni")), "3");
  EXPECT_EQ(str(redovi(db(), "SELECT SUM(Zalihe) FROM Stanje")), "5");
}

TEST_P(PrazniBazuTest, ThePayrollAloneIsLeftAsItIsAndTheSiblingProgramEmptiesOnlyDocuments) {
  ASSERT_TRUE(NapraviPraznuBazu(db()));
  const QStringList tabele{QStringLiteral("Firma"), QStringLiteral("Opstine"), QStringLiteral("Doprinosi")};
  const QStringList pre = tableRows(db(), tabele);
  EXPECT_TRUE(IsprazniKopijuGodine(db(), 2025)) << str(db().lastErrorText());
  EXPECT_EQ(tableRows(db(), tabele), pre);

  Connection& c = db();
  napraviPoslovne(c);
  ASSERT_TRUE(IsprazniKopijuGodine(c, 2025, true));
  EXPECT_EQ(str(redovi(c, "SELECT COUNT(*) FROM ira")), "0");
  EXPECT_EQ(str(redovi(c, "SELECT COUNT(*) FROM Racuni")), "3") << "the rest stays for the sibling program";
}

ORSEK_ON_EVERY_DATABASE(PrazniBazuTest);

class NovaGodinaTest : public OdrzavanjeBazaTest {
 protected:
  void SetUp() override {
    OdrzavanjeBazaTest::SetUp();
    napraviFirme({{"K1", "Klijent", "Bar", ""}});
  }
  QString godisnja(const char* godina) {
    const QString fajl = QDir(podaci()).filePath(QStringLiteral("%1/K1.db").arg(QLatin1String(godina)));
    napraviBazuPlata(fajl);
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
    EXPECT_TRUE(c.open());
    napraviPoslovne(c);
    EXPECT_TRUE(c.execute(QStringLiteral("UPDATE Firma SET Firma = ?"), {QStringLiteral("Klijent ") + QLatin1String(godina)}));
    dodajGodinu(QStringLiteral("K1"), QLatin1String(godina), fajl);
    return fajl;
  }
};

TEST_P(NovaGodinaTest, TheNewYearCopiesTheLatestEarlierYearAndBecomesTheWorkingDatabase) {
  godisnja("2021");
  const QString stara = godisnja("2023");
  m_odgovori = {vbYes};
  ASSERT_TRUE(
      OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"), m_pitanjaOdrzavanja))
      << str(m_poruke.join(u'\n')) << str(log());
  EXPECT_EQ(str(m_poruke.value(0)),
            "Otvaranje knjigovodstva za novu 2025 poslovnu godinu sa podlogom baze podataka koja je selektovana: Klijent");
  const QString nova = QDir(podaci()).filePath(QStringLiteral("2025/K1.db"));
  EXPECT_EQ(str(m_predlozi.value(0)), str(nova)) << "the sibling folder named after the year";
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = 'K1' AND Godina = '2025' AND Baza = ? "
                                "AND BazaStara = ? AND Aktivno = ?"),
                 {nova, stara, true}),
            1);
  Connection kopija(QStringLiteral("Provider=SQLite;Data Source=") + nova);
  ASSERT_TRUE(kopija.open());
  EXPECT_EQ(str(redovi(kopija, "SELECT Firma FROM Firma")), "Klijent 2023");
  proveriIspraznjenu(kopija);
  EXPECT_EQ(modFajla(nova), 0600);
  EXPECT_EQ(str(gImeBaze), str(nova));
  EXPECT_EQ(str(gRadnaGodina), "2025");
  EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), str(nova));
  EXPECT_EQ(str(lokalno(QStringLiteral("Knj"))), "K1");
  EXPECT_EQ(str(lokalno(QStringLiteral("Godina"))), "2025");
  ASSERT_TRUE(gKonekcija);
  EXPECT_TRUE(gKonekcija->isOpen()) << "the new year is the working database";

  // The same year again: its file exists, nothing is replaced.
  ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Godine WHERE Godina = '2025'")));
  m_poruke.clear();
  m_odgovori = {vbYes};
  EXPECT_FALSE(
      OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"), m_pitanjaOdrzavanja));
  EXPECT_TRUE(m_poruke.last().contains(QStringLiteral("POSTOJI!!!"))) << str(m_poruke.join(u'\n'));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2025'")), 0);
}

TEST_P(NovaGodinaTest, AnArchivedYearIsActivatedAndAProposalOutsideItsFolderIsRefused) {
  godisnja("2023");
  dodajGodinu(QStringLiteral("K1"), QStringLiteral("2024"), QStringLiteral("/p/k1-2024.db"), {}, false);
  m_odgovori = {vbYes};
  EXPECT_FALSE(
      OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2024"), QStringLiteral("Klijent"), m_pitanjaOdrzavanja));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2024' AND Aktivno = ?"), {true}), 1);

  for (const char* odgovor : {"/tmp/K1.db", "../../K1.db", "2026/K1.txt"}) {
    m_unosi = {QDir(podaci()).filePath(QLatin1String(odgovor))};
    m_odgovori = {vbYes};
    EXPECT_FALSE(OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2026"), QStringLiteral("Klijent"),
                              m_pitanjaOdrzavanja))
        << odgovor;
  }
  for (const char* godina : {"26", "20 6"}) {
    EXPECT_FALSE(
        OtvoriGodinu(db(), QStringLiteral("K1"), QLatin1String(godina), QStringLiteral("Klijent"), m_pitanjaOdrzavanja))
        << godina;
  }
  EXPECT_FALSE(NovaGodina(db(), QStringLiteral("K1"), QStringLiteral("2020"), m_pitanjaOdrzavanja))
      << "no earlier open year";
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina IN ('2026', '2020')")), 0);
  EXPECT_FALSE(QFileInfo::exists(QDir(podaci()).filePath(QStringLiteral("2026/K1.db"))));
}

TEST_P(NovaGodinaTest, AnOpeningCutOffBetweenItsStepsIsUndoneAndMadeAgainOnTheNextAttempt) {
  const QString stara = godisnja("2023");
  const QString nova = QDir(podaci()).filePath(QStringLiteral("2025/K1.db"));
  const QString oznaka = nova + QStringLiteral(".otvaranje");
  // What a kill leaves after each step: the mark, the copy not yet emptied,
  // and from the registration on the year's row, then the compaction's copy.
  struct Prekid {
    const char* posle;
    bool upisana;
    bool rezerva;
  };
  for (const Prekid& p : {Prekid{"copy", false, false}, Prekid{"registration", true, false},
                          Prekid{"compaction", true, true}}) {
    SCOPED_TRACE(p.posle);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(nova).absolutePath()));
    ASSERT_TRUE(KopirajBazuFajla(stara, nova, false));
    if (p.rezerva) ASSERT_TRUE(KopirajBazuFajla(stara, nova + QStringLiteral(".bak"), false));
    QFile f(oznaka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    if (p.upisana) dodajGodinu(QStringLiteral("K1"), QStringLiteral("2025"), nova);

    m_poruke.clear();
    m_odgovori = {vbYes};
    ASSERT_TRUE(OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"),
                             m_pitanjaOdrzavanja))
        << str(m_poruke.join(u'\n')) << str(log());
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = 'K1' AND Godina = '2025' AND Baza = ?"),
                   {nova}),
              1);
    {
      Connection kopija(QStringLiteral("Provider=SQLite;Data Source=") + nova);
      ASSERT_TRUE(kopija.open());
      proveriIspraznjenu(kopija);
    }
    // Complete: no mark, and no full copy of the earlier years beside it.
    EXPECT_FALSE(QFileInfo::exists(oznaka));
    EXPECT_FALSE(QFileInfo::exists(nova + QStringLiteral(".bak")));

    if (gKonekcija) gKonekcija->close();
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Godine WHERE Godina = '2025'")));
    ASSERT_TRUE(QFile::remove(nova));
  }
}

// A workstation opening the year in a process of its own; with a step it
// stops before that statement of its SQLite sessions and is killed there.
// Its last line: "korak N" where it stopped, "gotovo N" (the statements it
// ran) when the year was made, "neuspeh" when not.
QString otvoriUProcesu(const QString& sistem, int korak) {
  QProcess dete;
  dete.start(QStringLiteral(ORSEK_NOVA_GODINA_DETE),
             {sistem, QStringLiteral("K1"), QStringLiteral("2025"), QString::number(korak)});
  QString linija = QStringLiteral("(bez odgovora)");
  while (dete.waitForReadyRead(60000) || dete.canReadLine()) {
    if (!dete.canReadLine()) continue;
    linija = QString::fromUtf8(dete.readLine()).trimmed();
    if (linija.startsWith(QLatin1String("korak"))) {
      dete.kill();
      break;
    }
  }
  dete.waitForFinished(60000);
  return linija;
}

QStringList fajloviFoldera(const QString& folder) {
  QStringList fajlovi;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();) fajlovi << QFileInfo(it.next()).fileName();
  fajlovi.sort();
  return fajlovi;
}

TEST_P(NovaGodinaTest, AnOpeningKilledAtEachOfItsStatementsIsCompletedByTheNextAttempt) {
  godisnja("2023");
  const QString folder = QDir(podaci()).filePath(QStringLiteral("2025"));
  const QString nova = QDir(folder).filePath(QStringLiteral("K1.db"));
  int korak = 1;
  for (;; ++korak) {
    SCOPED_TRACE(korak);
    const QString prekinut = otvoriUProcesu(connectionString(), korak);
    if (prekinut.startsWith(QLatin1String("gotovo"))) break;
    ASSERT_EQ(str(prekinut), str(QStringLiteral("korak %1").arg(korak)));

    const QString ponovo = otvoriUProcesu(connectionString(), 0);
    ASSERT_TRUE(ponovo.startsWith(QLatin1String("gotovo"))) << str(ponovo) << str(log());
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = 'K1' AND Godina = '2025'")), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Baza = ?"), {nova}), 1);
    {
      Connection kopija(QStringLiteral("Provider=SQLite;Data Source=") + nova);
      ASSERT_TRUE(kopija.open());
      proveriIspraznjenu(kopija);
    }
    // No mark that blocks the year, no copy of the earlier years beside it.
    EXPECT_EQ(fajloviFoldera(folder), QStringList{QStringLiteral("K1.db")});

    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Godine WHERE Godina = '2025'")));
    ASSERT_TRUE(QDir(folder).removeRecursively());
  }
  EXPECT_GT(korak, 10) << "the opening ran too few statements to be killed between its steps";
}

TEST_P(NovaGodinaTest, AFileNameTheConnectionCannotCarryIsRefusedWithAMessage) {
  godisnja("2023");
  for (const char* ime : {"2024/K1;x.db", "2024/K\"1.db"}) {
    const QString fajl = QDir(podaci()).filePath(QLatin1String(ime));
    m_unosi = {fajl};
    m_odgovori = {vbYes};
    m_poruke.clear();
    EXPECT_FALSE(OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2024"), QStringLiteral("Klijent"),
                              m_pitanjaOdrzavanja))
        << ime;
    EXPECT_TRUE(m_poruke.last().contains(QStringLiteral("se ne može koristiti"))) << str(m_poruke.join(u'\n'));
    EXPECT_FALSE(QFileInfo::exists(fajl)) << ime;
  }
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2024'")), 0);
}

ORSEK_ON_EVERY_DATABASE(NovaGodinaTest);

TEST(PredlogNoveGodine, FolderAndServerNames) {
  EXPECT_EQ(str(PredlogFajlaNoveGodine(QStringLiteral("/d/2023/Plata.db"), QStringLiteral("2023"), QStringLiteral("2024"))),
            "/d/2024/Plata.db");
  EXPECT_EQ(str(PredlogFajlaNoveGodine(QStringLiteral("/d/firme/Plata.db"), QStringLiteral("2023"), QStringLiteral("2024"))),
            "/d/firme/2024/Plata.db");
  EXPECT_EQ(str(PredlogBazeNoveGodine(QStringLiteral("k1_2023"), QStringLiteral("2023"), QStringLiteral("2024"))),
            "k1_2024");
  EXPECT_EQ(str(PredlogBazeNoveGodine(QStringLiteral("k1"), QStringLiteral("2023"), QStringLiteral("2024"))), "k1_2024");
}

// On the server the new year is a new database with the previous one as its
// template: a client K1 whose year 2023 has the business tables.
class NovaGodinaNaServeru : public ::testing::Test {
 protected:
  void SetUp() override {
    m_klaster = PostgresCluster::shared();
    ASSERT_NE(m_klaster, nullptr) << str(PostgresCluster::startError());
    resetujGlobaleIzbora();
    // Names of this test's own, apart from the other tests on the same server.
    const QString oznaka = QString::number(qHash(QLatin1String(
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name())) %
                                           1000000);
    m_sis = QStringLiteral("sis_ng") + oznaka;
    m_stara = QStringLiteral("k") + oznaka + QStringLiteral("_2023");
    m_nova = QStringLiteral("k") + oznaka + QStringLiteral("_2024");
    ASSERT_TRUE(m_klaster->createDatabase(m_sis));
    ASSERT_TRUE(m_klaster->createDatabase(m_stara));
    {
      Connection godina(m_klaster->connectionString(m_stara));
      ASSERT_TRUE(godina.open());
      napraviPoslovne(godina);
    }
    m_sistem = std::make_unique<Connection>(m_klaster->connectionString(m_sis));
    Connection& sistem = *m_sistem;
    ASSERT_TRUE(sistem.open());
    ASSERT_TRUE(sistem.execute(SqlTabeleFirma(DbKind::Server)));
    ASSERT_TRUE(KreirajGodine(sistem));
    ASSERT_TRUE(sistem.execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma) VALUES (1, 'K1', 'Klijent')")));
    ASSERT_TRUE(sistem.execute(
        QStringLiteral("INSERT INTO Godine (Sifra, Godina, Baza, Aktivno) VALUES ('K1', '2023', ?, TRUE)"), {m_stara}));
    const ConnectionString cs(m_klaster->connectionString(m_sis));
    gSysKonekcijaString = cs.toString();
    gImeSQLServera = cs.dataSource();
    IniVrk(QStringLiteral("WRITE"), kSekcija, QStringLiteral("KonekcijaSQL"),
           QStringLiteral("Provider=PostgreSQL;User ID=") + cs.user() + QLatin1Char(';'));
    m_pitanjaOdrzavanja.unos = [](const QString&, const QString&, const QString& predlog) { return predlog; };
    m_pitanjaOdrzavanja.poruka = [this](const QString& tekst, int, const QString&) {
      m_poruke << tekst;
      return vbOK;
    };
  }

  void TearDown() override {
    m_sistem.reset();
    ZatvoriKonekciju(gSysKonekcija);
    gKonekcija.reset();
    if (m_klaster)
      for (const QString& b : {m_sis, m_stara, m_nova}) m_klaster->dropDatabase(b);
    resetujGlobaleIzbora();
  }

  Connection& sistem() { return *m_sistem; }

  QString uBazi(const QString& baza, const QString& sql) {
    Connection c(m_klaster->connectionString(baza));
    if (!c.open()) return QStringLiteral("greska: ") + c.lastErrorText();
    const auto v = c.scalar(sql);
    return v ? v->toString() : QStringLiteral("greska: ") + c.lastErrorText();
  }

  // The comment the new year's database carries, "(nema)" without one or without the database.
  QString komentar() {
    const auto v = sistem().scalar(
        QStringLiteral("SELECT COALESCE((SELECT COALESCE(shobj_description(oid, 'pg_database'), '(nema)') "
                       "FROM pg_database WHERE datname = ?), '(nema)')"),
        {m_nova});
    return v ? v->toString() : QStringLiteral("greska: ") + sistem().lastErrorText();
  }

  // The year 2024 registered on its new database, emptied, and the working database.
  void proveriNovuGodinu() {
    EXPECT_EQ(redovi(sistem(), "SELECT Baza || '|' || BazaStara FROM Godine WHERE Godina = '2024'"),
              m_nova + u'|' + m_stara);
    EXPECT_EQ(str(uBazi(m_nova, QStringLiteral("SELECT COUNT(*) FROM Racuni"))), "0") << "no bill of 2024";
    EXPECT_EQ(str(uBazi(m_nova, QStringLiteral("SELECT SUM(Brojac) FROM Autoinc"))), "9");
    EXPECT_EQ(str(komentar()), "(nema)") << "a complete year carries no mark of an unfinished one";
    ASSERT_TRUE(gKonekcija);
    EXPECT_TRUE(gKonekcija->isOpen());
    EXPECT_EQ(str(ConnectionString(gKonekcija->connectionString()).catalog()), str(m_nova));
  }

  PostgresCluster* m_klaster = nullptr;
  PrivatniFolderi m_folderi;
  std::unique_ptr<Connection> m_sistem;
  PitanjaOdrzavanja m_pitanjaOdrzavanja;
  QStringList m_poruke;
  QString m_sis, m_stara, m_nova;
};

TEST_F(NovaGodinaNaServeru, TheNewDatabaseIsMadeFromThePreviousYearsAndEmptied) {
  ASSERT_TRUE(NovaGodina(sistem(), QStringLiteral("K1"), QStringLiteral("2024"), m_pitanjaOdrzavanja))
      << str(m_folderi.log());
  proveriNovuGodinu();
}

// What a kill right after the database was made leaves: a full copy of the
// earlier years under the new name, marked, and no year. Only the mark of this
// client's year lets the next attempt drop it; any other database of that
// name is refused and kept as it is.
TEST_F(NovaGodinaNaServeru, OnlyTheDatabaseAnOpeningOfThisYearLeftUnfinishedIsMadeAgain) {
  struct Slucaj {
    const char* komentar;
    bool nastavlja;
  };
  for (const Slucaj& s : {Slucaj{nullptr, false},
                          Slucaj{"Orsek: nedovrseno otvaranje godine 2025 knjigovodstva K1", false},
                          Slucaj{"Orsek: nedovrseno otvaranje godine 2024 knjigovodstva K2", false},
                          Slucaj{"Orsek: nedovrseno otvaranje godine 2024 knjigovodstva K1", true}}) {
    SCOPED_TRACE(s.komentar ? s.komentar : "no comment");
    ASSERT_TRUE(sistem().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_nova, m_stara)));
    if (s.komentar) {
      ASSERT_TRUE(sistem().execute(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(m_nova, QLatin1String(s.komentar))));
    }
    m_poruke.clear();

    EXPECT_EQ(NovaGodina(sistem(), QStringLiteral("K1"), QStringLiteral("2024"), m_pitanjaOdrzavanja), s.nastavlja)
        << str(m_poruke.join(u'\n')) << str(m_folderi.log());
    if (s.nastavlja) {
      proveriNovuGodinu();
    } else {
      ASSERT_EQ(m_poruke.size(), 1);
      EXPECT_TRUE(m_poruke.last().contains(m_nova + QStringLiteral(" POSTOJI!!!"))) << str(m_poruke.last());
      EXPECT_EQ(str(uBazi(m_nova, QStringLiteral("SELECT COUNT(*) FROM Racuni"))), "3") << "left as it was";
      EXPECT_EQ(str(redovi(sistem(), "SELECT COUNT(*) FROM Godine WHERE Godina = '2024'")), "0");
      gKonekcija.reset();
      ASSERT_TRUE(m_klaster->dropDatabase(m_nova));
    }
  }
}

}  // namespace
}  // namespace orsek::test
