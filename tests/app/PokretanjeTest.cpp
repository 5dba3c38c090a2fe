#include "app/Pokretanje.h"

#include "GlobaliPokretanja.h"
#include "RedProzora.h"
#include "app/DemoFirma.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/frmMain.h"
#include "calculation/Podesavanja.h"
#include "calculation/UcitajStope.h"
#include "database/OznakaOtvaranja.h"
#include "database/frmFirma.h"
#include "database/frmOtvoriPl.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/ConnectionString.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/LoginPrompt.h"
#include "dialogs/MsgBoxYu.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "foundation/SystemMessage.h"
#include "foundation/UserStore.h"
#include "support/DatabaseTest.h"
#include "support/NeispravneBaze.h"
#include "support/TestEnvironment.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace orsek {
namespace {

const QString kSekcija = QStringLiteral("OrsekBaza");

class SkriptaPrijave : public LoginPrompt {
 public:
  std::optional<Credentials> prijava;
  std::optional<Credentials> administrator;
  int pitanja = 0;

  std::optional<Credentials> askLogin(const QString&) override {
    ++pitanja;
    return prijava;
  }
  std::optional<Credentials> askFirstAdministrator(const QString&) override {
    ++pitanja;
    return administrator;
  }
};

QString procitaj(const QString& putanja) {
  QFile f(putanja);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void lokalno(const QString& sekcija, const char* kljuc, const QString& vrednost) {
  LokalIni(QStringLiteral("WRITE"), sekcija, QString::fromLatin1(kljuc), vrednost);
}

// A user Ana with the password "Lozinka1" in the users' file of a data folder.
void napraviKorisnika(const QString& folder) {
  Connection korisnici(QStringLiteral("Provider=SQLite;Data Source=") + QDir(folder).filePath("sistem.db"));
  ASSERT_TRUE(korisnici.open(OpenMode::CreateIfMissing));
  UserStore store(korisnici);
  ASSERT_TRUE(store.ensureTables());
  ASSERT_NE(store.createAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1")), 0);
}

// The main window's questions answered "no", each one noted.
class BeleskaPitanja : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString& tekst, int stil, const QString&, const QString&) override {
    tekstovi << tekst;
    return (stil & 7) == vbYesNo || (stil & 7) == vbYesNoCancel ? vbNo : vbOK;
  }
  QStringList tekstovi;
};

// Every table's columns, as the database's catalogue lists them.
std::map<QString, QStringList> sema(Connection& konekcija) {
  std::map<QString, QStringList> kolone;
  const QSqlDatabase db = konekcija.database();
  for (const QString& tabela : db.tables(QSql::Tables)) {
    const QSqlRecord zapis = db.record(tabela);
    for (int i = 0; i < zapis.count(); ++i) kolone[tabela.toLower()] << zapis.fieldName(i).toLower();
  }
  return kolone;
}

// Start-up in a private home folder, every global it sets put back afterwards.
class Kuca {
 public:
  Kuca() : m_stara(qgetenv("ORSEK_HOME")) {
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    vrati();
    test::clearRecordedMessages();
  }
  ~Kuca() {
    vrati();
    qputenv("ORSEK_HOME", m_stara);
  }
  QString putanja() const { return m_kuca.path(); }

 private:
  static void vrati() {
    test::vratiGlobalePokretanja();
    gNapraviTabeleKredita = nullptr;
  }
  QTemporaryDir m_kuca;
  QByteArray m_stara;
};

// ---------------------------------------------------------------------------
// Without a database that opens, the chooser; without a choice, the end.

// A company database file as the program makes it, in the data folder
// `podaci` (made when missing); a failure is the test's.
QString napraviFajlKompanije(const QString& podaci, const QString& ime) {
  EXPECT_TRUE(QDir().mkpath(podaci));
  const QString baza = QDir(podaci).filePath(ime);
  Connection konekcija(QStringLiteral("Provider=SQLite;Data Source=") + baza);
  EXPECT_TRUE(konekcija.open(OpenMode::CreateIfMissing) && test::napraviPraznuKompaniju(konekcija))
      << konekcija.lastErrorText().toStdString();
  return baza;
}

// Start-up with a chooser that gives no database, which must end it; how
// many times the chooser was shown.
int pokreniBezIzbora(const std::shared_ptr<LoginPrompt>& prijava) {
  ProzoriPokretanja prozori;
  prozori.splash = false;
  prozori.prijava = prijava;
  int izbori = 0;
  prozori.izborBaze = [&] {
    ++izbori;
    return false;
  };
  EXPECT_FALSE(Pokreni(prozori));
  return izbori;
}

struct BezBazeSlucaj {
  const char* opis;
  const char* imeBaze;  ///< OrsekBaza/ImeBazePlata, nullptr: no section at all
};

class BezBaze : public ::testing::TestWithParam<BezBazeSlucaj> {};

TEST_P(BezBaze, ChooserOpensAndGivingNoneEnds) {
  Kuca kuca;
  const QString podaci = QDir(kuca.putanja()).filePath(QStringLiteral("podaci"));
  if (GetParam().imeBaze != nullptr) {
    lokalno(kSekcija, "PutBazePlata", podaci);
    lokalno(kSekcija, "ImeBazePlata", QString::fromUtf8(GetParam().imeBaze));
  }
  auto skripta = std::make_shared<SkriptaPrijave>();
  EXPECT_EQ(pokreniBezIzbora(skripta), 1);
  EXPECT_EQ(gPutBaze, GetParam().imeBaze != nullptr ? podaci : homeFolder());
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_EQ(test::recordedMessages()[0].text, kNemaBazeZaPokretanje);
  EXPECT_EQ(test::recordedMessages()[0].title, programTitle());
  EXPECT_EQ(skripta->pitanja, 0) << "no login without a database";
  ASSERT_NE(gGlavnaForma, nullptr);
  EXPECT_FALSE(gGlavnaForma->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, BezBaze,
                         ::testing::Values(BezBazeSlucaj{"NoSection", nullptr},
                                           BezBazeSlucaj{"StoredFileGone", "nema.db"},
                                           BezBazeSlucaj{"StoredServerWithoutPrefix", "plata_2024"}),
                         [](const auto& info) { return std::string(info.param.opis); });

// A stored file that is no sound company database is not opened: start-up
// says why and goes to the chooser, the file and the settings stay as they were.
TEST(PokretanjeNeispravneBaze, GoesToTheChooserAndKeepsNothing) {
  Kuca kuca;
  const QString podaci = QDir(kuca.putanja()).filePath(QStringLiteral("podaci"));
  const QString ispravna = napraviFajlKompanije(podaci, QStringLiteral("ispravna.db"));
  ASSERT_FALSE(::testing::Test::HasFailure());
  const QString fajl = QDir(podaci).filePath(QStringLiteral("firma.db"));
  for (const test::NeispravnaBaza& slucaj : test::neispravneBaze()) {
    SCOPED_TRACE(slucaj.opis);
    test::clearRecordedMessages();
    QFile::remove(fajl);
    ASSERT_TRUE(slucaj.napravi(fajl, ispravna));
    const QByteArray pre = test::procitajFajl(fajl);
    lokalno(kSekcija, "PutBazePlata", podaci);
    lokalno(kSekcija, "ImeBazePlata", QStringLiteral("firma.db"));
    EXPECT_EQ(pokreniBezIzbora(std::make_shared<SkriptaPrijave>()), 1);
    EXPECT_FALSE(gKonekcija && gKonekcija->isOpen());
    ASSERT_EQ(test::recordedMessages().size(), 2u);
    EXPECT_TRUE(test::recordedMessages()[0].text.contains(QDir::toNativeSeparators(fajl)))
        << test::recordedMessages()[0].text.toStdString();
    EXPECT_EQ(test::recordedMessages()[1].text, kNemaBazeZaPokretanje);
    EXPECT_TRUE(test::procitajFajl(fajl) == pre) << "the file was written to";
    EXPECT_EQ(LokalIni(QStringLiteral("GET"), kSekcija, QStringLiteral("ImeBazePlata")), QStringLiteral("firma.db"));
    OslobodiGlobalno();
  }
}

// ---------------------------------------------------------------------------
// A company database named in the settings, on both engines.

class PokretanjeBaze : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::napraviPraznuKompaniju(db())) << db().lastErrorText().toStdString();
    m_kuca = std::make_unique<Kuca>();
    m_prozori.splash = false;
    m_prozori.prijava = m_skripta;
    m_prozori.izborBaze = [this] {
      ++m_izbori;
      return false;
    };
    m_prozori.podaciOFirmi = [this] { ++m_podaciOFirmi; };
    m_prozori.pitanjaGlavnogProzora = &m_pitanja;
    // A new company's database carries the placeholder name; the test gives it a place.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Firma SET Mesto = 'Bar' WHERE Firma = 'Naziv firme'")));
  }
  void TearDown() override {
    m_kuca.reset();
    DatabaseTest::TearDown();
  }

  // Names the test's database in the per-workstation settings: a file by its
  // path, a server database by its name with the server's connection prefix.
  QString imenujBazu() {
    lokalno(kSekcija, "PutBazePlata", folder());
    lokalno(QStringLiteral("Vrk ProBaza"), "SisBaza", QStringLiteral("N"));
    const ConnectionString cs(connectionString());
    if (kind() == DbKind::Embedded) {
      lokalno(kSekcija, "ImeBazePlata", cs.dataSource());
      return cs.dataSource();
    }
    const QString katalog = cs.value(QStringLiteral("Initial Catalog"));
    lokalno(kSekcija, "KonekcijaOrsek",
            QStringLiteral("Provider=PostgreSQL;Data Source=%1;User ID=%2;Initial Catalog=")
                .arg(cs.value(QStringLiteral("Data Source")), cs.value(QStringLiteral("User ID"))));
    lokalno(kSekcija, "ImeBazePlata", katalog);
    return katalog;
  }

  QString audit() const { return procitaj(QDir(folder()).filePath(QStringLiteral("app_tests.log"))); }

  std::unique_ptr<Kuca> m_kuca;
  std::shared_ptr<SkriptaPrijave> m_skripta = std::make_shared<SkriptaPrijave>();
  ProzoriPokretanja m_prozori;
  int m_izbori = 0;
  int m_podaciOFirmi = 0;
  BeleskaPitanja m_pitanja;
};

TEST_P(PokretanjeBaze, OpensTheStoredDatabaseAndShowsTheMainWindow) {
  const QString ime = imenujBazu();
  m_skripta->administrator = Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};
  int probe = 0;
  gNapraviTabeleKredita = [&](Connection& konekcija) {
    ++probe;
    EXPECT_EQ(&konekcija, gKonekcija.get());
    return false;
  };
  const bool imaKredit = db().database().tables().contains(QStringLiteral("kredit"), Qt::CaseInsensitive);

  ASSERT_TRUE(Pokreni(m_prozori));
  EXPECT_EQ(m_izbori, 0) << "a stored database that opens needs no chooser";
  EXPECT_EQ(gTipKonekcije, static_cast<int>(kind()));
  EXPECT_EQ(gImeBaze, ime);
  EXPECT_EQ(IniVrk(QStringLiteral("GET"), QStringLiteral("Report"), QStringLiteral("ImeXml")),
            QStringLiteral("Plata.xml"));
  EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(QStringLiteral("Plata.xml"))));
  EXPECT_EQ(gImeKorisnika, QStringLiteral("Ana"));
  EXPECT_TRUE(audit().contains(QStringLiteral("\tPrijava\tOK\n")));
  EXPECT_EQ(m_podaciOFirmi, 1) << "a new company opens the employer window";
  EXPECT_EQ(probe, imaKredit ? 0 : 1);
  ASSERT_NE(gGlavnaForma, nullptr);
  EXPECT_TRUE(gGlavnaForma->ucitan());
  EXPECT_TRUE(gGlavnaForma->isVisible());
  EXPECT_EQ(gGlavnaForma->windowTitle(), QStringLiteral("Orsek - Naziv firme (") + ime + QStringLiteral(") "));
}

// Whatever ends the login, it is audited and nothing of the company database
// has been touched: an older layout is still there.
TEST_P(PokretanjeBaze, FailedLoginEndsBeforeAnySchemaChange) {
  ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE Firma DROP COLUMN Opstina")));
  const auto pre = sema(db());
  const struct {
    const char* opis;
    bool korisnik;            ///< a user exists already
    std::optional<Credentials> odgovor;
    const char* sistemska;    ///< the workstation's system database
    int pitanja;
    const char* upisano;      ///< the name the audit log gives the attempt
  } slucajevi[] = {
      {"cancelled first administrator", false, std::nullopt, "N", 1, ""},
      {"cancelled login", true, std::nullopt, "N", 1, ""},
      {"wrong password", true, Credentials{QStringLiteral(" Marko "), QStringLiteral("Pogresna1")}, "N", 1, "Marko"},
      {"system database gone", false, Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")},
       "Provider=SQLite;Data Source=/nema/VRKSys.db", 0, ""},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    m_kuca = std::make_unique<Kuca>();
    QFile::remove(QDir(folder()).filePath(QStringLiteral("sistem.db")));
    QFile::remove(QDir(folder()).filePath(QStringLiteral("app_tests.log")));
    imenujBazu();
    lokalno(QStringLiteral("Vrk ProBaza"), "SisBaza", QString::fromUtf8(s.sistemska));
    if (s.korisnik) napraviKorisnika(folder());
    m_skripta->pitanja = 0;
    m_skripta->prijava = m_skripta->administrator = s.odgovor;
    m_podaciOFirmi = 0;

    EXPECT_FALSE(Pokreni(m_prozori));
    EXPECT_EQ(m_skripta->pitanja, s.pitanja);
    EXPECT_TRUE(audit().endsWith(QStringLiteral("\t%1\tapp_tests\tPrijava\tNeispravan\n").arg(QLatin1String(s.upisano))))
        << audit().toStdString();
    EXPECT_TRUE(gImeKorisnika.isEmpty());
    ASSERT_NE(gGlavnaForma, nullptr);
    EXPECT_FALSE(gGlavnaForma->ucitan());
    EXPECT_FALSE(gGlavnaForma->isVisible());
    EXPECT_EQ(m_podaciOFirmi, 0);
    EXPECT_EQ(sema(db()), pre) << "the database was changed for someone not logged in";
    EXPECT_TRUE(m_pitanja.tekstovi.isEmpty()) << "nothing of the data is asked before the login";
  }
}

// ---------------------------------------------------------------------------
// The loan-table probe tells a missing table from other failures.

TEST_P(PokretanjeBaze, LoanTableProbeMakesOnlyMissingTables) {
  int pozivi = 0;
  gNapraviTabeleKredita = [&](Connection&) {
    ++pozivi;
    return true;
  };
  Connection prazna(connectionString());
  ASSERT_TRUE(prazna.open());
  ASSERT_TRUE(prazna.execute(QStringLiteral("DROP TABLE IF EXISTS Kredit CASCADE").replace(
      kind() == DbKind::Embedded ? QStringLiteral(" CASCADE") : QString(), QString())));
  ProveriTabeluKredita(prazna);
  EXPECT_EQ(pozivi, 1) << "missing";
  EXPECT_TRUE(prazna.errors().isEmpty());

  ASSERT_TRUE(prazna.execute(QStringLiteral("CREATE VIEW Kredit AS SELECT 1 AS Sifra")));
  ProveriTabeluKredita(prazna);
  EXPECT_EQ(pozivi, 1) << "present";

  if (kind() == DbKind::Embedded) {
    // A Kredit that fails for another reason than being missing is left alone.
    ASSERT_TRUE(prazna.execute(QStringLiteral("DROP VIEW Kredit")));
    ASSERT_TRUE(prazna.execute(QStringLiteral("CREATE TABLE Pomocna (x INTEGER)")));
    ASSERT_TRUE(prazna.execute(QStringLiteral("CREATE VIEW Kredit AS SELECT x FROM Pomocna")));
    ASSERT_TRUE(prazna.execute(QStringLiteral("DROP TABLE Pomocna")));
    ProveriTabeluKredita(prazna);
    EXPECT_EQ(pozivi, 1) << "failing for another reason";
  }

  prazna.close();
  ProveriTabeluKredita(prazna);
  EXPECT_EQ(pozivi, 1) << "closed";
}

// ---------------------------------------------------------------------------
// The database chooser opened with F12 from the running program.

// From the demo's main window: F12, "&Novi" with a new name, and the new
// company is the one open, the chooser gone and the caption the new company's.
TEST_P(PokretanjeBaze, TheChooserOfF12MakesANewCompanyAndTheMainWindowShowsIt) {
  Podesavanja podesavanja;
  QString greska;
  ASSERT_TRUE(NapuniDemoFirmu(db(), podesavanja, &greska)) << greska.toStdString();
  const QString stara = imenujBazu();
  m_skripta->administrator = Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};
  m_prozori.podaciOFirmi = nullptr;  // the employer window itself
  // A server database is named by a plain name of its own, beside the test's.
  const QString ime = kind() == DbKind::Embedded ? QStringLiteral("nova_firma")
                                                 : ConnectionString(connectionString()).catalog() + QStringLiteral("_nova");
  const QString dropNove = QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(ime);
  if (kind() == DbKind::Server) {
    ASSERT_TRUE(db().execute(dropNove));
  }
  const auto ukloniNovu = qScopeGuard([&] {
    if (kind() != DbKind::Server) return;
    OslobodiGlobalno();
    db().execute(dropNove);
  });

  ASSERT_TRUE(Pokreni(m_prozori));
  frmMain* glavni = gGlavnaForma;
  ASSERT_TRUE(QTest::qWaitForWindowActive(glavni));
  ASSERT_TRUE(glavni->windowTitle().contains(stara));

  QStringList poruke;
  test::RedProzora red;
  red.zatim<frmOtvoriPl>([](frmOtvoriPl& p) {
    QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton);
  });
  red.zatim<MsgBoxYu>([&ime](MsgBoxYu& unos) {
    QTest::keyClicks(unos.findChild<QWidget*>(QStringLiteral("txtTekst")), ime);
    QTest::mouseClick(unos.findChild<QPushButton*>(QStringLiteral("Button0")), Qt::LeftButton);
  });
  red.zatim<MsgBoxYu>([&poruke](MsgBoxYu& poruka) {
    poruke << poruka.findChild<QLabel*>(QStringLiteral("lblPrompt"))->text();
    QTest::mouseClick(poruka.findChild<QPushButton*>(QStringLiteral("Button0")), Qt::LeftButton);
  });
  red.zatim<frmFirma>([](frmFirma& firma) {
    QLineEdit* naziv = firma.findChild<QLineEdit*>(QStringLiteral("txtFirma0"));
    naziv->setFocus();
    QTest::keyClick(naziv, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(naziv, QStringLiteral("Nova Firma d.o.o."));
    QTest::mouseClick(firma.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
  });
  red.pokreni();
  QTest::keyClick(glavni, Qt::Key_F12);

  EXPECT_TRUE(red.prosli()) << "the chooser, the name, its message and the employer window, in turn";
  EXPECT_EQ(poruke, QStringList{QStringLiteral("Novi korisnik otvoren")});
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the chooser closed";
  EXPECT_TRUE(glavni->findChildren<frmOtvoriPl*>().isEmpty());
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
  const QString otvorena = kind() == DbKind::Embedded ? QDir(folder()).filePath(ime + QStringLiteral(".db")) : ime;
  EXPECT_EQ(gImeBaze, otvorena);
  EXPECT_EQ(gKonekcija->scalar(QStringLiteral("SELECT COUNT(*) FROM Radnik"))->toInt(), 0) << "a new company";
  EXPECT_EQ(gKonekcija->scalar(QStringLiteral("SELECT Firma FROM Firma"))->toString().trimmed(),
            QStringLiteral("Nova Firma d.o.o."));
  EXPECT_TRUE(glavni->ucitan());
  EXPECT_EQ(glavni->windowTitle(), QStringLiteral("Orsek - Nova Firma d.o.o. (") + otvorena + QStringLiteral(") "));
  // The new company starts with the blank database's rates, without a run and without a false warning.
  EXPECT_EQ(m_pitanja.tekstovi.filter(QStringLiteral("Nemate ni jedan obracun")).size(), 1)
      << m_pitanja.tekstovi.join(u'\n').toStdString();
  EXPECT_FALSE(m_pitanja.tekstovi.contains(kStopeNisuUcitane)) << m_pitanja.tekstovi.join(u'\n').toStdString();
}

ORSEK_ON_EVERY_DATABASE(PokretanjeBaze);

// ---------------------------------------------------------------------------
// A new year's file whose opening was cut off after the year was registered,
// named for start-up: while another workstation holds its opening, start-up
// says so and goes to the chooser; once nobody does, start-up finishes it and
// opens it.

TEST(PokretanjeNedovrseneGodine, WaitsForTheWorkstationOpeningItElseFinishesAndOpensIt) {
  Kuca kuca;
  const QString podaci = QDir(kuca.putanja()).filePath(QStringLiteral("podaci"));
  const QString godina = napraviFajlKompanije(QDir(podaci).filePath(QStringLiteral("2025")), QStringLiteral("K1.db"));
  const QString sistemska = QStringLiteral("Provider=SQLite;Data Source=") + QDir(podaci).filePath("VRKSys.db");
  {
    Connection sistem(sistemska);
    ASSERT_TRUE(sistem.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(KreirajGodine(sistem)) << sistem.lastErrorText().toStdString();
    ASSERT_TRUE(sistem.execute(
        QStringLiteral("INSERT INTO Godine (Sifra, Godina, Baza, Aktivno) VALUES ('K1', '2025', ?, ?)"), {godina, true}));
  }
  lokalno(QStringLiteral("Vrk ProBaza"), "SisBaza", sistemska);
  lokalno(kSekcija, "PutBazePlata", podaci);
  lokalno(kSekcija, "ImeBazePlata", godina);
  ProzoriPokretanja prozori;
  prozori.splash = false;
  int izbori = 0;
  prozori.izborBaze = [&] {
    ++izbori;
    return false;
  };
  {
    OznakaOtvaranja drugaStanica(godina, true);
    ASSERT_TRUE(drugaStanica.drzi());
    EXPECT_FALSE(OtvoriBazuPokretanja(prozori));
    EXPECT_EQ(izbori, 1);
    ASSERT_EQ(test::recordedMessages().size(), 2u);
    EXPECT_TRUE(test::recordedMessages()[0].text.contains(QStringLiteral("upravo otvara na drugoj radnoj stanici")))
        << test::recordedMessages()[0].text.toStdString();
    EXPECT_FALSE(gKonekcija && gKonekcija->isOpen());
  }
  test::clearRecordedMessages();
  ASSERT_TRUE(OznakaOtvaranja::postoji(godina));
  EXPECT_TRUE(OtvoriBazuPokretanja(prozori));
  EXPECT_EQ(izbori, 1);
  EXPECT_TRUE(test::recordedMessages().empty());
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
  EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).dataSource(), godina);
  EXPECT_FALSE(OznakaOtvaranja::postoji(godina)) << "finished";
  OslobodiGlobalno();
}

// ---------------------------------------------------------------------------
// Start-up reads every page of the company file before it goes on only when
// it may have been damaged: after a session on it ended without closing (a
// crash leaves its mark beside the file, which no process holds any more). A
// clean opening checks the header and the catalogue, which cost the same at
// any size, and every page is read beside the work: the first write waits
// for that read, and a damaged page of a table the opening does not read
// stops it.

// The sessions' marks beside a company file.
QStringList oznakeSesije(const QString& fajl) {
  const QFileInfo info(fajl);
  const QRegularExpression oznaka(QStringLiteral("^") + QRegularExpression::escape(info.fileName()) +
                                  QStringLiteral("\\.sesija\\.[A-Za-z0-9]{6}$"));
  QStringList nadjene;
  for (const QString& ime : info.absoluteDir().entryList(QDir::Files | QDir::Hidden))
    if (oznaka.match(ime).hasMatch()) nadjene << info.absoluteDir().filePath(ime);
  return nadjene;
}

// A session that had the file open and was killed: its mark stays beside the file.
void sesijaPrekinuta(const QString& fajl) {
  const pid_t dete = ::fork();
  ASSERT_GE(dete, 0);
  if (dete == 0) {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
    ::_exit(c.open() && ProveriBazuKompanije(c).isEmpty() ? 0 : 1);
  }
  int stanje = 0;
  ASSERT_EQ(::waitpid(dete, &stanje, 0), dete);
  ASSERT_TRUE(WIFEXITED(stanje) && WEXITSTATUS(stanje) == 0);
  ASSERT_EQ(oznakeSesije(fajl).size(), 1);
}

TEST(PokretanjeProvereFajla, EveryPageIsReadOnlyAfterASessionEndedWithoutClosing) {
  const struct {
    const char* opis;
    bool prekinuta;   ///< a session on the file was killed before this start
    bool ostecena;    ///< a page of a table start-up does not read is damaged
    bool otvara;
  } slucajevi[] = {
      {"clean, sound", false, false, true},
      {"clean, a damaged page unread", false, true, true},
      {"after a crash, sound", true, false, true},
      {"after a crash, a damaged page", true, true, false},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    Kuca kuca;
    const QString podaci = QDir(kuca.putanja()).filePath(QStringLiteral("podaci"));
    const QString baza = napraviFajlKompanije(podaci, QStringLiteral("firma.db"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    if (s.prekinuta) sesijaPrekinuta(baza);
    if (s.ostecena) ASSERT_TRUE(test::ostetiTabelu(baza, QStringLiteral("Kredit")));
    ASSERT_FALSE(::testing::Test::HasFailure());
    lokalno(kSekcija, "PutBazePlata", podaci);
    lokalno(kSekcija, "ImeBazePlata", baza);
    lokalno(QStringLiteral("Vrk ProBaza"), "SisBaza", QStringLiteral("N"));
    ProzoriPokretanja prozori;
    prozori.splash = false;
    prozori.izborBaze = [] { return false; };
    EXPECT_EQ(OtvoriBazuPokretanja(prozori), s.otvara);
    if (s.otvara) {
      EXPECT_TRUE(test::recordedMessages().empty()) << test::recordedMessages().front().text.toStdString();
      ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
      const QStringList oznake = oznakeSesije(baza);
      ASSERT_EQ(oznake.size(), 1) << "the open file carries this session's mark";
      EXPECT_EQ(QFile::permissions(oznake.front()) &
                    (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                QFile::Permissions())
          << "beside a company file of its owner's alone, its owner's alone";
      const QByteArray pre = test::procitajFajl(baza);
      EXPECT_EQ(gKonekcija->execute(QStringLiteral("UPDATE Firma SET Telefon = ?"), {QStringLiteral("020 111")}),
                !s.ostecena);
      if (s.ostecena) {
        EXPECT_TRUE(gKonekcija->lastErrorText().startsWith(QStringLiteral("Baza podataka je oštećena: ") +
                                                           QDir::toNativeSeparators(baza)))
            << gKonekcija->lastErrorText().toStdString();
        EXPECT_EQ(test::procitajFajl(baza), pre) << "nothing was written into the damaged file";
      }
      // This session holds the mark: opening the file again is no crash;
      // a file found damaged is refused.
      Connection opet(QStringLiteral("Provider=SQLite;Data Source=") + baza);
      ASSERT_TRUE(opet.open());
      ProveraFajla provera = ProveraFajla::Nikakva;
      EXPECT_EQ(ProveriBazuKompanije(opet, &provera).isEmpty(), !s.ostecena);
      EXPECT_EQ(provera, s.ostecena ? ProveraFajla::Potpuna : ProveraFajla::Ogranicena);
    } else {
      ASSERT_FALSE(test::recordedMessages().empty());
      EXPECT_TRUE(test::recordedMessages()[0].text.startsWith(QStringLiteral("Baza podataka je oštećena: ") +
                                                              QDir::toNativeSeparators(baza)))
          << test::recordedMessages()[0].text.toStdString();
      EXPECT_FALSE(gKonekcija && gKonekcija->isOpen());
      EXPECT_EQ(oznakeSesije(baza).size(), 1) << "the crashed session's mark stays: the next opening checks it again";
    }
    OslobodiGlobalno();
  }
}

// The check of a server database is the server's own: nothing of a file is read.
TEST_P(PokretanjeBaze, TheOpeningChecksOnlyAFile) {
  ProveraFajla provera = ProveraFajla::Potpuna;
  EXPECT_EQ(ProveriBazuKompanije(db(), &provera), QString());
  EXPECT_EQ(provera, kind() == DbKind::Embedded ? ProveraFajla::Ogranicena : ProveraFajla::Nikakva);
  EXPECT_EQ(ProveriCeoFajl(db()), QString());
}

// ---------------------------------------------------------------------------
// The program ends with its own exit code, never with a crash, whichever way
// the login ends; the test runs the start-up as the program does, in a process.

TEST(PokretanjeProcesa, EndsWithItsOwnCodeWithoutACrash) {
  const struct {
    const char* nacin;
    bool korisnik;
    int kod;
    const char* prijava;
  } slucajevi[] = {
      {"odustani", false, kKodPrekinutogPokretanja, "Neispravan"},
      {"pogresna", true, kKodPrekinutogPokretanja, "Neispravan"},
      {"zatvori", false, 0, "OK"},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.nacin);
    Kuca kuca;
    const QString podaci = QDir(kuca.putanja()).filePath(QStringLiteral("podaci"));
    const QString baza = napraviFajlKompanije(podaci, QStringLiteral("firma.db"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    lokalno(kSekcija, "PutBazePlata", podaci);
    lokalno(kSekcija, "ImeBazePlata", baza);
    lokalno(QStringLiteral("Vrk ProBaza"), "SisBaza", QStringLiteral("N"));
    if (s.korisnik) napraviKorisnika(podaci);

    QProcess dete;
    QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
    okruzenje.insert(QStringLiteral("ORSEK_HOME"), kuca.putanja());
    okruzenje.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    dete.setProcessEnvironment(okruzenje);
    dete.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dete.start(QStringLiteral(ORSEK_POKRETANJE_DETE), {QString::fromLatin1(s.nacin)});
    ASSERT_TRUE(dete.waitForFinished(120000)) << "the program did not end";
    EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit) << "the program crashed";
    EXPECT_EQ(dete.exitCode(), s.kod);
    const QString log = procitaj(QDir(podaci).filePath(QStringLiteral("orsek_pokretanje_dete.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tPrijava\t") + QString::fromLatin1(s.prijava) + QLatin1Char('\n')))
        << log.toStdString();
    EXPECT_EQ(oznakeSesije(baza), QStringList()) << "an ended session leaves its file unmarked";
  }
}

// An installation without the SQLite driver cannot open any company: the
// program says what is missing, offers the update program and ends.
TEST(PokretanjeProcesa, AMissingDatabaseDriverOffersTheUpdateAndEnds) {
  Kuca kuca;
  // Qt's plugins of this installation, but for the database drivers.
  QTemporaryDir dodaci;
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    for (const QString& vrsta : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (vrsta != QLatin1String("sqldrivers") && !QFileInfo::exists(dodaci.filePath(vrsta)))
        QFile::link(QDir(folder).filePath(vrsta), dodaci.filePath(vrsta));
    }
  }
  QProcess dete;
  QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
  okruzenje.insert(QStringLiteral("ORSEK_HOME"), kuca.putanja());
  okruzenje.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  okruzenje.insert(QStringLiteral("ORSEK_TEST_DODACI"), dodaci.path());
  dete.setProcessEnvironment(okruzenje);
  dete.start(QStringLiteral(ORSEK_POKRETANJE_DETE), {QStringLiteral("odustani")});
  ASSERT_TRUE(dete.waitForFinished(120000)) << "the program did not end";
  EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit) << "the program crashed";
  EXPECT_EQ(dete.exitCode(), kKodPrekinutogPokretanja);
  const QString receno = QString::fromUtf8(dete.readAllStandardError());
  EXPECT_TRUE(receno.contains(QStringLiteral("instalacija programa nije kompletna")) &&
              receno.contains(QStringLiteral("QSQLITE")))
      << receno.toStdString();
  EXPECT_TRUE(receno.contains(QStringLiteral("program za osvežavanje"))) << "the update is offered";
}

}  // namespace
}  // namespace orsek
