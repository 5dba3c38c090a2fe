#include "app/Pokretanje.h"

#include "GlobaliPokretanja.h"
#include "RedProzora.h"
#include "SkriptaPokretanja.h"
#include "app/DemoFirma.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/PodaciObracuna.h"
#include "app/frmMain.h"
#include "calculation/Podesavanja.h"
#include "calculation/UcitajStope.h"
#include "database/OznakaOtvaranja.h"
#include "database/prozori/frmFirma.h"
#include "database/prozori/frmOtvoriPl.h"
#include "dialogs/MsgBoxYu.h"
#include "dialogs/RadUToku.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/KompresijaFajla.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/PopravkaFajla.h"
#include "foundation/Poruka.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Recordset.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqliteVeza.h"
#include "foundation/SystemMessage.h"
#include "foundation/UserStore.h"
#include "support/BezPitanja.h"
#include "support/DatabaseTest.h"
#include "support/ModalWindow.h"
#include "support/NeispravneBaze.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace orsek {
namespace {

const QString kSekcija = QStringLiteral("OrsekBaza");

using SkriptaPrijave = test::SkriptaPokretanja;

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
// many times the chooser was shown. A repair offered is refused, its
// question noted in `popravke`.
int pokreniBezIzbora(SkriptaPrijave& skripta, QStringList* popravke = nullptr) {
  ProzoriPokretanja prozori;
  prozori.splash = false;
  skripta.popravkaIzSkripte();
  prozori.pitanja = &skripta;
  EXPECT_FALSE(Pokreni(prozori));
  if (popravke != nullptr) *popravke = skripta.tekstovi(test::Izreceno::Vrsta::Pitanje);
  return skripta.izbori();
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
  SkriptaPrijave skripta;
  EXPECT_EQ(pokreniBezIzbora(skripta), 1);
  EXPECT_EQ(gPutBaze, GetParam().imeBaze != nullptr ? podaci : homeFolder());
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_EQ(test::recordedMessages()[0].text, kNemaBazeZaPokretanje);
  EXPECT_EQ(test::recordedMessages()[0].title, programTitle());
  EXPECT_EQ(skripta.prijave(), 0) << "no login without a database";
  ASSERT_NE(gGlavnaForma, nullptr);
  EXPECT_FALSE(gGlavnaForma->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, BezBaze,
                         ::testing::Values(BezBazeSlucaj{"NoSection", nullptr},
                                           BezBazeSlucaj{"StoredFileGone", "nema.db"},
                                           BezBazeSlucaj{"StoredServerWithoutPrefix", "plata_2024"}),
                         [](const auto& info) { return std::string(info.param.opis); });

// Start-up tells what it met through the answers handed in with its windows:
// a stored file that is no company's and the end without a database reach
// them in that order, and nothing reaches the program's message box.
TEST(PokretanjeSaPitanjima, TellsTheHandedInAnswersInOrderAndShowsNothingItself) {
  Kuca kuca;
  const QString podaci = QDir(kuca.putanja()).filePath(QStringLiteral("podaci"));
  ASSERT_TRUE(QDir().mkpath(podaci));
  const QString tudja = QDir(podaci).filePath(QStringLiteral("tudja.db"));
  {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + tudja);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE Beleska (Tekst VARCHAR(20))")));
  }
  struct Slucaj {
    const char* opis;
    QString imeBaze;  // empty: none stored
    int tekstova;
  };
  for (const Slucaj& c : {Slucaj{"none stored", QString(), 1}, Slucaj{"no company's", QStringLiteral("tudja.db"), 2}}) {
    SCOPED_TRACE(c.opis);
    test::clearRecordedMessages();
    lokalno(kSekcija, "PutBazePlata", podaci);
    lokalno(kSekcija, "ImeBazePlata", c.imeBaze);
    test::SkriptaPitanja pitanja;
    ProzoriPokretanja prozori;
    prozori.splash = false;
    prozori.pitanja = &pitanja;
    EXPECT_FALSE(Pokreni(prozori));
    const QStringList tekstovi = pitanja.tekstovi();
    ASSERT_EQ(tekstovi.size(), c.tekstova) << tekstovi.join(u'|').toStdString();
    if (c.tekstova == 2) {
      EXPECT_TRUE(tekstovi[0].contains(tudja)) << tekstovi[0].toStdString();
    }
    EXPECT_EQ(tekstovi.back(), kNemaBazeZaPokretanje);
    EXPECT_TRUE(test::recordedMessages().empty());
    OslobodiGlobalno();
  }
}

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
    // A damaged company file is offered its repair, anything else is refused with its reason.
    QStringList popravke;
    SkriptaPrijave skripta;
    EXPECT_EQ(pokreniBezIzbora(skripta, &popravke), 1);
    EXPECT_FALSE(gKonekcija && gKonekcija->isOpen());
    QStringList procitano = popravke;
    for (const test::RecordedMessage& m : test::recordedMessages()) procitano << m.text;
    ASSERT_EQ(procitano.size(), 2);
    EXPECT_TRUE(procitano[0].contains(QDir::toNativeSeparators(fajl))) << procitano[0].toStdString();
    EXPECT_EQ(procitano[1], kNemaBazeZaPokretanje);
    EXPECT_TRUE(test::procitajFajl(fajl) == pre) << "the file was written to";
    EXPECT_EQ(LokalIni(QStringLiteral("GET"), kSekcija, QStringLiteral("ImeBazePlata")), QStringLiteral("firma.db"));
    OslobodiGlobalno();
  }
}

// The program's windows put in place as start-up puts them, its database
// chooser among them, do not stand before the answers a caller hands in: the
// working database's opener opens the file those answers choose, and no
// window is shown.
TEST(OtvaranjeRadneBaze, TheCallersAnswersChooseTheFileWhereTheProgramsWindowsArePutInPlace) {
  Kuca kuca;
  const QString podaci = QDir(kuca.putanja()).filePath(QStringLiteral("podaci"));
  const QString baza = napraviFajlKompanije(podaci, QStringLiteral("firma.db"));
  ASSERT_FALSE(::testing::Test::HasFailure());
  PocetneVrednosti();
  PoveziProzore();
  gPutBaze = podaci;
  LokalIni(QStringLiteral("WRITE"), SekcijaKorisnika() + QStringLiteral("Baza"), QStringLiteral("ImeBaze"),
           QDir(podaci).filePath(QStringLiteral("nema.db")));
  test::SkriptaPitanja pitanja({}, {baza});
  // A window shown instead of the answers fails the test and is closed.
  const test::NoModalWindow strazar;
  bool restart = false;
  EXPECT_TRUE(OpenDatabaseVRK(false, restart, pitanja));
  EXPECT_EQ(gImeBaze, baza);
  EXPECT_TRUE(gKonekcija && gKonekcija->isOpen());
  EXPECT_TRUE(pitanja.tekstovi().isEmpty()) << pitanja.tekstovi().join(u'|').toStdString();
  OslobodiGlobalno();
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
    m_prozori.pitanja = &m_skripta;
    m_prozori.podaciOFirmi = [this] { ++m_podaciOFirmi; };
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
  /// The main window's questions answered "no", each one noted.
  test::SkriptaPitanja m_pitanja = test::SkriptaPitanja().samoPitanjaIzSkripte();
  SkriptaPrijave m_skripta{&m_pitanja};
  ProzoriPokretanja m_prozori;
  int m_podaciOFirmi = 0;
};

TEST_P(PokretanjeBaze, OpensTheStoredDatabaseAndShowsTheMainWindow) {
  const QString ime = imenujBazu();
  m_skripta.prviAdministrator(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")});
  int probe = 0;
  gNapraviTabeleKredita = [&](Connection& konekcija, PitanjaKorisniku&) {
    ++probe;
    EXPECT_EQ(&konekcija, gKonekcija.get());
    return false;
  };
  const bool imaKredit = db().database().tables().contains(QStringLiteral("kredit"), Qt::CaseInsensitive);

  ASSERT_TRUE(Pokreni(m_prozori));
  EXPECT_EQ(m_skripta.izbori(), 0) << "a stored database that opens needs no chooser";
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

// Nanoseconds of the steady clock, as start-up writes its moments.
qint64 trenutak() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The script's login that notes when it was asked.
class PrijavaSaTrenutkom : public SkriptaPrijave {
 public:
  using SkriptaPrijave::SkriptaPrijave;
  std::optional<Credentials> askFirstAdministrator(const QString& naslov) override {
    upitana = trenutak();
    return SkriptaPrijave::askFirstAdministrator(naslov);
  }
  std::optional<Credentials> askLogin(const QString& naslov) override {
    upitana = trenutak();
    return SkriptaPrijave::askLogin(naslov);
  }
  qint64 upitana = 0;
};

// For a measurement of start-up, the moments the login began and was
// accepted are told to the one who asked for them, once, the login's
// question between them.
TEST_P(PokretanjeBaze, TellsTheLoginsMomentsToAStartThatAsksForThem) {
  m_kuca = std::make_unique<Kuca>();
  imenujBazu();
  PrijavaSaTrenutkom skripta(&m_pitanja);
  // The first start makes the users' file with its administrator.
  const Credentials ana{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};
  skripta.prijava(ana).prviAdministrator(ana);
  m_prozori.pitanja = &skripta;
  std::vector<std::pair<qint64, qint64>> trenuci;
  m_prozori.prijavaPrihvacena = [&trenuci](std::chrono::steady_clock::time_point od,
                                           std::chrono::steady_clock::time_point prihvacena) {
    auto ns = [](std::chrono::steady_clock::time_point t) {
      return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    trenuci.emplace_back(ns(od), ns(prihvacena));
  };
  const qint64 pre = trenutak();
  ASSERT_TRUE(Pokreni(m_prozori));
  const qint64 posle = trenutak();
  m_prozori.pitanja = &m_skripta;
  m_prozori.prijavaPrihvacena = nullptr;
  ASSERT_EQ(skripta.prijave(), 1);
  ASSERT_EQ(trenuci.size(), 1u);
  EXPECT_LE(pre, trenuci[0].first);
  EXPECT_LE(trenuci[0].first, skripta.upitana);
  EXPECT_LE(skripta.upitana, trenuci[0].second);
  EXPECT_LE(trenuci[0].second, posle);
}

// Whatever ends the login, it is audited and nothing of the company database
// has been touched: an older layout is still there.
TEST_P(PokretanjeBaze, FailedLoginEndsBeforeAnySchemaChange) {
  ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE Firma DROP COLUMN Opstina")));
  const auto pre = sema(db());
  const struct {
    const char* opis;
    bool korisnik;  ///< a user exists already
    std::optional<Credentials> odgovor;
    const char* sistemska;  ///< the workstation's system database
    int pitanja;
    const char* upisano;  ///< the name the audit log gives the attempt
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
    m_skripta.zaboravi();
    m_skripta.prijava(s.odgovor).prviAdministrator(s.odgovor);
    m_podaciOFirmi = 0;

    EXPECT_FALSE(Pokreni(m_prozori));
    EXPECT_EQ(m_skripta.prijave(), s.pitanja);
    EXPECT_TRUE(
        audit().endsWith(QStringLiteral("\t%1\tapp_tests\tPrijava\tNeispravan\n").arg(QLatin1String(s.upisano))))
        << audit().toStdString();
    EXPECT_TRUE(gImeKorisnika.isEmpty());
    ASSERT_NE(gGlavnaForma, nullptr);
    EXPECT_FALSE(gGlavnaForma->ucitan());
    EXPECT_FALSE(gGlavnaForma->isVisible());
    EXPECT_EQ(m_podaciOFirmi, 0);
    EXPECT_EQ(sema(db()), pre) << "the database was changed for someone not logged in";
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << "nothing of the data is asked before the login";
  }
}

// A company that lacks what the opening's upgrades add (a table, the indexes
// that find a run's or a month's rows, the keys of the forms) gets it at
// start-up, the older key of the headers dropped; the next start finds it all
// and changes nothing.
TEST_P(PokretanjeBaze, StartUpGivesAnOlderCompanyTheTableAndIndexesItLacks) {
  const std::vector<std::pair<QString, QString>> indeksi = {
      {QStringLiteral("IOPPD"), QStringLiteral("IX_IOPPD_Broj")},
      {QStringLiteral("IOPPD"), QStringLiteral("IX_IOPPD_Mjesec")},
      {QStringLiteral("IOPDobr"), QStringLiteral("IX_IOPDobr_Broj")},
      {QStringLiteral("IOPDobr"), QStringLiteral("UQ_IOPDobr_Obracun")},
      {QStringLiteral("Rekgod"), QStringLiteral("RekgodPK")}};
  for (const auto& [tabela, indeks] : indeksi) {
    ASSERT_TRUE(test::tableIndexes(db(), tabela).contains(indeks.toLower())) << indeks.toStdString();
    ASSERT_TRUE(db().execute(QStringLiteral("DROP INDEX ") + indeks)) << db().lastErrorText().toStdString();
  }
  ASSERT_TRUE(
      db().execute(QStringLiteral("CREATE UNIQUE INDEX UQ_IOPDobr_Mjesec ON IOPDobr (Godina, Mjesec) WHERE Broj > 0")));
  ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE UZ")));
  ASSERT_EQ(ProveraTabele(QStringLiteral("UZ"), &db()), std::optional<bool>(false));
  auto stanje = [&] {
    std::map<QString, QStringList> s = sema(db());
    for (const QString& tabela : {QStringLiteral("IOPPD"), QStringLiteral("IOPDobr"), QStringLiteral("Rekgod")}) {
      QStringList imena = test::tableIndexes(db(), tabela);
      imena.sort();
      s[QStringLiteral("indeksi ") + tabela] = imena;
    }
    // The rows the upgrades give: rates, codes and payment bases.
    for (const QString& tabela :
         {QStringLiteral("Doprinosi"), QStringLiteral("DoprinosiSifre"), QStringLiteral("IOPPDOsnov")}) {
      Recordset rs;
      EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM ") + tabela)) << db().lastErrorText().toStdString();
      QStringList redovi;
      for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList vrednosti;
        for (int i = 0; i < rs.fieldCount(); ++i) vrednosti << rs.value(i).toString();
        redovi << vrednosti.join(u'|');
      }
      redovi.sort();
      s[QStringLiteral("redovi ") + tabela] = redovi;
    }
    return s;
  };

  std::map<QString, QStringList> posle;
  for (const bool ponovo : {false, true}) {
    SCOPED_TRACE(ponovo ? "the next start" : "the first start");
    m_kuca = std::make_unique<Kuca>();
    imenujBazu();
    m_skripta.zaboravi();
    const Credentials ana{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};
    m_skripta.prijava(ana).prviAdministrator(ana);
    ASSERT_TRUE(Pokreni(m_prozori));
    ASSERT_TRUE(gGlavnaForma->ucitan());
    if (ponovo) {
      EXPECT_EQ(stanje(), posle) << "a current company is only read";
      continue;
    }
    for (const auto& [tabela, indeks] : indeksi)
      EXPECT_TRUE(test::tableIndexes(db(), tabela).contains(indeks.toLower())) << indeks.toStdString();
    EXPECT_FALSE(test::tableIndexes(db(), QStringLiteral("IOPDobr")).contains(QStringLiteral("uq_iopdobr_mjesec")));
    EXPECT_EQ(ProveraTabele(QStringLiteral("UZ"), &db()), std::optional<bool>(true));
    posle = stanje();
  }
}

// ---------------------------------------------------------------------------
// The loan-table probe tells a missing table from other failures.

TEST_P(PokretanjeBaze, LoanTableProbeMakesOnlyMissingTables) {
  int pozivi = 0;
  gNapraviTabeleKredita = [&](Connection&, PitanjaKorisniku&) {
    ++pozivi;
    return true;
  };
  Connection prazna(connectionString());
  ASSERT_TRUE(prazna.open());
  ASSERT_TRUE(
      prazna.execute(QStringLiteral("DROP TABLE IF EXISTS Kredit CASCADE")
                         .replace(kind() == DbKind::Embedded ? QStringLiteral(" CASCADE") : QString(), QString())));
  ProveriTabeluKredita(prazna, test::BezPitanja());
  EXPECT_EQ(pozivi, 1) << "missing";
  EXPECT_TRUE(prazna.errors().isEmpty());

  ASSERT_TRUE(prazna.execute(QStringLiteral("CREATE VIEW Kredit AS SELECT 1 AS Sifra")));
  ProveriTabeluKredita(prazna, test::BezPitanja());
  EXPECT_EQ(pozivi, 1) << "present";

  if (kind() == DbKind::Embedded) {
    // A Kredit that fails for another reason than being missing is left alone.
    ASSERT_TRUE(prazna.execute(QStringLiteral("DROP VIEW Kredit")));
    ASSERT_TRUE(prazna.execute(QStringLiteral("CREATE TABLE Pomocna (x INTEGER)")));
    ASSERT_TRUE(prazna.execute(QStringLiteral("CREATE VIEW Kredit AS SELECT x FROM Pomocna")));
    ASSERT_TRUE(prazna.execute(QStringLiteral("DROP TABLE Pomocna")));
    ProveriTabeluKredita(prazna, test::BezPitanja());
    EXPECT_EQ(pozivi, 1) << "failing for another reason";
  }

  prazna.close();
  ProveriTabeluKredita(prazna, test::BezPitanja());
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
  m_skripta.prviAdministrator(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")});
  m_prozori.podaciOFirmi = nullptr;  // the employer window itself
  // A server database is named by a plain name of its own, beside the test's.
  const QString ime = kind() == DbKind::Embedded
                          ? QStringLiteral("nova_firma")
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
  red.zatim<frmOtvoriPl>(
      [](frmOtvoriPl& p) { QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton); });
  red.zatim<QInputDialog>([&ime](QInputDialog& unos) {
    QLineEdit* naziv = unos.findChild<QLineEdit*>();
    QTest::keyClicks(naziv, ime);
    QTest::keyClick(naziv, Qt::Key_Return);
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
  m_skripta.izborBaze(&test::SkriptaPokretanja::izborPrograma);
  QTest::keyClick(glavni, Qt::Key_F12);

  EXPECT_TRUE(red.prosli()) << "the chooser, the name, its message and the employer window, in turn";
  EXPECT_EQ(poruke, QStringList{QStringLiteral("Baza podataka nove firme je napravljena.")});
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
  EXPECT_EQ(m_pitanja.tekstovi().filter(QStringLiteral("Nemate ni jedan obracun")).size(), 1)
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_FALSE(m_pitanja.tekstovi().contains(kStopeNisuUcitane)) << m_pitanja.tekstovi().join(u'\n').toStdString();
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
    ASSERT_TRUE(
        sistem.execute(QStringLiteral("INSERT INTO Godine (Sifra, Godina, Baza, Aktivno) VALUES ('K1', '2025', ?, ?)"),
                       {godina, true}));
  }
  lokalno(QStringLiteral("Vrk ProBaza"), "SisBaza", sistemska);
  lokalno(kSekcija, "PutBazePlata", podaci);
  lokalno(kSekcija, "ImeBazePlata", godina);
  ProzoriPokretanja prozori;
  prozori.splash = false;
  SkriptaPrijave skripta;
  prozori.pitanja = &skripta;
  {
    OznakaOtvaranja drugaStanica(godina, true);
    ASSERT_TRUE(drugaStanica.drzi());
    EXPECT_FALSE(OtvoriBazuPokretanja(prozori));
    EXPECT_EQ(skripta.izbori(), 1);
    ASSERT_EQ(test::recordedMessages().size(), 2u);
    EXPECT_TRUE(test::recordedMessages()[0].text.contains(QStringLiteral("upravo otvara na drugoj radnoj stanici")))
        << test::recordedMessages()[0].text.toStdString();
    EXPECT_FALSE(gKonekcija && gKonekcija->isOpen());
  }
  test::clearRecordedMessages();
  ASSERT_TRUE(OznakaOtvaranja::postoji(godina));
  EXPECT_TRUE(OtvoriBazuPokretanja(prozori));
  EXPECT_EQ(skripta.izbori(), 1);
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
    bool prekinuta;  ///< a session on the file was killed before this start
    bool ostecena;   ///< a page of a table start-up does not read is damaged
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
    if (s.ostecena) {
      ASSERT_TRUE(test::ostetiTabelu(baza, QStringLiteral("Kredit")));
    }
    ASSERT_FALSE(::testing::Test::HasFailure());
    lokalno(kSekcija, "PutBazePlata", podaci);
    lokalno(kSekcija, "ImeBazePlata", baza);
    lokalno(QStringLiteral("Vrk ProBaza"), "SisBaza", QStringLiteral("N"));
    ProzoriPokretanja prozori;
    prozori.splash = false;
    SkriptaPrijave skripta;
    skripta.popravkaIzSkripte();
    prozori.pitanja = &skripta;
    EXPECT_EQ(OtvoriBazuPokretanja(prozori), s.otvara);
    const QStringList popravke = skripta.tekstovi(test::Izreceno::Vrsta::Pitanje);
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
      // The damaged company is offered its repair, in words.
      ASSERT_EQ(popravke.size(), 1);
      EXPECT_TRUE(
          popravke[0].startsWith(QStringLiteral("Baza podataka je oštećena: ") + QDir::toNativeSeparators(baza)))
          << popravke[0].toStdString();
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
// A company file that is damaged, busy or read-only: the user reads what
// happened and what to do, and gets to the company again.

// Another program holding a write on a file: a process of its own inside a
// write transaction until released.
class DrugiProgramPise {
 public:
  explicit DrugiProgramPise(const QString& fajl) {
    int gotov[2];
    int kraj[2];
    if (::pipe(gotov) != 0 || ::pipe(kraj) != 0) return;
    m_dete = ::fork();
    if (m_dete == 0) {
      ::close(gotov[0]);
      ::close(kraj[1]);
      Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
      char znak = c.open() && c.execute(QStringLiteral("BEGIN IMMEDIATE")) ? '1' : '0';
      if (::write(gotov[1], &znak, 1) != 1) ::_exit(1);
      // Holds the write until the parent lets go (or ends).
      [[maybe_unused]] const auto procitano = ::read(kraj[0], &znak, 1);
      ::_exit(0);
    }
    ::close(gotov[1]);
    ::close(kraj[0]);
    m_kraj = kraj[1];
    char znak = 0;
    m_drzi = m_dete > 0 && ::read(gotov[0], &znak, 1) == 1 && znak == '1';
    ::close(gotov[0]);
  }
  ~DrugiProgramPise() { pusti(); }
  bool drzi() const { return m_drzi; }
  void pusti() {
    if (m_kraj < 0) return;
    ::close(m_kraj);
    m_kraj = -1;
    if (m_dete > 0) ::waitpid(m_dete, nullptr, 0);
  }

 private:
  pid_t m_dete = -1;
  int m_kraj = -1;
  bool m_drzi = false;
};

// A leaf page of a table in the middle of its tree, and how many rows it holds.
qint64 srednjiList(const QString& fajl, const QString& tabela, int& redova) {
  SqliteVeza v;
  std::vector<std::pair<qint64, int>> listovi;
  if (!v.otvoriZaCitanje(fajl)) return 0;
  SqliteNaredba n(v, QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                                    "ORDER BY pageno"));
  n.vezi(1, QVariant(tabela));
  while (n.korak() == SqliteNaredba::Korak::Red) listovi.emplace_back(n.ceoBroj(0), static_cast<int>(n.ceoBroj(1)));
  if (listovi.size() < 3) return 0;
  redova = listovi[listovi.size() / 2].second;
  return listovi[listovi.size() / 2].first;
}

// Garbage over one page of the file, as a disk fault leaves it.
bool ostetiStranu(const QString& fajl, qint64 strana) {
  qint64 velicina = 0;
  {
    SqliteVeza v;
    const std::optional<QString> s = v.otvoriZaCitanje(fajl) ? v.upit("PRAGMA page_size") : std::nullopt;
    velicina = s ? s->toLongLong() : 0;
  }
  QFile f(fajl);
  return strana > 1 && velicina > 0 && f.open(QIODevice::ReadWrite) && f.seek((strana - 1) * velicina) &&
         f.write(QByteArray(velicina, '\xA5')) == velicina;
}

// The text of a message window: its prompt and its buttons.
QString tekstProzora(const QWidget& prozor) {
  QStringList delovi;
  for (const QLabel* l : prozor.findChildren<QLabel*>()) delovi << l->text();
  return delovi.join(u'\n');
}

// The demo company started as the program starts, its first administrator
// made at the login, the main window's messages noted.
class PokretanjeDemoa : public ::testing::Test {
 protected:
  void SetUp() override {
    QString greska;
    ASSERT_TRUE(NapraviDemoFirmu(PodrazumevaniFolderDemoa(), &greska)) << greska.toStdString();
    m_baza = QDir(PodrazumevaniFolderDemoa()).filePath(kImeDemoBaze);
    m_skripta.prijava(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")})
        .prviAdministrator(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")});
    m_prozori.splash = false;
    m_prozori.pitanja = &m_skripta;
    m_prozori.podaciOFirmi = [] {};
    // The compaction opens the company again as this program does.
    gImeIzvrsnogFajla = QStringLiteral("ORSEK");
  }
  void TearDown() override { gImeIzvrsnogFajla.clear(); }

  // F5 in the main window, as the user presses it there.
  static void f5() {
    gGlavnaForma->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gGlavnaForma));
    QTest::keyClick(gGlavnaForma, Qt::Key_F5);
  }

  // The files beside the company's file, but for the mark of this session.
  static QStringList pored() {
    QStringList fajlovi =
        QDir(PodrazumevaniFolderDemoa()).entryList({kImeDemoBaze + QStringLiteral(".*")}, QDir::Files);
    // The open session's own marks are no copies.
    fajlovi.removeIf([](const QString& ime) { return ime.startsWith(kImeDemoBaze + QStringLiteral(".sesija")); });
    return fajlovi;
  }

  // A command of the main window's menus, triggered as its menu item is.
  static void komanda(const QString& natpis) {
    for (QAction* a : gGlavnaForma->findChildren<QAction*>()) {
      if (a->text() != natpis) continue;
      ASSERT_TRUE(a->isEnabled()) << natpis.toStdString();
      a->trigger();
      return;
    }
    ADD_FAILURE() << "no command " << natpis.toStdString();
  }

  // Garbage over a leaf in the middle of the run lines; the damaged file's
  // bytes, empty when it could not be damaged.
  QByteArray ostetiLinije() const {
    int izgubljeno = 0;
    const qint64 strana = srednjiList(m_baza, QStringLiteral("Obracun"), izgubljeno);
    return strana > 0 && ostetiStranu(m_baza, strana) ? test::procitajFajl(m_baza) : QByteArray();
  }

  // What the user read: the main window's messages and the program's own.
  QString procitano() const {
    QStringList sve = m_pitanja.tekstovi();
    for (const test::RecordedMessage& m : test::recordedMessages()) sve << m.title + QStringLiteral(": ") + m.text;
    return sve.join(QStringLiteral("\n--\n"));
  }

  // The runs of the demo shown in the window, from the company as stored.
  void proveriObracune() {
    ASSERT_NE(gGlavnaForma, nullptr);
    EXPECT_TRUE(gGlavnaForma->isVisible());
    EXPECT_TRUE(gGlavnaForma->ucitan()) << procitano().toStdString();
    EXPECT_EQ(gGlavnaForma->rs0().recordCount(), 7);
    auto* novi = gGlavnaForma->findChild<QPushButton*>(QStringLiteral("cmdNovi"));
    ASSERT_NE(novi, nullptr);
    EXPECT_TRUE(novi->isEnabled());
  }

  Kuca m_kuca;
  QString m_baza;
  /// The main window's questions answered "no", each one noted.
  test::SkriptaPitanja m_pitanja = test::SkriptaPitanja().samoPitanjaIzSkripte();
  SkriptaPrijave m_skripta{&m_pitanja};
  ProzoriPokretanja m_prozori;
};

// After a crash the damaged company is named as such and its repair offered
// in the message window; "Popravi" saves every row that reads into the
// company's file, keeps the damaged file aside untouched, says which rows
// were lost and where the last backup is, and the company opens with its runs.
TEST_F(PokretanjeDemoa, AfterACrashTheDamagedCompanyIsRepairedAtStartAndOpens) {
  int izgubljeno = 0;
  const qint64 strana = srednjiList(m_baza, QStringLiteral("Obracun"), izgubljeno);
  ASSERT_GT(strana, 0);
  SqliteVeza citanje;
  ASSERT_TRUE(citanje.otvoriZaCitanje(m_baza));
  const qint64 linija = citanje.upit("SELECT COUNT(*) FROM Obracun").value_or(QString()).toLongLong();
  citanje.zatvori();
  sesijaPrekinuta(m_baza);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(ostetiStranu(m_baza, strana));
  const QByteArray osteceni = test::procitajFajl(m_baza);

  QString pitanje;
  test::RedProzora red;
  red.zatim<MsgBoxYu>([&pitanje](MsgBoxYu& prozor) {
    pitanje = tekstProzora(prozor);
    for (QPushButton* dugme : prozor.findChildren<QPushButton*>())
      if (dugme->isVisible() && dugme->text() == QStringLiteral("Popravi")) QTest::mouseClick(dugme, Qt::LeftButton);
  });
  red.pokreni();
  ASSERT_TRUE(Pokreni(m_prozori)) << procitano().toStdString();
  EXPECT_TRUE(red.prosli());
  EXPECT_TRUE(pitanje.contains(QStringLiteral("Baza podataka je oštećena: ") + QDir::toNativeSeparators(m_baza)))
      << pitanje.toStdString();
  EXPECT_TRUE(pitanje.contains(QStringLiteral("Rezervna kopija ove baze nije pronađena"))) << pitanje.toStdString();
  EXPECT_FALSE(pitanje.contains(QStringLiteral("btree"))) << "the user reads words, not the engine's";

  const QString poruka = procitano();
  EXPECT_TRUE(poruka.contains(QStringLiteral("Baza podataka je popravljena")));
  EXPECT_TRUE(poruka.contains(QStringLiteral("- tabela Obracun: %1 redova").arg(izgubljeno))) << poruka.toStdString();
  const QString ostecena = QDir(PodrazumevaniFolderDemoa())
                               .filePath(kImeDemoBaze + QStringLiteral(".ostecena-") +
                                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_TRUE(poruka.contains(QDir::toNativeSeparators(ostecena))) << poruka.toStdString();
  EXPECT_TRUE(test::procitajFajl(ostecena) == osteceni) << "nothing is written into the damaged file";

  proveriObracune();
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
  EXPECT_EQ(gKonekcija->scalar(QStringLiteral("PRAGMA integrity_check")).value_or(QVariant()).toString(),
            QStringLiteral("ok"));
  EXPECT_EQ(gKonekcija->scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun")).value_or(QVariant()).toLongLong(),
            linija - izgubljeno);
}

// "Kompresija i popravka" of a company whose file went bad while it was open
// saves what reads, says what was lost and where the last backup is, and the
// window shows the company again.
TEST_F(PokretanjeDemoa, KompresijaIPopravkaRepairsADamagedCompany) {
  ASSERT_TRUE(Pokreni(m_prozori)) << procitano().toStdString();
  int izgubljeno = 0;
  const qint64 strana = srednjiList(m_baza, QStringLiteral("Obracun"), izgubljeno);
  ASSERT_GT(strana, 0);
  ASSERT_TRUE(ostetiStranu(m_baza, strana));
  m_pitanja.zaboravi();
  komanda(QStringLiteral("&Kompresija i popravka baze podataka"));
  ASSERT_EQ(m_pitanja.tekstovi().size(), 1) << procitano().toStdString();
  const QString poruka = m_pitanja.tekstovi().front();
  EXPECT_TRUE(poruka.startsWith(QStringLiteral("Baza podataka je popravljena"))) << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(QStringLiteral("- tabela Obracun: %1 redova").arg(izgubljeno))) << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(QStringLiteral("Rezervna kopija ove baze nije pronađena"))) << poruka.toStdString();
  EXPECT_EQ(pored(), QStringList{kImeDemoBaze + QStringLiteral(".ostecena-") +
                                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
  proveriObracune();
}

// Clicks Stop with the mouse on the program's busy bar at the first step it
// shows of the work `opis` names: each bar is met as it is shown, and its
// steps are followed as it shows them. Notes whether the unfinished file
// `ostatak` was there when Stop was clicked.
class StopNaKoraku : public QObject {
 public:
  StopNaKoraku(QString opis, QString ostatak) : m_opis(std::move(opis)), m_ostatak(std::move(ostatak)) {
    qApp->installEventFilter(this);
  }
  ~StopNaKoraku() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override {
    auto* traka = qobject_cast<QProgressDialog*>(objekat);
    if (dogadjaj->type() == QEvent::Show && traka != nullptr && traka->objectName() == QStringLiteral("dlgRadUToku")) {
      QPointer<QProgressDialog> p(traka);
      connect(traka->findChild<QProgressBar*>(), &QProgressBar::valueChanged, this, [this, p] {
        if (p) korak(*p);
      });
    }
    return false;
  }
  bool kliknut = false;
  bool ostatakPostojao = false;

 private:
  void korak(QProgressDialog& traka) {
    if (kliknut || traka.labelText() != m_opis) return;
    for (QPushButton* dugme : traka.findChildren<QPushButton*>()) {
      if (dugme->text() != kDugmePrekida || !dugme->isVisible()) continue;
      kliknut = true;
      ostatakPostojao = QFileInfo::exists(m_ostatak);
      QTest::mouseClick(dugme, Qt::LeftButton);
    }
  }

  QString m_opis;
  QString m_ostatak;
};

// Stop on the bar of "Kompresija i popravka", clicked while the run lines
// are copied into the new file: the damaged file stays under its own name
// byte for byte, no unfinished copy stays beside it, the user reads that the
// repair was stopped and how to go on, and the window is back. The repair run
// again to its end repairs the company.
TEST_F(PokretanjeDemoa, StopOnTheRepairsBarLeavesTheDamagedFileAsItWas) {
  ASSERT_TRUE(Pokreni(m_prozori)) << procitano().toStdString();
  const QByteArray osteceni = ostetiLinije();
  ASSERT_FALSE(osteceni.isEmpty());
  {
    StopNaKoraku stop(QStringLiteral("Popravka baze podataka: prepis tabele Obracun"),
                      m_baza + QStringLiteral(".popravka"));
    m_pitanja.zaboravi();
    komanda(QStringLiteral("&Kompresija i popravka baze podataka"));
    EXPECT_TRUE(stop.kliknut);
    EXPECT_TRUE(stop.ostatakPostojao) << "Stop was clicked while the new file was being written";
  }
  ASSERT_EQ(m_pitanja.tekstovi().size(), 1) << procitano().toStdString();
  const QString poruka = m_pitanja.tekstovi().front();
  EXPECT_TRUE(poruka.startsWith(kPopravkaPrekinuta)) << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(QStringLiteral("Sistem → \"Kompresija i popravka baze podataka\"")))
      << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(QStringLiteral("Rezervna kopija ove baze nije pronađena"))) << poruka.toStdString();
  EXPECT_TRUE(test::procitajFajl(m_baza) == osteceni) << "the damaged file stays as it was";
  EXPECT_EQ(pored(), QStringList()) << "nothing is left beside it";
  EXPECT_TRUE(gGlavnaForma->isVisible());

  m_pitanja.zaboravi();
  komanda(QStringLiteral("&Kompresija i popravka baze podataka"));
  ASSERT_EQ(m_pitanja.tekstovi().size(), 1) << procitano().toStdString();
  EXPECT_TRUE(m_pitanja.tekstovi().front().startsWith(QStringLiteral("Baza podataka je popravljena")))
      << m_pitanja.tekstovi().front().toStdString();
  proveriObracune();
}

// At start, Stop on the bar of the repair the user chose ("Popravi"): the
// damaged file stays as it was, nothing is left beside it, the user reads
// that the repair was stopped, and the program goes on to the choice of a
// database instead of opening the damaged one.
TEST_F(PokretanjeDemoa, StopOnTheRepairAtStartLeavesTheDamagedFileAsItWas) {
  sesijaPrekinuta(m_baza);
  ASSERT_FALSE(HasFatalFailure());
  const QByteArray osteceni = ostetiLinije();
  ASSERT_FALSE(osteceni.isEmpty());
  bool izbor = false;
  m_skripta.izborBaze([&izbor](const QString&, bool) {
    izbor = true;
    return std::optional<IzabranaBaza>();
  });
  test::RedProzora red;
  red.zatim<MsgBoxYu>([](MsgBoxYu& prozor) {
    for (QPushButton* dugme : prozor.findChildren<QPushButton*>())
      if (dugme->isVisible() && dugme->text() == QStringLiteral("Popravi")) QTest::mouseClick(dugme, Qt::LeftButton);
  });
  red.pokreni();
  {
    StopNaKoraku stop(QStringLiteral("Popravka baze podataka: prepis tabele Obracun"),
                      m_baza + QStringLiteral(".popravka"));
    EXPECT_FALSE(Pokreni(m_prozori));
    EXPECT_TRUE(stop.kliknut);
    EXPECT_TRUE(stop.ostatakPostojao);
  }
  EXPECT_TRUE(red.prosli());
  EXPECT_TRUE(izbor) << "the choice of a database follows";
  EXPECT_TRUE(procitano().contains(kPopravkaPrekinuta)) << procitano().toStdString();
  EXPECT_TRUE(test::procitajFajl(m_baza) == osteceni) << "the damaged file stays as it was";
  EXPECT_EQ(pored(), QStringList()) << "nothing is left beside it";
}

// A compaction refused because another program holds a write is told in plain
// words; the program stays open on the company as it was, leaves no copy
// behind, and F5 shows the runs once the file is free.
TEST_F(PokretanjeDemoa, ACompactionOfABusyFileIsRefusedInWordsAndTheProgramStaysOnTheCompany) {
  ASSERT_TRUE(Pokreni(m_prozori)) << procitano().toStdString();
  bool zatvoren = false;
  const QMetaObject::Connection veza =
      QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&zatvoren] { zatvoren = true; });
  const auto odvezi = qScopeGuard([veza] { QObject::disconnect(veza); });
  {
    DrugiProgramPise drugi(m_baza);
    ASSERT_TRUE(drugi.drzi());
    const QByteArray pre = test::procitajFajl(m_baza);
    m_pitanja.zaboravi();
    test::clearRecordedMessages();
    komanda(QStringLiteral("&Kompresija i popravka baze podataka"));
    ASSERT_EQ(m_pitanja.tekstovi().size(), 1) << procitano().toStdString();
    EXPECT_TRUE(m_pitanja.tekstovi().front().startsWith(kBazaZauzetaZaKompresiju)) << procitano().toStdString();
    for (const test::RecordedMessage& m : test::recordedMessages())
      EXPECT_NE(m.title, QStringLiteral("Izvestaj o gresci")) << m.text.toStdString();
    EXPECT_TRUE(test::procitajFajl(m_baza) == pre);
    EXPECT_TRUE(gGlavnaForma->isVisible());
    EXPECT_FALSE(zatvoren) << "the program ended";
  }
  EXPECT_EQ(pored(), QStringList()) << "no copy left beside the file";
  if (!gGlavnaForma->ucitan()) f5();
  proveriObracune();
}

// A company file that is read-only, or that another program holds a write
// on, at start: one sentence of what happened and what to do, a window that
// offers no new run on data it does not show, and F5 shows the runs once the
// file is free. Nothing is written meanwhile.
TEST_F(PokretanjeDemoa, AReadOnlyOrBusyFileAtStartIsToldAndF5ShowsTheRunsOnceItIsFree) {
  for (const bool zauzeta : {false, true}) {
    SCOPED_TRACE(zauzeta ? "busy" : "read-only");
    std::optional<DrugiProgramPise> drugi;
    if (zauzeta) {
      drugi.emplace(m_baza);
      ASSERT_TRUE(drugi->drzi());
    } else {
      ASSERT_TRUE(QFile::setPermissions(m_baza, QFile::ReadOwner));
    }
    const QByteArray pre = test::procitajFajl(m_baza);
    m_pitanja.zaboravi();
    test::clearRecordedMessages();
    ASSERT_TRUE(Pokreni(m_prozori)) << procitano().toStdString();
    const QString ime = QDir::toNativeSeparators(m_baza);
    const QString recenica = zauzeta ? QStringLiteral("Bazu podataka %1 upravo menja drugi program").arg(ime)
                                     : QStringLiteral("Baza podataka %1 je samo za čitanje").arg(ime);
    EXPECT_TRUE(procitano().contains(recenica)) << procitano().toStdString();
    EXPECT_FALSE(procitano().contains(QString::fromLatin1(kGreskaOtvaranja))) << procitano().toStdString();
    for (const test::RecordedMessage& m : test::recordedMessages())
      EXPECT_NE(m.title, QStringLiteral("Izvestaj o gresci")) << m.text.toStdString();
    ASSERT_NE(gGlavnaForma, nullptr);
    EXPECT_TRUE(gGlavnaForma->isVisible());
    EXPECT_FALSE(gGlavnaForma->ucitan());
    EXPECT_FALSE(gGlavnaForma->findChild<QPushButton*>(QStringLiteral("cmdNovi"))->isEnabled())
        << "no new run on data that are not shown";
    EXPECT_TRUE(test::procitajFajl(m_baza) == pre) << "nothing was written";

    if (drugi)
      drugi->pusti();
    else
      ASSERT_TRUE(QFile::setPermissions(m_baza, QFile::ReadOwner | QFile::WriteOwner));
    f5();
    proveriObracune();
    OslobodiGlobalno();
  }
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
