// A workstation whose database is held by another one, or whose server went
// away and came back: what the user typed is never dropped without a word, a
// wait for another workstation's write ends in a bounded time with a
// sentence, nothing stays locked while the close of a run asks its
// question, and the next action after the server came back works without a
// restart.
#include "DrugoRadnoMesto.h"
#include "GlavniProzorTestPomoc.h"
#include "NetaknutaCelija.h"
#include "ProcitanePoruke.h"
#include "annual/prozori/frmM4.h"
#include "app/PoljaZaglavlja.h"
#include "app/UnosPoRadniku.h"
#include "database/OtvoriNovogKorisnika.h"
#include "database/PraznaBaza.h"
#include "database/prozori/OdrzavanjeBaza.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/Paths.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Settings.h"
#include "masterdata/prozori/frmRadnici.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/MotorIzvestaja.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/BezPitanja.h"
#include "support/PostgresCluster.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

QString logGresaka() {
  QFile f(putanjaLogaGresaka());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// Runs a statement as the cluster's owner on its maintenance database.
void kaoVlasnikKlastera(PostgresCluster& klaster, const QString& sql) {
  Connection admin(klaster.connectionString(QStringLiteral("postgres")));
  ASSERT_TRUE(admin.open()) << admin.lastErrorText().toStdString();
  ASSERT_TRUE(admin.execute(sql)) << sql.toStdString() << ": " << admin.lastErrorText().toStdString();
}

class PrekidVezeTest : public ProzorNaBazi {
 protected:
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  Money satiGodisnjeg() {
    const std::optional<QVariant> v =
        baza().scalar(QStringLiteral("SELECT GodisnjiSati FROM Obracun WHERE Broj = 1 AND Radnik = '0001'"));
    EXPECT_TRUE(v.has_value()) << baza().lastErrorText().toStdString();
    return Money::fromVariant(v.value_or(QVariant())).value_or(Money());
  }
  /// The entry's context by the rates of the window's run, kept while the test runs.
  KontekstUnosa kontekstUnosa(frmMain& f) {
    m_stopeUnosa = f.stopeTekuceg();
    return KontekstUnosa{gPodesavanja, *m_stopeUnosa, gTekuci, false, &m_pitanja};
  }
  std::shared_ptr<const Stope> m_stopeUnosa;
};

TEST_P(PrekidVezeTest, AWaitForAnotherWorkstationsWriteEndsInBoundedTimeAndNothingTypedIsLostWithoutAWord) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  UnosPoRadniku unos(f.podaci().linije().rsObracun(), kontekstUnosa(f));
  DrugoRadnoMesto drugi(connectionString());
  // The other workstation holds the run while it writes it.
  ASSERT_EQ(drugi.posalji(QStringLiteral("drzi 9000 SELECT Broj FROM Obracun0 WHERE Broj = 1") +
                          (kind() == DbKind::Server ? QStringLiteral(" FOR UPDATE") : QString())),
            QStringLiteral("drzim"));
  const QString log = logGresaka();
  m_pitanja.obrisi();
  // The other holds for nine seconds: a refusal while it still holds (its
  // "pustio" comes after) shows that the wait ended on its own bound.
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("16")));
  ASSERT_EQ(m_pitanja.tekstovi().size(), 1);
  EXPECT_TRUE(m_pitanja.tekstovi().front().contains(QStringLiteral("nije upisana")));
  EXPECT_TRUE(m_pitanja.tekstovi().front().contains(QString::fromUtf8(kPodaciZauzeti)))
      << m_pitanja.tekstovi().front().toStdString();
  EXPECT_EQ(unos.tekstSati(1), QStringLiteral("0")) << "the box shows what is stored";
  EXPECT_GT(logGresaka().size(), log.size()) << "the error log has it";
  EXPECT_EQ(drugi.odgovor(), QStringLiteral("pustio"));
  EXPECT_EQ(satiGodisnjeg(), Money());

  // Once the other is done, the same typing goes in.
  m_pitanja.obrisi();
  EXPECT_EQ(unos.tekstSati(1), QStringLiteral("0"));
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("16")));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(unos.tekstSati(1), QStringLiteral("16"));
  EXPECT_EQ(satiGodisnjeg(), Money::fromUnits(16));
}

TEST_P(PrekidVezeTest, NothingIsLockedWhileTheCloseOfARunAsksItsQuestion) {
  m_podesavanja.gRekapitulacijaIzIOPPDa = true;
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  DrugoRadnoMesto drugi(connectionString());
  // At the question, the other workstation writes the run's header at once.
  class PitanjaSaDrugim : public SkriptaProzora {
   public:
    explicit PitanjaSaDrugim(DrugoRadnoMesto& d) : m_drugi(d) {}
    using SkriptaProzora::pitaj;
    int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override {
      if (tekst == QString::fromUtf8(kPitanjePopuniIOPPD)) {
        odgovorDrugog =
            m_drugi.posalji(QStringLiteral("drzi 0 UPDATE Obracun0 SET Akontacija = Akontacija WHERE Broj = 1"));
        m_drugi.odgovor();
      }
      return SkriptaProzora::pitaj(tekst, stil, naslov, natpisi);
    }
    QString odgovorDrugog;

   private:
    DrugoRadnoMesto& m_drugi;
  } pitanja(drugi);
  f.postaviPitanja(&pitanja);
  QAction* zakljuci = nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&2. Zakljuci obracun"));
  ASSERT_NE(zakljuci, nullptr);
  zakljuci->trigger();
  ASSERT_TRUE(pitanja.tekstovi().contains(QString::fromUtf8(kPitanjePopuniIOPPD)))
      << pitanja.tekstovi().join(u'\n').toStdString();
  // The other's write waits for a lock only as long as the program's lock
  // wait: had this close held one, it would have answered with an error.
  EXPECT_EQ(pitanja.odgovorDrugog, QStringLiteral("drzim"))
      << "the other workstation did not wait on this one's question";
  EXPECT_TRUE(f.podaci().stanje().zakljucen) << pitanja.tekstovi().join(u'\n').toStdString();
  f.postaviPitanja(&m_pitanja);
}

TEST_P(PrekidVezeTest, AHeaderChangedOnAnotherWorkstationIsToldInWordsWithoutANumber) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  ASSERT_TRUE(drugi.execute(QStringLiteral("UPDATE Obracun0 SET TopliObrok = 77 WHERE Broj = 1")));

  m_pitanja.obrisi();
  EXPECT_TRUE(f.podaci().ProveriPolje(polje::TopliObrok, QStringLiteral("123")).prihvaceno);
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&1. Novi Obracun"))->trigger();
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{QString::fromUtf8(kIzmenjenoDrugde)});
  EXPECT_EQ(Money::fromVariant(
                baza().scalar(QStringLiteral("SELECT TopliObrok FROM Obracun0 WHERE Broj = 1")).value_or(QVariant())),
            Money::fromUnits(77));
}

ORSEK_ON_EVERY_DATABASE(PrekidVezeTest);

/// The server's side: only PostgreSQL has a server that can go away.
class PrekidServeraTest : public PrekidVezeTest {
 protected:
  void kaoAdministrator(const QString& sql) { kaoVlasnikKlastera(*PostgresCluster::shared(), sql); }
  QString imeBaze() const { return ConnectionString(connectionString()).catalog(); }
  /// Every session on the test's database ends, as at a restart of the server.
  void prekiniSesije() {
    kaoAdministrator(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'").arg(imeBaze()));
  }
  void TearDown() override {
    kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(imeBaze()));
    PrekidVezeTest::TearDown();
  }
};

TEST_P(PrekidServeraTest, TheNextActionAfterTheServerCameBackWorksWithoutARestart) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  UnosPoRadniku unos(f.podaci().linije().rsObracun(), kontekstUnosa(f));

  // The server is gone: what is typed is not saved, and the user reads why.
  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(imeBaze()));
  prekiniSesije();
  const QString log = logGresaka();
  m_pitanja.obrisi();
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("16")));
  ASSERT_EQ(m_pitanja.tekstovi().size(), 1)
      << unos.tekstSati(1).toStdString() << " | " << baza().lastErrorText().toStdString() << " | "
      << TekstDrajvera(baza()).toStdString();
  EXPECT_TRUE(m_pitanja.tekstovi().front().contains(QString::fromUtf8(kVezaPrekinuta)))
      << m_pitanja.tekstovi().front().toStdString();
  EXPECT_EQ(unos.tekstSati(1), QStringLiteral("0"));
  EXPECT_GT(logGresaka().size(), log.size());

  // Back again: the next action opens a new session by itself.
  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(imeBaze()));
  m_pitanja.obrisi();
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("16")));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(satiGodisnjeg(), Money::fromUnits(16));

  // A restart between two actions is not even noticed.
  prekiniSesije();
  m_pitanja.obrisi();
  QAction* osvezi = nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&9. Osveži obračune"));
  ASSERT_NE(osvezi, nullptr);
  osvezi->trigger();
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(f.broj(), 1);
  prekiniSesije();
  EXPECT_TRUE(unos.izmeniSate(1, QStringLiteral("8")));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(satiGodisnjeg(), Money::fromUnits(8));
  unos.zavrsi();
}

TEST_P(PrekidServeraTest, WhereverTheUserIsTheServerGoneIsToldInWordsAndWhatWasShownStays) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "04"));
  obracun(zaglavlje(2, "2024", "05"));
  frmMain& f = ucitajProzor();
  ASSERT_EQ(f.broj(), 2);
  ASSERT_EQ(f.podaci().linije().rowCount(), 2);
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(folder()));
  const QString plata = joinPath(folder(), kPodrazumevaniXml);

  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(imeBaze()));
  prekiniSesije();
  const QString log = logGresaka();
  const QString prekinuta = QString::fromUtf8(kVezaPrekinuta);

  // "<": the neighbour's header with empty lines would read as lost lines.
  m_pitanja.obrisi();
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&4. Prethodni obracun"))->trigger();
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{prekinuta});
  EXPECT_EQ(f.broj(), 2);
  EXPECT_EQ(f.podaci().linije().rowCount(), 2);

  // Saving an edited header: the table is there, the server is not.
  m_pitanja.obrisi();
  EXPECT_TRUE(f.podaci().ProveriPolje(polje::TopliObrok, QStringLiteral("123")).prihvaceno);
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&1. Novi Obracun"))->trigger();
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{prekinuta});

  // A report printed from its own query.
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(plata, QStringLiteral("RekapitulacijaDoprinosi")));
  motor.postaviPodatke(nullptr, {});
  EXPECT_EQ(motor.napravi(UlazPunjenja{}), IshodIzvestaja::Greska);
  EXPECT_EQ(motor.porukaNeuspeha(), prekinuta);

  // The employee register does not open on an empty grid.
  clearRecordedMessages();
  {
    frmRadnici registar(baza(), m_podesavanja);
    EXPECT_FALSE(registar.ucitan());
    EXPECT_EQ(registar.exec(), QDialog::Rejected);
  }
  ASSERT_EQ(recordedMessages().size(), 1u);
  EXPECT_EQ(recordedMessages().front().text, prekinuta);
  EXPECT_GT(logGresaka().size(), log.size()) << "the driver's words are in the error log";
  for (const QString& t : m_pitanja.tekstovi())
    EXPECT_FALSE(t.contains(QStringLiteral("Greska br"))) << t.toStdString();
}

// A header change the server kept from being saved is told in its sentence
// and stays typed in the header, the run staying where it is, until a save
// goes through once the server is back, or Esc drops it.
TEST_P(PrekidServeraTest, AHeaderChangeTheServerKeptFromBeingSavedStaysTypedUntilSavedOrDropped) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "04"));
  obracun(zaglavlje(2, "2024", "05"));
  frmMain& f = ucitajProzor();
  ASSERT_EQ(f.broj(), 2);
  auto osnovica = [this] {
    return Money::fromVariant(
        baza().scalar(QStringLiteral("SELECT Osnovica FROM Obracun0 WHERE Broj = 2")).value_or(QVariant()));
  };
  const std::optional<Money> bilo = osnovica();
  ASSERT_TRUE(bilo.has_value());

  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(imeBaze()));
  prekiniSesije();
  m_pitanja.obrisi();
  ASSERT_TRUE(f.podaci().ProveriPolje(polje::Osnovica, QStringLiteral("95")).prihvaceno);
  const QString upisano = f.podaci().tekstPolja(polje::Osnovica);
  EXPECT_FALSE(f.podaci().upisiIzmene());
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{QString::fromUtf8(kVezaPrekinuta)});
  EXPECT_EQ(f.podaci().tekstPolja(polje::Osnovica), upisano);
  // A move to another run would leave it behind: the run stays.
  m_pitanja.obrisi();
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&4. Prethodni obracun"))->trigger();
  EXPECT_EQ(f.broj(), 2);
  EXPECT_EQ(f.podaci().tekstPolja(polje::Osnovica), upisano);

  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(imeBaze()));
  m_pitanja.obrisi();
  EXPECT_TRUE(f.podaci().upisiIzmene());
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(osnovica(), Money::fromUnits(95));

  // Dropped by Esc: the header shows what is stored.
  prekiniSesije();
  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(imeBaze()));
  prekiniSesije();
  ASSERT_TRUE(f.podaci().ProveriPolje(polje::Osnovica, QStringLiteral("96")).prihvaceno);
  EXPECT_FALSE(f.podaci().upisiIzmene());
  f.podaci().Esc();
  EXPECT_EQ(f.podaci().tekstPolja(polje::Osnovica), upisano);
}

// A new run, the close, the payment orders and the backup with the server
// gone: each is told once, in the sentence of a lost connection, and the
// window stays on the stored run with its lines.
TEST_P(PrekidServeraTest, EachCommandWithTheServerGoneIsToldOnceInItsSentenceWithoutANumber) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "04"));
  frmMain& f = ucitajProzor();
  ASSERT_EQ(f.broj(), 1);
  // The backup dumps the office's databases, this company's among them.
  gKonekcijaString = connectionString();
  gTipKonekcije = static_cast<int>(DbKind::Server);
  PoveziOdrzavanjeBaza();

  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(imeBaze()));
  for (const char* komanda : {"&1. Novi Obracun", "&2. Zakljuci obracun", "&2. Virmani", "&Snimanje podataka"}) {
    SCOPED_TRACE(komanda);
    prekiniSesije();
    m_pitanja.obrisi();
    clearRecordedMessages();
    m_pitanja.odgovoriNa(QStringLiteral("Upis obracuna u virmane"), vbYes);
    m_pitanja.odgovoriNa(QStringLiteral("Virmani zbirno"), vbYes);
    nadjiKomandu(f.menuBar()->actions(), QString::fromUtf8(komanda))->trigger();
    const QStringList poruke = procitanePoruke(m_pitanja);
    ASSERT_EQ(poruke.size(), 1) << poruke.join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_TRUE(poruke.front().contains(QString::fromUtf8(kVezaPrekinuta).section(u',', 0, 0)))
        << poruke.front().toStdString();
    bezIzvestajaOGresci(poruke);
    EXPECT_EQ(f.broj(), 1) << "the window stays on the stored run";
    EXPECT_EQ(f.podaci().linije().rowCount(), 1);
  }
}

// After an outage, a cell of the lines' grid opened and closed without typing
// ("0,00" in "Granica") is neither reported as not saved nor marked red.
TEST_P(PrekidServeraTest, ACellNeverTypedAfterAnOutageIsNotReportedNotSaved) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = prikaziProzorNaBazi();
  QTableView& g = *f.findChild<QTableView*>(QStringLiteral("grid"));
  const QString prikazano = celijaGrida(g, "0001", "Granica").data().toString();
  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(imeBaze()));
  prekiniSesije();
  m_pitanja.obrisi();
  EXPECT_EQ(otvoriIZatvoriCeliju(g, "0001", "Granica"), prikazano);
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  const QModelIndex celija = celijaGrida(g, "0001", "Granica");
  EXPECT_EQ(celija.data().toString(), prikazano);
  EXPECT_FALSE(celija.data(Qt::ForegroundRole).isValid());
}

// A workstation set up for the server, its connection down: "Novi korisnik"
// says so and makes nothing, neither a company file in the data folder nor a
// database on the server, and leaves the workstation's settings as they were.
TEST_P(PrekidServeraTest, ANewCompanyWithoutTheServerIsMadeNowhere) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  QTemporaryDir podaci;
  const QString stariPut = gPutBaze;
  gPutBaze = podaci.path();
  const PostgresCluster& klaster = *PostgresCluster::shared();
  const QString staraKonekcija =
      LokalIni(QStringLiteral("GET"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"));
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"),
           QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,%1;User ID=%2;Initial Catalog=")
               .arg(klaster.port())
               .arg(klaster.superuser()));
  const auto podesavanja = [] {
    QStringList vrednosti;
    for (const char* kljuc : {"KonekcijaOrsek", "ImeBazePlata", "PutBazePlata"})
      vrednosti << LokalIni(QStringLiteral("GET"), QStringLiteral("OrsekBaza"), QLatin1String(kljuc));
    return vrednosti;
  };
  const QStringList pre = podesavanja();
  frmMain& f = ucitajProzor();

  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(imeBaze()));
  // Every session ended before the command starts (the wait of the server's own call).
  kaoAdministrator(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = '%1'")
                       .arg(imeBaze()));
  m_pitanja.obrisi();
  m_pitanja.unosi({QStringLiteral("nova_firma_bez_servera")});
  clearRecordedMessages();
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&Novi korisnik"))->trigger();
  const QStringList poruke = procitanePoruke(m_pitanja);
  ASSERT_EQ(poruke.size(), 1) << poruke.join(QStringLiteral("\n--\n")).toStdString();
  EXPECT_TRUE(poruke.front().contains(QString::fromUtf8(kNemaVezeZaNovuFirmu))) << poruke.front().toStdString();
  bezIzvestajaOGresci(poruke);
  EXPECT_EQ(m_pitanja.broj(Izreceno::Vrsta::Unos), 0) << "no name is asked for a company that cannot be made";
  EXPECT_EQ(QDir(podaci.path()).entryList({QStringLiteral("*.db*"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
            QStringList());
  EXPECT_EQ(podesavanja(), pre);

  kaoAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(imeBaze()));
  Connection admin(klaster.connectionString(QStringLiteral("postgres")));
  ASSERT_TRUE(admin.open());
  EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = 'nova_firma_bez_servera'"))
                .value_or(QVariant())
                .toInt(),
            0);
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"), staraKonekcija);
  gPutBaze = stariPut;
}

INSTANTIATE_TEST_SUITE_P(Db, PrekidServeraTest, ::testing::Values(DbKind::Server), kindName);

/// The main window on a company database of its own role, which logs in with
/// a password on the cluster that asks for one; the administrator changes
/// that password while the program runs.
class LozinkaPromenjenaUProgramuTest : public PrekidServeraTest {
 protected:
  void SetUp() override {
    PrekidServeraTest::SetUp();
    m_klaster = PostgresCluster::sharedWithPasswords();
    ASSERT_NE(m_klaster, nullptr) << PostgresCluster::startError().toStdString();
    m_uloga = QStringLiteral("firma_lozinka_") + QString::number(QCoreApplication::applicationPid());
    naKlasteruSaLozinkama(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Prva-lozinka1'").arg(m_uloga));
    naKlasteruSaLozinkama(QStringLiteral("CREATE DATABASE %1 OWNER %1").arg(m_uloga));
    auto firma = std::make_unique<Connection>(
        QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Initial Catalog=%2;User ID=%2")
            .arg(m_klaster->port())
            .arg(m_uloga));
    firma->setPassword(QStringLiteral("Prva-lozinka1"));
    ASSERT_TRUE(firma->open()) << firma->lastErrorText().toStdString();
    ASSERT_TRUE(NapraviPraznuBazu(*firma, test::BezPitanja())) << firma->lastErrorText().toStdString();
    m_connection = std::move(firma);
  }
  void TearDown() override {
    PrekidServeraTest::TearDown();
    if (m_klaster == nullptr) return;
    naKlasteruSaLozinkama(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_uloga));
    naKlasteruSaLozinkama(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_uloga));
  }
  void naKlasteruSaLozinkama(const QString& sql) { kaoVlasnikKlastera(*m_klaster, sql); }
  /// The password changes and the role's sessions end, as when the server
  /// restarts after the change.
  void promeniLozinku() {
    naKlasteruSaLozinkama(QStringLiteral("ALTER ROLE %1 PASSWORD 'Druga-lozinka2'").arg(m_uloga));
    naKlasteruSaLozinkama(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'").arg(m_uloga));
  }

  PostgresCluster* m_klaster = nullptr;
  QString m_uloga;
};

TEST_P(LozinkaPromenjenaUProgramuTest, ANewRunAndTheM4AndOPD3WindowsTellTheChangedPasswordInItsSentenceWithoutANumber) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "04"));
  frmMain& f = ucitajProzor();
  ASSERT_EQ(f.broj(), 1);
  stavkaMenija(f, QStringLiteral("&M4 iz IOPPD obrasca"))->trigger();
  const QList<frmM4*> prozori = f.findChildren<frmM4*>();
  ASSERT_EQ(prozori.size(), 1);
  frmM4& m4 = *prozori[0];

  promeniLozinku();
  const QString lozinka = QString::fromUtf8(kLozinkaNeVazi);

  m_pitanja.obrisi();
  clearRecordedMessages();
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&1. Novi Obracun"))->trigger();
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{lozinka});
  EXPECT_TRUE(recordedMessages().empty()) << "told once, through the window's answers";
  EXPECT_EQ(f.broj(), 1) << "the window stays on the stored run";

  // The fill, after its question.
  m_pitanja.obrisi();
  m_pitanja.odgovoriNa(QStringLiteral("Popunjavanje podataka za M4 obrazac"), vbYes);
  clearRecordedMessages();
  m4.txtGodina()->selectAll();
  QTest::keyClicks(m4.txtGodina(), QStringLiteral("2024"));
  QTest::mouseClick(m4.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
  ASSERT_EQ(recordedMessages().size(), 1u);
  EXPECT_EQ(recordedMessages().front().text, lozinka);
  EXPECT_EQ(m_pitanja.greske().size(), 1u) << "reported through the main window's answers";

  // Another view of the form reads its rows again.
  m_pitanja.obrisi();
  QTest::mouseClick(m4.opcija(3), Qt::LeftButton);
  ASSERT_FALSE(m_pitanja.tekstovi().isEmpty());
  for (const QString& tekst : m_pitanja.tekstovi()) EXPECT_EQ(tekst, lozinka);
  m4.close();

  // The OPD3 form, opened now, cannot prepare its table.
  SkriptaPitanja pitanjaOPD3({}, {}, vbOK);
  frmOPD23 opd3(baza(), nullptr, pitanjaOPD3);
  clearRecordedMessages();
  opd3.Pripremi(QStringLiteral("OPD3"));
  QStringList porukeOPD3 = pitanjaOPD3.tekstovi();
  for (const RecordedMessage& poruka : recordedMessages()) porukeOPD3 << poruka.text;
  ASSERT_FALSE(porukeOPD3.isEmpty());
  for (const QString& tekst : porukeOPD3) EXPECT_EQ(tekst, lozinka);
}

INSTANTIATE_TEST_SUITE_P(Db, LozinkaPromenjenaUProgramuTest, ::testing::Values(DbKind::Server), kindName);

/// A role of its own that logs in with a password, on the cluster that asks
/// for one, with a database it owns.
class PromenjenaLozinkaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_klaster = PostgresCluster::sharedWithPasswords();
    ASSERT_NE(m_klaster, nullptr) << PostgresCluster::startError().toStdString();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    m_uloga = QStringLiteral("lozinka_") + pid;
    kaoAdministrator(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Prva-lozinka1'").arg(m_uloga));
    kaoAdministrator(QStringLiteral("CREATE DATABASE %1 OWNER %1").arg(m_uloga));
  }
  void TearDown() override {
    if (m_klaster == nullptr) return;
    kaoAdministrator(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_uloga));
    kaoAdministrator(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_uloga));
  }
  void kaoAdministrator(const QString& sql) { kaoVlasnikKlastera(*m_klaster, sql); }

  PostgresCluster* m_klaster = nullptr;
  QString m_uloga;
};

TEST_F(PromenjenaLozinkaTest, APasswordChangedOnTheServerIsToldAsSuchNotAsAServerThatIsDown) {
  Connection k(QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Initial Catalog=%2;User ID=%2")
                   .arg(m_klaster->port())
                   .arg(m_uloga));
  k.setPassword(QStringLiteral("Prva-lozinka1"));
  ASSERT_TRUE(k.open()) << k.lastErrorText().toStdString();
  ASSERT_TRUE(k.execute(QStringLiteral("CREATE TABLE t (a int)")));

  kaoAdministrator(QStringLiteral("ALTER ROLE %1 PASSWORD 'Druga-lozinka2'").arg(m_uloga));
  kaoAdministrator(
      QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'").arg(m_uloga));
  EXPECT_FALSE(k.execute(QStringLiteral("INSERT INTO t VALUES (1)")));
  EXPECT_EQ(PorukaSpoljnogNeuspeha(k), QString::fromUtf8(kLozinkaNeVazi));
  EXPECT_TRUE(TekstDrajvera(k).contains(QStringLiteral("password authentication failed")))
      << TekstDrajvera(k).toStdString();
}

}  // namespace
}  // namespace orsek::test
