/*
 * Exercises how the program builds its connection string, keeps the row of the working year, opens
 * the company database, compacts it and hands over to the backup window. The functions under test
 * take much of their input from process-wide globals such as gKonekcija and gTipKonekcije and from
 * the settings files, so the tests fill these first and reset globals afterwards to keep one test
 * from steering the next. Questions and messages go either to a scripted set of answers passed in
 * by the test or to the program's message box, whose messages are recorded; many tests check which
 * of the two was used.
 */
#include "foundation/RadnaBaza.h"

#include "database/PraznaBaza.h"

#include "foundation/Globals.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "support/BezPitanja.h"
#include "support/DatabaseTest.h"
#include "support/NeispravneBaze.h"
#include "support/OdgovoriPorukom.h"
#include "support/PostgresCluster.h"
#include "support/SkriptaPitanja.h"
#include "support/StarijiRaspored.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace orsek {
namespace {

// Inputs of SastaviKonekciju and the exact string it should return, including letter case and the
// closing semicolon.
struct KonekcijaCase {
  const char* prefiks;
  const char* ime;
  const char* server;
  const char* ocekivano;
};

class Sastavljanje : public ::testing::TestWithParam<KonekcijaCase> {};

TEST_P(Sastavljanje, GivesTheConnectionString) {
  const auto& c = GetParam();
  EXPECT_EQ(SastaviKonekciju(QString::fromUtf8(c.prefiks), QString::fromUtf8(c.ime), QString::fromUtf8(c.server)),
            QString::fromUtf8(c.ocekivano));
}

// What the prefix already holds decides where the name goes. With a catalog in it, the name srv2
// becomes the data source; with both a catalog and a data source, the name x is dropped; an empty
// name leaves the prefix as it was, even when a server is given. A prefix ending in DBQ= takes the
// file path directly, without a Data source key.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sastavljanje,
    ::testing::Values(KonekcijaCase{"Provider=SQLite;", "/p/firma.db", "", "Provider=SQLite;Data source=/p/firma.db;"},
                      KonekcijaCase{"Provider=PostgreSQL;User ID=ana;", "", "srv", "Provider=PostgreSQL;User ID=ana;"},
                      KonekcijaCase{"Provider=PostgreSQL;User ID=ana;", "plata", "srv",
                                    "Provider=PostgreSQL;User ID=ana;Data source=srv;Initial Catalog=plata"},
                      KonekcijaCase{"Provider=PostgreSQL;Initial Catalog=plata;", "srv2", "",
                                    "Provider=PostgreSQL;Initial Catalog=plata;Data source=srv2"},
                      KonekcijaCase{"Provider=PostgreSQL;Data Source=s;Initial Catalog=p;", "x", "",
                                    "Provider=PostgreSQL;Data Source=s;Initial Catalog=p;"},
                      KonekcijaCase{"Driver=SQLite3;DBQ=", "/p/x.db", "", "Driver=SQLite3;DBQ=/p/x.db;"}));

// The kind is first read from the connection string as a word and then turned into a number. A
// word that does not match exactly falls back to 1, the same number as JET, so a misspelt server
// kind is treated as an embedded file.
TEST(TipKonekcije, WordsAndNumbers) {
  EXPECT_EQ(TipKonekcijeIzStringa(QStringLiteral("Provider=SQLite;Data source=/x.db;")), QStringLiteral("JET"));
  EXPECT_EQ(TipKonekcijeIzStringa(QStringLiteral("Provider=PostgreSQL;Data source=s")), QStringLiteral("SQL"));
  EXPECT_EQ(TipKonekcijeIzStringa(QStringLiteral("DSN=plata")), QStringLiteral("ODBC"));
  EXPECT_EQ(TipKonekcijeIzReci(QStringLiteral("SQL")), 3);
  EXPECT_EQ(TipKonekcijeIzReci(QStringLiteral("ODBC")), 2);
  EXPECT_EQ(TipKonekcijeIzReci(QStringLiteral("JET")), 1);
  EXPECT_EQ(TipKonekcijeIzReci(QStringLiteral("sql")), 1) << "only the exact upper-case words count";
}

// The working connection and the globals the operations use, restored after each test.
class RadnaBazaTest : public test::DatabaseTest {
 protected:
  // The kind and the connection string are taken while the base class still holds its connection;
  // the move then hands that connection to the global the operations work on.
  void SetUp() override {
    test::DatabaseTest::SetUp();
    test::clearRecordedMessages();
    gTipKonekcije = static_cast<int>(kind());
    gKonekcijaString = connectionString();
    gKonekcija = std::move(m_connection);
  }
  // The global connection is dropped before the base class takes down its part, so nothing is
  // still connected to the test database by then.
  void TearDown() override {
    gKonekcija.reset();
    gKonekcijaString.clear();
    gImeBaze.clear();
    gRadnaGodina.clear();
    gTipKonekcije = 1;
    gProzoriRadneBaze = {};
    test::DatabaseTest::TearDown();
  }
  // Valid between SetUp and TearDown, while gKonekcija holds the connection.
  Connection& c() { return *gKonekcija; }
  // Meant for COUNT(*) queries, which return one row even for an empty table, so there is a value
  // to dereference.
  int redova(const QString& sql) { return c().scalar(sql)->toInt(); }
};

TEST_P(RadnaBazaTest, PeriodIsCreatedWithTheWorkingYear) {
  gRadnaGodina = QStringLiteral("2025");
  ASSERT_TRUE(ProveraPeriodaDatum());
  Recordset rs;
  ASSERT_TRUE(rs.open(c(), QStringLiteral("SELECT Godina, DatumOd, DatumDo, RokZaPorez, PdvDatumDo FROM Period")));
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.integer(u"Godina"), 2025);
  EXPECT_EQ(kaoDatum(rs.value(u"DatumOd")), QDate(2025, 1, 1));
  EXPECT_EQ(kaoDatum(rs.value(u"DatumDo")), QDate(2025, 12, 31));
  EXPECT_EQ(rs.integer(u"RokZaPorez"), 15);
  EXPECT_EQ(kaoDatum(rs.value(u"PdvDatumDo")), QDate(2025, 1, 1));

  // The row for 2025 is there by now, so the repeated check must find it rather than insert
  // another.
  ASSERT_TRUE(ProveraPeriodaDatum()) << "a second check changes nothing";
  EXPECT_EQ(redova(QStringLiteral("SELECT COUNT(*) FROM Period")), 1);
}

// The rows are for 2023 and 2024 and the working year is 2025. Afterwards there are still two
// rows, one for 2025 and one for 2023, so it is the 2024 row that was moved to the new year.
TEST_P(RadnaBazaTest, AnOlderPeriodTableKeepsItsRowsAndGainsItsColumns) {
  // Period in the older layout, without the columns the check adds.
  ASSERT_TRUE(
      test::napraviStarijiRaspored(c(), SqlTabelePeriod(c().kind()), QStringLiteral("Period"),
                                   {QStringLiteral("Godina"), QStringLiteral("DatumOd"), QStringLiteral("DatumDo")}))
      << c().lastErrorText().toStdString();
  ASSERT_TRUE(c().execute(QStringLiteral("INSERT INTO Period (Godina, DatumOd, DatumDo) VALUES (?, ?, ?)"),
                          {2023, QDate(2023, 1, 1), QDate(2023, 12, 31)}));
  ASSERT_TRUE(c().execute(QStringLiteral("INSERT INTO Period (Godina, DatumOd, DatumDo) VALUES (?, ?, ?)"),
                          {2024, QDate(2024, 1, 1), QDate(2024, 12, 31)}));
  gRadnaGodina = QStringLiteral("2025");
  ASSERT_TRUE(ProveraPeriodaDatum());
  // PostgreSQL folds unquoted names to lower case while SQLite keeps them as written, hence the
  // comparison without regard to case.
  const QStringList kolone = tableColumns(c(), QStringLiteral("Period"));
  EXPECT_TRUE(kolone.contains(QStringLiteral("PdvDatumDo"), Qt::CaseInsensitive));
  EXPECT_TRUE(kolone.contains(QStringLiteral("PocetakGodine"), Qt::CaseInsensitive));
  EXPECT_EQ(redova(QStringLiteral("SELECT COUNT(*) FROM Period")), 2) << "no row is lost";
  EXPECT_EQ(redova(QStringLiteral("SELECT COUNT(*) FROM Period WHERE Godina = 2025")), 1);
  EXPECT_EQ(redova(QStringLiteral("SELECT COUNT(*) FROM Period WHERE Godina = 2023")), 1) << "only one row moves";
}

// The text 20x5 is no number. The check must fail and also leave no Period table behind, since a
// table without a valid year would look like a finished setup.
TEST_P(RadnaBazaTest, ABadWorkingYearIsLoggedNotWritten) {
  gRadnaGodina = QStringLiteral("20x5");
  EXPECT_FALSE(ProveraPeriodaDatum());
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Period")));
}

ORSEK_ON_EVERY_DATABASE(RadnaBazaTest);

// The opener and the compaction on embedded files, on a company database.
class RadnaBazaFajl : public ::testing::Test {
 protected:
  using Vrsta = test::Izreceno::Vrsta;

  // Builds a complete company database with an extra table whose rows the tests can count. The
  // creating connection is local to this method, so it is gone before a test opens the same file.
  void SetUp() override {
    test::clearRecordedMessages();
    m_file = m_dir.filePath(QStringLiteral("firma.db"));
    Connection create(QStringLiteral("Provider=SQLite;Data Source=") + m_file);
    ASSERT_TRUE(create.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(NapraviPraznuBazu(create, test::BezPitanja())) << create.lastErrorText().toStdString();
    ASSERT_TRUE(create.execute(QStringLiteral("CREATE TABLE Podatak (Sifra VARCHAR(4) PRIMARY KEY, Ime VARCHAR(40))")));
    // Keys are padded to four digits so that comparing them as text follows their numeric order: 7
    // becomes 0007, which sorts below 0200, whereas a bare 7 would sort above it.
    for (int i = 1; i <= 300; ++i)
      ASSERT_TRUE(
          create.execute(QStringLiteral("INSERT INTO Podatak VALUES (?, ?)"),
                         {QString::number(i).rightJustified(4, QLatin1Char('0')), QStringLiteral("Ime %1").arg(i)}));
    // Removes keys 0201 to 0300 and leaves 200 rows, which gives the compaction freed space to
    // work on.
    ASSERT_TRUE(create.execute(QStringLiteral("DELETE FROM Podatak WHERE Sifra > '0200'")));
    embeddedInSettings();
  }
  // The prefix holds no file name; the opener takes that from ImeBaze, which nameInSettings
  // writes.
  void embeddedInSettings() {
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("Konekcija"),
             QStringLiteral("Provider=SQLite;"));
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("TipKonekcije"),
             QStringLiteral("JET"));
  }
  // The connection goes before the temporary folder, which is deleted later with the fixture. The
  // window hooks are emptied because a test may have set one that refers to its local variables.
  void TearDown() override {
    gKonekcija.reset();
    gKonekcijaString.clear();
    gImeBaze.clear();
    gProzoriRadneBaze = {};
    gImeIzvrsnogFajla.clear();
  }
  /// The company database this workstation's settings name. None: the
  /// settings name none at all, whatever an earlier test or case left there
  /// (an empty value is never written, so they are made anew without one).
  void nameInSettings(const QString& name) {
    // Deleting the settings file also loses the connection prefix and kind, so both are written
    // again at once.
    if (name.isEmpty()) {
      QFile::remove(putanjaLokalnogIni());
      embeddedInSettings();
      return;
    }
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBaze"), name);
  }
  QTemporaryDir m_dir;
  QString m_file;
};

// An empty name makes KompresijaBaze work on the open working database, so it has to close the
// connection, swap the file and connect again. The test checks what is left after that: the
// backup, the rows, the connection and the windows.
TEST_F(RadnaBazaFajl, CompactionKeepsABackupAndEveryRow) {
  gImeIzvrsnogFajla = QStringLiteral("ORSEK");
  gImeBaze = m_file;
  gTipKonekcije = 1;
  gKonekcijaString = QStringLiteral("Provider=SQLite;Data Source=") + m_file;
  gKonekcija = std::make_unique<Connection>(gKonekcijaString);
  ASSERT_TRUE(gKonekcija->open());
  // Stands for a window the user has open. It has to be hidden once the compaction returns, and
  // the hook below counts how often the main window is asked for again.
  QWidget otvoren;
  otvoren.show();
  int prikazano = 0;
  gProzoriRadneBaze.prikaziGlavniProzor = [&] { ++prikazano; };
  const qint64 before = QFileInfo(m_file).size();

  QString ime;
  KompresijaBaze(ime);
  EXPECT_EQ(ime, m_file) << "an empty name means the working database and is handed back";
  EXPECT_TRUE(QFileInfo::exists(m_file + QStringLiteral(".bak")));
  // Not larger is enough: the file is made of whole pages, and a small table may not free enough
  // of them to shrink it.
  EXPECT_LE(QFileInfo(m_file).size(), before);
  // The pointer is tested first, since the compaction may replace the connection and the next
  // lines dereference it.
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen()) << "the working connection is open again";
  EXPECT_EQ(gKonekcija->scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
  EXPECT_EQ(gKonekcija->scalar(QStringLiteral("SELECT COUNT(*) FROM Podatak"))->toInt(), 200);
  EXPECT_FALSE(otvoren.isVisible()) << "the windows are closed while the file is swapped";
  EXPECT_EQ(prikazano, 1);
  EXPECT_TRUE(test::recordedMessages().empty());
}

// The settings name a file that is missing from a folder that exists, which leads straight to the
// file choice. The script then picks VrkSys.db and, when asked again, the real company file. No
// VrkSys.db is ever made here, so the refusal does not depend on the contents of such a file.
TEST_F(RadnaBazaFajl, OpenerChoosesAgainForAMissingFileAndRefusesTheSystemDatabase) {
  nameInSettings(m_dir.filePath(QStringLiteral("nema.db")));
  test::SkriptaPitanja izbor({}, {m_dir.filePath(QStringLiteral("VrkSys.db")), m_file});
  bool restart = false;
  ASSERT_TRUE(OpenDatabaseVRK(false, restart, izbor));
  EXPECT_EQ(izbor.broj(Vrsta::Fajl), 2) << "the system database is refused and the choice shown again";
  EXPECT_EQ(gImeBaze, m_file);
  // One text in all: the refusal. The missing file itself is passed over without a message.
  ASSERT_EQ(izbor.prikazano().size(), 1);
  EXPECT_TRUE(izbor.prikazano().front().startsWith(QStringLiteral("Selektovali ste sistemsku bazu")));
  EXPECT_TRUE(test::recordedMessages().empty());
  EXPECT_EQ(LokalIni(QStringLiteral("GET"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBaze")), m_file)
      << "the choice is remembered";
}

// The table starts with a single column, and opening the database has to add the others.
TEST_F(RadnaBazaFajl, ObjekatGainsItsColumnsOnOpenAndTheKindIsWrittenBack) {
  {
    // The block ends this connection before the opener connects to the same file.
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + m_file);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE Objekat (Objekat VARCHAR(10))")));
  }
  nameInSettings(m_file);
  // The kind is left blank, so the opener has to work it out from the connection string;
  // Provider=SQLite gives JET, which is 1.
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("TipKonekcije"), QStringLiteral(" "));
  bool restart = false;
  ASSERT_TRUE(OpenDatabaseVRK(false, restart));
  EXPECT_FALSE(restart);
  EXPECT_EQ(gImeBaze, m_file);
  EXPECT_EQ(gTipKonekcije, 1);
  const QStringList kolone = tableColumns(*gKonekcija, QStringLiteral("Objekat"));
  for (const char* kolona : {"Hotel", "AnalitikaP", "CenovnikID"})
    EXPECT_TRUE(kolone.contains(QLatin1String(kolona), Qt::CaseInsensitive)) << kolona;
}

// With no name in the settings the opener must ask for a file, and a script without answers acts
// as a cancelled choice. One question and a false result show that cancelling is final and does
// not bring the choice up again.
TEST_F(RadnaBazaFajl, CancellingTheChoiceEndsTheOpen) {
  nameInSettings(QString());
  test::SkriptaPitanja izbor;
  bool restart = false;
  EXPECT_FALSE(OpenDatabaseVRK(false, restart, izbor));
  EXPECT_EQ(izbor.broj(Vrsta::Fajl), 1);
}

// The opener is called here without scripted answers, so it shows its real message box and blocks
// until someone clicks. A timer plays that part from inside the box's own event loop.
TEST_F(RadnaBazaFajl, AFileThatIsNoDatabaseGetsOneRepairAttemptOnly) {
  const QString junk = m_dir.filePath(QStringLiteral("smece.db"));
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(8192, 'x'));
  // Closing flushes the text, so the opener meets all 8192 bytes on disk.
  f.close();
  nameInSettings(junk);
  int pitanja = 0;
  // Answer "Da" to each repair question once, however long it takes to close.
  QPointer<QWidget> answered;
  // It has to be running before the opener is called, because control does not come back to the
  // test while a box is open.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    // The timer fires every 20 ms and may find the same box still closing, which must not count as
    // a second question. The guarded pointer turns null when the box is deleted, so a later box at
    // the same address is not mistaken for the old one.
    if (box == nullptr || box == answered) return;
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
      if (button->isVisible() && button->text() == QLatin1String("Da")) {
        // Noted before the click, since the click may run further events and with them this
        // handler again.
        answered = box;
        ++pitanja;
        button->click();
        return;
      }
    }
  });
  answer.start(20);
  bool restart = false;
  EXPECT_FALSE(OpenDatabaseVRK(false, restart));
  answer.stop();
  EXPECT_EQ(pitanja, 1) << "the repair is offered once, not in a loop";
  QFile again(junk);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), QByteArray(8192, 'x')) << "a failed repair leaves the file as it was";
}

// What the opener meets on its way goes to the answers its caller handed in,
// in order, and nothing reaches the program's message box.
TEST_F(RadnaBazaFajl, OpenerTellsItsCallersAnswersAndShowsNothingItself) {
  const QString junk = m_dir.filePath(QStringLiteral("smece.db"));
  // Takes the random bytes sample from the shared collection of broken files and writes it to the
  // junk path.
  for (const test::NeispravnaBaza& slucaj : test::neispravneBaze()) {
    if (QLatin1String(slucaj.opis) == QLatin1String("random bytes")) {
      ASSERT_TRUE(slucaj.napravi(junk, m_file));
    }
  }
  const QByteArray pre = test::procitajFajl(junk);
  // If the sample were empty, comparing it at the end would prove nothing, so the test stops here.
  ASSERT_FALSE(pre.isEmpty());
  // In fajlovi a null entry stands for a cancelled file choice. The beginnings are listed in the
  // order the texts are expected, and an empty list means the opener must stay silent.
  struct Slucaj {
    const char* opis;
    QString uPodesavanjima;
    std::deque<std::optional<QString>> fajlovi;
    bool otvorena;
    QStringList pocetci;  // how each text told or asked begins
  };
  // The two missing paths differ in one point: with nema/firma.db the folder is missing too and
  // the user is told about the path, while nema.db lies in an existing folder and goes to the
  // choice unannounced.
  const std::vector<Slucaj> slucajevi{
      {"the system database is refused",
       QString(),
       {m_dir.filePath(QStringLiteral("VrkSys.db")), m_file},
       true,
       {QStringLiteral("Selektovali ste sistemsku bazu")}},
      {"a path into no folder",
       m_dir.filePath(QStringLiteral("nema/firma.db")),
       {std::nullopt},
       false,
       {QStringLiteral("Baza podataka nije pravilno otvorena, verovatno je putanja")}},
      {"a missing file goes to the chooser without a word",
       m_dir.filePath(QStringLiteral("nema.db")),
       {std::nullopt},
       false,
       {}},
      {"a file that is no database: the repair is asked and declined",
       junk,
       {},
       false,
       {QStringLiteral("Baza podataka je ostecena")}},
  };
  for (const Slucaj& c : slucajevi) {
    SCOPED_TRACE(c.opis);
    test::clearRecordedMessages();
    // The first case leaves a database open; dropping it keeps the following cases from starting
    // with that connection.
    gKonekcija.reset();
    nameInSettings(c.uPodesavanjima);
    test::SkriptaPitanja pitanja({}, c.fajlovi);
    bool restart = false;
    EXPECT_EQ(OpenDatabaseVRK(false, restart, pitanja), c.otvorena);
    const QStringList tekstovi = pitanja.tekstovi();
    // A wrong number of texts ends the test here, which also keeps the index in the loop below
    // within both lists.
    ASSERT_EQ(tekstovi.size(), c.pocetci.size()) << tekstovi.join(u'|').toStdString();
    for (int i = 0; i < tekstovi.size(); ++i)
      EXPECT_TRUE(tekstovi[i].startsWith(c.pocetci[i])) << tekstovi[i].toStdString();
    EXPECT_TRUE(test::recordedMessages().empty()) << "the opener showed a message itself";
  }
  // Compared once after the loop, since the last case is the one that names this file. Wrapping
  // the comparison in EXPECT_TRUE keeps the raw bytes out of a failure's output.
  EXPECT_TRUE(test::procitajFajl(junk) == pre) << "a declined repair leaves the file as it was";
}

// A chosen file that opens but is no sound company database is closed
// untouched, the user chooses again, and the choice is not remembered.
TEST_F(RadnaBazaFajl, AFileThatIsNoCompanyDatabaseIsNotOpenedNorRemembered) {
  const QString fajl = m_dir.filePath(QStringLiteral("tudja.db"));
  for (const test::NeispravnaBaza& slucaj : test::neispravneBaze()) {
    // Random bytes and a cut-off file fail the first read and get the repair
    // offer of a damaged file instead (its own test above).
    const QLatin1String opis(slucaj.opis);
    // These samples are damaged rather than foreign, so they take another path through the opener
    // and would not bring up the second choice expected below.
    if (opis == QLatin1String("random bytes") || opis.startsWith(QLatin1String("a company file cut"))) continue;
    SCOPED_TRACE(slucaj.opis);
    test::clearRecordedMessages();
    // One path serves all samples, so the previous one is removed before the next is made.
    QFile::remove(fajl);
    ASSERT_TRUE(slucaj.napravi(fajl, m_file));
    const QByteArray pre = test::procitajFajl(fajl);
    const QString nema = m_dir.filePath(QStringLiteral("nema.db"));
    // A missing file in the settings sends the opener to the choice, where the script offers the
    // sample.
    nameInSettings(nema);
    // The script holds one file. The opener rejects it and asks a second time, finds no further
    // answer and gives up, which accounts for the two choices and the false result below.
    test::SkriptaPitanja izbor({}, {fajl});
    bool restart = false;
    EXPECT_FALSE(OpenDatabaseVRK(false, restart, izbor));
    EXPECT_EQ(izbor.broj(Vrsta::Fajl), 2) << "the user is asked again";
    EXPECT_FALSE(gKonekcija && gKonekcija->isOpen());
    const QStringList poruke = izbor.prikazano();
    ASSERT_FALSE(poruke.isEmpty());
    // The first message has to name the rejected file by its full path, so the user knows which
    // choice was refused.
    EXPECT_TRUE(poruke.front().contains(fajl)) << poruke.front().toStdString();
    EXPECT_TRUE(test::recordedMessages().empty());
    EXPECT_TRUE(test::procitajFajl(fajl) == pre) << "the file was written to";
    // The settings still hold the missing file's name, so the rejected choice was not stored. A
    // successful open would have replaced it, as the chooser test above shows.
    EXPECT_EQ(LokalIni(QStringLiteral("GET"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBaze")), nema);
  }
}

// The opener on the server, by the settings' prefix and catalog.
TEST(ServerOpen, OpensTheCatalogNamedInTheSettings) {
  QTemporaryDir dir;
  QString error;
  const QString cs = test::newDatabase(DbKind::Server, dir.path(), error);
  ASSERT_FALSE(cs.isEmpty()) << error.toStdString();
  {
    // The block ends this connection once the company tables are made, before the opener connects
    // to the same catalog.
    Connection kompanija(cs);
    ASSERT_TRUE(kompanija.open());
    ASSERT_TRUE(NapraviPraznuBazu(kompanija, test::BezPitanja())) << kompanija.lastErrorText().toStdString();
  }
  const ConnectionString parts(cs);
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBaze"), parts.catalog());
  // The port is taken from the test server's own connection string. The prefix names neither host
  // nor catalog, which leaves both for the opener to fill in.
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("Konekcija"),
           QStringLiteral("Provider=PostgreSQL;User ID=orsek;Port=%1;").arg(parts.port()));
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("TipKonekcije"), QStringLiteral("SQL"));
  gImeSQLServera = QStringLiteral("127.0.0.1");
  bool restart = false;
  ASSERT_TRUE(OpenDatabaseVRK(false, restart)) << gKonekcija->lastErrorText().toStdString();
  EXPECT_EQ(gTipKonekcije, 3);
  EXPECT_EQ(gKonekcija->kind(), DbKind::Server);

  // A configured administration program is started with the database's name.
  const QString program = dir.filePath(QStringLiteral("administracija"));
  const QString izlaz = dir.filePath(QStringLiteral("argumenti"));
  // A small shell script plays the administration program and writes the arguments it receives to
  // a file the test can read.
  QFile skripta(program);
  ASSERT_TRUE(skripta.open(QIODevice::WriteOnly));
  skripta.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(izlaz).toUtf8());
  // Closed before it is run: the text must be on disk, and Linux refuses to execute a file that is
  // still open for writing.
  skripta.close();
  // A newly written file is not executable, so the owner's right to run it is added.
  skripta.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  IniVrk(QStringLiteral("WRITE"), QStringLiteral("Opsti"), QStringLiteral("SqlServis"), program);

  QString ime;
  KompresijaBaze(ime);
  EXPECT_TRUE(gKonekcija->isOpen()) << "the server database stays open";
  // The program runs in a process of its own, so its result may come after KompresijaBaze has
  // returned. The size is polled rather than the file's existence, because the shell creates the
  // output file before echo writes to it. A new QFileInfo on each pass avoids a remembered size.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(izlaz).size() > 0; }, 10000));
  QFile argumenti(izlaz);
  ASSERT_TRUE(argumenti.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(argumenti.readAll()).trimmed(), parts.catalog());
  // The script disappears with the temporary folder, so its path must not stay in the settings for
  // later tests.
  IniVrk(QStringLiteral("WRITE"), QStringLiteral("Opsti"), QStringLiteral("SqlServis"), QStringLiteral(" "));
  gKonekcija.reset();
  gProzoriRadneBaze = {};
  gImeSQLServera.clear();
  gTipKonekcije = 1;
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("TipKonekcije"), QStringLiteral("JET"));
}

// Without a hook for the backup window, the call ends in one message from the program. With the
// hook set, it is called instead, and it receives the caller's answers when these are given.
TEST(SnimanjePodataka, HandsOverOrSaysItIsNotAvailable) {
  test::clearRecordedMessages();
  gTipKonekcije = 1;
  SnimanjePodataka();
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  int arhiva = 0;
  const PitanjaKorisniku* predata = nullptr;
  // The lambda refers to local variables of this test, which is why the hooks are emptied before
  // it ends.
  gProzoriRadneBaze.arhiviranje = [&](PitanjaKorisniku& pitanja) {
    ++arhiva;
    predata = &pitanja;
  };
  SnimanjePodataka();
  EXPECT_EQ(arhiva, 1);
  // The window asks the answers of the command that started it.
  test::SkriptaPitanja pitanja;
  SnimanjePodataka(pitanja);
  EXPECT_EQ(arhiva, 2);
  // Comparing addresses shows that the very object of the caller arrives, not a copy or the
  // default answers.
  EXPECT_EQ(predata, &pitanja);
  gProzoriRadneBaze = {};
}

// Relies on the hook being empty, as the tests before it leave it. The same notice that went to
// the message box in the call without answers must now reach the scripted ones, and the box must
// stay silent.
TEST(SnimanjePodataka, WithoutTheBackupWindowTellsTheCallersAnswers) {
  test::clearRecordedMessages();
  gTipKonekcije = 1;
  test::SkriptaPitanja pitanja;
  SnimanjePodataka(pitanja);
  ASSERT_EQ(pitanja.tekstovi(),
            QStringList{QStringLiteral("Arhiviranje podataka nije dostupno na ovoj radnoj stanici.")});
  EXPECT_TRUE(test::recordedMessages().empty());
}

}  // namespace
}  // namespace orsek
