#include "OdrzavanjeBazaTestPomoc.h"
#include "database/KopijaBaze.h"
#include "database/NovaGodina.h"
#include "database/PrazniBazu.h"
#include "foundation/Napredak.h"
#include "foundation/Transaction.h"
#include "support/BezPitanja.h"
#include "support/ModFajla.h"
#include "support/PostgresCluster.h"
#include "support/PunDisk.h"
#include "support/SkriptaPitanja.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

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
  const QString autoincrement =
      c.kind() == DbKind::Server ? QStringLiteral("Autoincrement") : QStringLiteral("\"Autoincrement\"");
  for (const char* sql : kPoslovneTabele) {
    const QString naredba = QString::fromLatin1(sql).replace(QStringLiteral("Autoincrement"), autoincrement);
    ASSERT_TRUE(c.execute(naredba)) << sql << str(c.lastErrorText());
  }
  for (const char* sql : {"INSERT INTO Stanje VALUES ('A', 5, 50, 40)", "INSERT INTO RobnoStavke VALUES (1)",
                          "INSERT INTO Robno VALUES (1)", "INSERT INTO Racuni VALUES (1, '2022-12-31')",
                          "INSERT INTO Racuni VALUES (2, '2025-01-15')", "INSERT INTO Racuni VALUES (3, '2026-01-02')",
                          "INSERT INTO UplateKup VALUES (1)", "INSERT INTO Autoinc VALUES ('Artikli', 9)",
                          "INSERT INTO Autoinc VALUES ('Racuni', 7)", "INSERT INTO Brojac VALUES (4)",
                          "INSERT INTO VRSTEPROMENA VALUES (3)",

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
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));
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
    EXPECT_TRUE(
        c.execute(QStringLiteral("UPDATE Firma SET Firma = ?"), {QStringLiteral("Klijent ") + QLatin1String(godina)}));
    dodajGodinu(QStringLiteral("K1"), QLatin1String(godina), fajl);
    return fajl;
  }

  static QStringList fajloviFoldera(const QString& folder) {
    QStringList fajlovi;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();) fajlovi << QFileInfo(it.next()).fileName();
    fajlovi.sort();
    return fajlovi;
  }

  // The year 2025 made whole in `folder`, once: one row naming its file,
  // emptied, no mark and no copy of the earlier years beside it, nothing in
  // the error report. Then it is removed for the next round.
  void proveriIOcisti(const QString& folder) {
    const QString nova = QDir(folder).filePath(QStringLiteral("K1.db"));
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = 'K1' AND Godina = '2025'")), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Baza = ?"), {nova}), 1);
    {
      Connection kopija(QStringLiteral("Provider=SQLite;Data Source=") + nova);
      ASSERT_TRUE(kopija.open());
      proveriIspraznjenu(kopija);
    }
    EXPECT_EQ(fajloviFoldera(folder), QStringList{QStringLiteral("K1.db")});
    EXPECT_FALSE(log().contains(QLatin1String("frmKnj"))) << str(log());
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Godine WHERE Godina = '2025'")));
    ASSERT_TRUE(QDir(folder).removeRecursively());
  }
};

TEST_P(NovaGodinaTest, TheNewYearCopiesTheLatestEarlierYearAndBecomesTheWorkingDatabase) {
  godisnja("2021");
  const QString stara = godisnja("2023");
  m_pitanjaOdrzavanja.odgovori({vbYes});
  ASSERT_TRUE(
      OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"), m_pitanjaOdrzavanja))
      << str(poruke().join(u'\n')) << str(log());
  EXPECT_EQ(
      str(poruke().value(0)),
      "Otvaranje knjigovodstva za novu 2025 poslovnu godinu sa podlogom baze podataka koja je selektovana: Klijent");
  const QString nova = QDir(podaci()).filePath(QStringLiteral("2025/K1.db"));
  EXPECT_EQ(str(m_pitanjaOdrzavanja.predlozi().value(0)), str(nova)) << "the sibling folder named after the year";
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
  m_pitanjaOdrzavanja.zaboravi();
  m_pitanjaOdrzavanja.odgovori({vbYes});
  EXPECT_FALSE(
      OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"), m_pitanjaOdrzavanja));
  EXPECT_TRUE(poruke().last().contains(QStringLiteral("POSTOJI!!!"))) << str(poruke().join(u'\n'));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2025'")), 0);
}

TEST_P(NovaGodinaTest, AnArchivedYearIsActivatedAndAProposalOutsideItsFolderIsRefused) {
  godisnja("2023");
  dodajGodinu(QStringLiteral("K1"), QStringLiteral("2024"), QStringLiteral("/p/k1-2024.db"), {}, false);
  m_pitanjaOdrzavanja.odgovori({vbYes});
  EXPECT_FALSE(
      OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2024"), QStringLiteral("Klijent"), m_pitanjaOdrzavanja));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2024' AND Aktivno = ?"), {true}), 1);

  for (const char* odgovor : {"/tmp/K1.db", "../../K1.db", "2026/K1.txt"}) {
    m_pitanjaOdrzavanja.unosi({QDir(podaci()).filePath(QLatin1String(odgovor))});
    m_pitanjaOdrzavanja.odgovori({vbYes});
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

// The work of a user in a year's database: employees typed in.
void upisiRadnike(const QString& fajl, int koliko) {
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
  ASSERT_TRUE(c.open()) << str(c.lastErrorText());
  for (int i = 1; i <= koliko; ++i)
    ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime) VALUES (?, 'Novi')"),
                          {QStringLiteral("%1").arg(900 + i)}))
        << str(c.lastErrorText());
}

QString noviRadnici(const QString& fajl) {
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
  if (!c.open()) return QStringLiteral("(nema baze)");
  return redovi(c, "SELECT COUNT(*) FROM Radnik WHERE Prezime = 'Novi'");
}

TEST_P(NovaGodinaTest, AnOpeningCutOffBetweenItsStepsIsUndoneOrFinishedButNeverDropsARegisteredYear) {
  const QString stara = godisnja("2023");
  const QString nova = QDir(podaci()).filePath(QStringLiteral("2025/K1.db"));
  const QString oznaka = nova + QStringLiteral(".otvaranje");
  // What a kill leaves after each step: the mark and the copy not yet
  // emptied; from the registration on an emptied year in which the user may
  // already work, then the compaction's copy too.
  struct Prekid {
    const char* posle;
    bool upisana;
    bool rezerva;
  };
  for (const Prekid& p :
       {Prekid{"copy", false, false}, Prekid{"registration", true, false}, Prekid{"compaction", true, true}}) {
    SCOPED_TRACE(p.posle);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(nova).absolutePath()));
    ASSERT_TRUE(KopirajBazuFajla(stara, nova, false));
    if (p.rezerva) {
      ASSERT_TRUE(KopirajBazuFajla(stara, nova + QStringLiteral(".bak"), false));
    }
    QFile f(oznaka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    if (p.upisana) {
      ASSERT_TRUE(IsprazniGodinu(nova, QStringLiteral("2025"), nullptr, test::BezPitanja()));
      dodajGodinu(QStringLiteral("K1"), QStringLiteral("2025"), nova);
      upisiRadnike(nova, 3);
    }

    m_pitanjaOdrzavanja.zaboravi();
    m_pitanjaOdrzavanja.odgovori({vbYes});
    ASSERT_TRUE(OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"),
                             m_pitanjaOdrzavanja))
        << str(poruke().join(u'\n')) << str(log());
    EXPECT_EQ(
        broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = 'K1' AND Godina = '2025' AND Baza = ?"), {nova}),
        1);
    EXPECT_EQ(str(noviRadnici(nova)), p.upisana ? "3" : "0") << "the work in a registered year stays";
    {
      Connection kopija(QStringLiteral("Provider=SQLite;Data Source=") + nova);
      ASSERT_TRUE(kopija.open());
      proveriIspraznjenu(kopija);
    }
    // Complete: no mark, and no full copy of the earlier years beside it.
    EXPECT_FALSE(QFileInfo::exists(oznaka));
    EXPECT_FALSE(QFileInfo::exists(nova + QStringLiteral(".bak")));
    EXPECT_EQ(str(gImeBaze), str(nova)) << "the year is the working database";

    if (gKonekcija) gKonekcija->close();
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Godine WHERE Godina = '2025'")));
    ASSERT_TRUE(QFile::remove(nova));
  }
}

// A workstation opening the year in a process of its own. With a step it
// stops before that statement of its SQLite sessions and waits: to be
// killed, or to go on.
class RadnaStanica {
 public:
  RadnaStanica(const QString& sistem, int korak) {
    m_dete.start(QStringLiteral(ORSEK_NOVA_GODINA_DETE),
                 {sistem, QStringLiteral("K1"), QStringLiteral("2025"), QString::number(korak)});
  }
  ~RadnaStanica() {
    m_dete.kill();
    m_dete.waitForFinished(60000);
  }
  /// Its next stop: "korak N" where it waits, "gotovo N" (the statements it
  /// ran) when the year was made, "neuspeh" when not.
  QString cekaj() {
    while (m_dete.canReadLine() || m_dete.waitForReadyRead(60000)) {
      if (!m_dete.canReadLine()) continue;
      const QString linija = QString::fromUtf8(m_dete.readLine()).trimmed();
      if (linija.startsWith(QLatin1String("poruka: ")))
        m_poruke << linija.mid(8);
      else if (!linija.isEmpty())
        return linija;
    }
    return QStringLiteral("(bez odgovora)");
  }
  void nastavi() { m_dete.write("\n"); }
  void ubij() {
    m_dete.kill();
    m_dete.waitForFinished(60000);
  }
  /// The messages it was shown.
  QStringList poruke() const { return m_poruke; }

 private:
  QProcess m_dete;
  QStringList m_poruke;
};

QString otvoriUProcesu(const QString& sistem, int korak) {
  RadnaStanica stanica(sistem, korak);
  return stanica.cekaj();
}

// A kill at each statement of the opening. A year not yet registered is
// made again by the next attempt; a registered one is what the user works
// in: start-up finishes it, and the next opening of that year keeps the
// work rather than dropping it.
TEST_P(NovaGodinaTest, AnOpeningKilledAtEachOfItsStatementsIsCompletedAndNeverLosesWorkDoneAfterIt) {
  godisnja("2023");
  const QString folder = QDir(podaci()).filePath(QStringLiteral("2025"));
  const QString nova = QDir(folder).filePath(QStringLiteral("K1.db"));
  int korak = 1;
  int upisanih = 0;
  for (;; ++korak) {
    SCOPED_TRACE(korak);
    const QString prekinut = otvoriUProcesu(connectionString(), korak);
    if (prekinut.startsWith(QLatin1String("gotovo"))) break;
    ASSERT_EQ(str(prekinut), str(QStringLiteral("korak %1").arg(korak)));

    if (broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2025'")) > 0) {
      ++upisanih;
      // Start-up, or the year chosen: the year is finished and opens.
      m_pitanjaOdrzavanja.zaboravi();
      EXPECT_EQ(str(DovrsiOtvaranjeGodine(nova, m_pitanjaOdrzavanja)), "");
      EXPECT_TRUE(poruke().isEmpty()) << str(poruke().join(u'\n'));
      upisiRadnike(nova, 3);
      // The year exists now: opening it again makes nothing and drops nothing.
      EXPECT_EQ(str(otvoriUProcesu(connectionString(), 0)), "neuspeh");
      EXPECT_EQ(str(noviRadnici(nova)), "3");
    } else {
      const QString ponovo = otvoriUProcesu(connectionString(), 0);
      ASSERT_TRUE(ponovo.startsWith(QLatin1String("gotovo"))) << str(ponovo) << str(log());
      EXPECT_EQ(str(noviRadnici(nova)), "0");
    }
    proveriIOcisti(folder);
  }
  EXPECT_GT(korak, 10) << "the opening ran too few statements to be killed between its steps";
  EXPECT_GT(upisanih, 0) << "no kill fell after the registration";
}

// Two workstations opening the same year at once: the second finds the
// first at work, at any moment of its opening, and is told so; the first
// goes on and makes the year.
TEST_P(NovaGodinaTest, TwoWorkstationsOpeningOneYearAtOnceLeaveOneYearAndTellTheOther) {
  godisnja("2023");
  const QString folder = QDir(podaci()).filePath(QStringLiteral("2025"));
  const QString nova = QDir(folder).filePath(QStringLiteral("K1.db"));
  int provereno = 0;
  for (int korak = 1;; ++korak) {
    SCOPED_TRACE(korak);
    RadnaStanica prva(connectionString(), korak);
    const QString stala = prva.cekaj();
    if (!stala.startsWith(QLatin1String("korak"))) break;
    // Before the first has claimed the file there is nothing to race for.
    if (!QFileInfo::exists(nova + QStringLiteral(".otvaranje"))) {
      prva.ubij();
      QDir(folder).removeRecursively();
      continue;
    }
    ++provereno;
    RadnaStanica druga(connectionString(), 0);
    EXPECT_EQ(str(druga.cekaj()), "neuspeh");
    ASSERT_FALSE(druga.poruke().isEmpty());
    EXPECT_EQ(str(druga.poruke().last()),
              "Godina 2025 se upravo otvara na drugoj radnoj stanici. Sačekajte da se otvaranje završi, pa izaberite "
              "godinu.");
    prva.nastavi();
    EXPECT_TRUE(prva.cekaj().startsWith(QLatin1String("gotovo"))) << str(prva.poruke().join(u'\n')) << str(log());
    proveriIOcisti(folder);
  }
  EXPECT_GT(provereno, 5);
}

TEST_P(NovaGodinaTest, AFileNameTheConnectionCannotCarryIsRefusedWithAMessage) {
  godisnja("2023");
  for (const char* ime : {"2024/K1;x.db", "2024/K\"1.db"}) {
    const QString fajl = QDir(podaci()).filePath(QLatin1String(ime));
    m_pitanjaOdrzavanja.unosi({fajl});
    m_pitanjaOdrzavanja.odgovori({vbYes});
    m_pitanjaOdrzavanja.zaboravi();
    EXPECT_FALSE(OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2024"), QStringLiteral("Klijent"),
                              m_pitanjaOdrzavanja))
        << ime;
    EXPECT_TRUE(poruke().last().contains(QStringLiteral("se ne može koristiti"))) << str(poruke().join(u'\n'));
    EXPECT_FALSE(QFileInfo::exists(fajl)) << ime;
  }
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2024'")), 0);
}

// A year's file found with the mark of an opening cut off, as start-up or
// the chooser finds it before opening it: a registered year is finished and
// opens; an unregistered copy is removed, asking first when somebody has
// written to it since the opening emptied it.
TEST_P(NovaGodinaTest, AFileLeftByAnOpeningIsFinishedOrUndoneBeforeItOpens) {
  const QString stara = godisnja("2023");
  const QString nova = QDir(podaci()).filePath(QStringLiteral("2025/K1.db"));
  const QString oznaka = nova + QStringLiteral(".otvaranje");
  struct Slucaj {
    const char* opis;
    bool upisana;
    const char* zapis;   // what the mark says
    int odgovor;         // to the question, when one is asked
    const char* poruka;  // the start of the sentence; empty when the file opens
    bool ostaje;
  };
  const Slucaj slucajevi[] = {
      {"registered", true, "K1 2025\n", vbNo, "", true},
      {"copy not emptied", false, "K1 2025\n", vbNo, "je napravljena za novu godinu čije otvaranje nije bilo završeno",
       false},
      {"copy written to, kept", false, "K1 2025\notisak 00\n", vbNo,
       "je napravljena za novu godinu čije otvaranje nije završeno. Baza nije otvorena.", true},
      {"copy written to, dropped", false, "K1 2025\notisak 00\n", vbYes,
       "je napravljena za novu godinu čije otvaranje nije bilo završeno", false},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(nova).absolutePath()));
    ASSERT_TRUE(KopirajBazuFajla(stara, nova, false));
    ASSERT_TRUE(IsprazniGodinu(nova, QStringLiteral("2025"), nullptr, test::BezPitanja()));
    upisiRadnike(nova, 2);
    QFile f(oznaka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.zapis);
    f.close();
    if (s.upisana) dodajGodinu(QStringLiteral("K1"), QStringLiteral("2025"), nova);
    m_pitanjaOdrzavanja.zaboravi();
    m_pitanjaOdrzavanja.odgovori({s.odgovor});

    const QString razlog = DovrsiOtvaranjeGodine(nova, m_pitanjaOdrzavanja);
    if (*s.poruka == 0)
      EXPECT_EQ(str(razlog), "");
    else
      EXPECT_TRUE(razlog.contains(QString::fromUtf8(s.poruka))) << str(razlog);
    EXPECT_EQ(QFileInfo::exists(nova), s.ostaje);
    if (s.ostaje) {
      EXPECT_EQ(str(noviRadnici(nova)), "2");
    }
    EXPECT_EQ(QFileInfo::exists(oznaka), s.ostaje && !s.upisana) << "a kept copy stays unfinished";
    EXPECT_EQ(poruke().size(), s.odgovor == vbYes || QByteArray(s.zapis).contains("otisak") ? 1 : 0)
        << str(poruke().join(u'\n'));

    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Godine WHERE Godina = '2025'")));
    QDir(QFileInfo(nova).absolutePath()).removeRecursively();
  }
}

// A full disk, a name longer than the file system takes: the user is told
// the cause and the file, nothing stays, and nothing goes to the error report.
TEST_P(NovaGodinaTest, AFullDiskOrANameTooLongIsToldInASentenceAndLeavesNothing) {
  godisnja("2023");
  const QString nazivGodine = QDir(podaci()).filePath(QStringLiteral("2025"));
  // Too long a name: refused before anything is made.
  {
    const QString dugacko = QDir(nazivGodine).filePath(QString(300, u'k') + QStringLiteral(".db"));
    m_pitanjaOdrzavanja.unosi({dugacko});
    m_pitanjaOdrzavanja.odgovori({vbYes});
    m_pitanjaOdrzavanja.zaboravi();
    EXPECT_FALSE(OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"),
                              m_pitanjaOdrzavanja));
    EXPECT_TRUE(
        poruke().last().startsWith(QStringLiteral("Godina 2025 nije otvorena: naziv fajla ili foldera je "
                                                  "predugačak")))
        << str(poruke().join(u'\n'));
  }
  // The year's folder on a disk of its own: full from the start, or with
  // room for the mark but not for the copy.
  for (const bool napuni : {true, false}) {
    SCOPED_TRACE(napuni ? "full" : "too small");
    PunDisk disk(64 * 1024);
    ORSEK_PUN_DISK(disk);
    QDir(nazivGodine).removeRecursively();
    ASSERT_TRUE(QFile::link(disk.koren(), nazivGodine));
    if (napuni) disk.napuni();
    m_pitanjaOdrzavanja.odgovori({vbYes});
    m_pitanjaOdrzavanja.zaboravi();
    EXPECT_FALSE(OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"),
                              m_pitanjaOdrzavanja));
    ASSERT_FALSE(poruke().isEmpty());
    EXPECT_EQ(str(poruke().last()),
              str(QStringLiteral("Godina 2025 nije otvorena: nema prostora na disku (%1). Ništa nije promijenjeno.")
                      .arg(QDir(nazivGodine).filePath(QStringLiteral("K1.db")))));
    EXPECT_EQ(disk.imena(), QStringList()) << "no mark, no copy";
    ASSERT_TRUE(QFile::remove(nazivGodine));
  }
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2025'")), 0);
  EXPECT_FALSE(log().contains(QLatin1String("frmKnj"))) << str(log());
}

// The window repaints once the proposal is answered and before the copy
// starts: the step reaches the progress the window gave, and nothing else.
TEST_P(NovaGodinaTest, TheWindowIsToldBeforeTheCopyStarts) {
  godisnja("2023");
  const QString nova = QDir(podaci()).filePath(QStringLiteral("2025/K1.db"));
  struct Koraci : Napredak {
    std::function<void()> korak;
    void javi(int, int, const QString&) override { korak(); }
  } koraci;
  int javljeno = 0;
  koraci.korak = [&] {
    ++javljeno;
    EXPECT_EQ(m_pitanjaOdrzavanja.predlozi().size(), 1) << "after the proposal was answered";
    EXPECT_FALSE(QFile::exists(nova)) << "before the copy";
  };
  m_susedi.napredak = &koraci;
  m_pitanjaOdrzavanja.odgovori({vbYes});
  ASSERT_TRUE(OtvoriGodinu(db(), QStringLiteral("K1"), QStringLiteral("2025"), QStringLiteral("Klijent"),
                           m_pitanjaOdrzavanja, m_susedi))
      << str(poruke().join(u'\n')) << str(log());
  EXPECT_EQ(javljeno, 1);
  EXPECT_TRUE(QFile::exists(nova));
}

ORSEK_ON_EVERY_DATABASE(NovaGodinaTest);

TEST(PredlogNoveGodine, FolderAndServerNames) {
  EXPECT_EQ(
      str(PredlogFajlaNoveGodine(QStringLiteral("/d/2023/Plata.db"), QStringLiteral("2023"), QStringLiteral("2024"))),
      "/d/2024/Plata.db");
  EXPECT_EQ(
      str(PredlogFajlaNoveGodine(QStringLiteral("/d/firme/Plata.db"), QStringLiteral("2023"), QStringLiteral("2024"))),
      "/d/firme/2024/Plata.db");
  EXPECT_EQ(str(PredlogBazeNoveGodine(QStringLiteral("k1_2023"), QStringLiteral("2023"), QStringLiteral("2024"))),
            "k1_2024");
  EXPECT_EQ(str(PredlogBazeNoveGodine(QStringLiteral("k1"), QStringLiteral("2023"), QStringLiteral("2024"))),
            "k1_2024");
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
    const QString oznaka = QString::number(
        qHash(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name())) % 1000000);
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
  /// The messages the upkeep showed, in turn.
  QStringList poruke() const { return m_pitanjaOdrzavanja.tekstovi(Izreceno::Vrsta::Pitanje); }

  /// As a user taking every proposal would: No unless scripted, a message
  /// acknowledged, an input box keeping its proposal.
  SkriptaPitanja m_pitanjaOdrzavanja = SkriptaPitanja().samoPitanjaIzSkripte().predlogKadNemaUnosa();
  QString m_sis, m_stara, m_nova;
};

TEST_F(NovaGodinaNaServeru, TheNewDatabaseIsMadeFromThePreviousYearsAndEmptied) {
  ASSERT_TRUE(NovaGodina(sistem(), QStringLiteral("K1"), QStringLiteral("2024"), m_pitanjaOdrzavanja))
      << str(m_folderi.log());
  proveriNovuGodinu();
}

// Another workstation making the same database: this one is told so and
// neither drops nor makes anything; once the other has let go it goes ahead.
TEST_F(NovaGodinaNaServeru, ADatabaseBeingMadeOnAnotherWorkstationIsLeftToIt) {
  {
    // The claim lives where the making does: in the server's own maintenance database.
    Connection druga(m_klaster->connectionString(QStringLiteral("postgres")));
    ASSERT_TRUE(druga.open());
    ASSERT_EQ(ZauzmiOtvaranjeBaze(druga, m_nova), std::optional<bool>(true));
    EXPECT_FALSE(NovaGodina(sistem(), QStringLiteral("K1"), QStringLiteral("2024"), m_pitanjaOdrzavanja));
    ASSERT_EQ(poruke().size(), 1);
    EXPECT_EQ(str(poruke().last()),
              "Godina 2024 se upravo otvara na drugoj radnoj stanici. Sačekajte da se otvaranje završi, pa izaberite "
              "godinu.");
    EXPECT_EQ(str(komentar()), "(nema)") << "no database made";
    EXPECT_EQ(str(redovi(sistem(), "SELECT COUNT(*) FROM Godine WHERE Godina = '2024'")), "0");
  }
  ASSERT_TRUE(NovaGodina(sistem(), QStringLiteral("K1"), QStringLiteral("2024"), m_pitanjaOdrzavanja))
      << str(poruke().join(u'\n')) << str(m_folderi.log());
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
  for (const Slucaj& s :
       {Slucaj{nullptr, false}, Slucaj{"Orsek: nedovrseno otvaranje godine 2025 knjigovodstva K1", false},
        Slucaj{"Orsek: nedovrseno otvaranje godine 2024 knjigovodstva K2", false},
        Slucaj{"Orsek: nedovrseno otvaranje godine 2024 knjigovodstva K1", true}}) {
    SCOPED_TRACE(s.komentar ? s.komentar : "no comment");
    ASSERT_TRUE(sistem().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_nova, m_stara)));
    if (s.komentar) {
      ASSERT_TRUE(
          sistem().execute(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(m_nova, QLatin1String(s.komentar))));
    }
    m_pitanjaOdrzavanja.zaboravi();

    EXPECT_EQ(NovaGodina(sistem(), QStringLiteral("K1"), QStringLiteral("2024"), m_pitanjaOdrzavanja), s.nastavlja)
        << str(poruke().join(u'\n')) << str(m_folderi.log());
    if (s.nastavlja) {
      proveriNovuGodinu();
    } else {
      ASSERT_EQ(poruke().size(), 1);
      EXPECT_TRUE(poruke().last().contains(m_nova + QStringLiteral(" POSTOJI!!!"))) << str(poruke().last());
      EXPECT_EQ(str(uBazi(m_nova, QStringLiteral("SELECT COUNT(*) FROM Racuni"))), "3") << "left as it was";
      EXPECT_EQ(str(redovi(sistem(), "SELECT COUNT(*) FROM Godine WHERE Godina = '2024'")), "0");
      gKonekcija.reset();
      ASSERT_TRUE(m_klaster->dropDatabase(m_nova));
    }
  }
}

}  // namespace
}  // namespace orsek::test
