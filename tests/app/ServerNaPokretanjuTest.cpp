// A workstation whose company lives on a PostgreSQL server that does not let
// it in at start-up: a stopped server, a wrong or missing password, a wrong
// database name. The server login opens and says which database on which
// server failed and why; the password typed there opens the company, another
// database named there is kept, and "Odustani" ends the start-up. No local
// file takes the server's place, and the settings stay as they were unless
// the user named another database.
#include "GlavniProzorTestPomoc.h"
#include "GlobaliPokretanja.h"
#include "RedProzora.h"
#include "SkriptaPokretanja.h"
#include "app/Pokretanje.h"
#include "app/frmMain.h"
#include "database/prozori/frmSQLServersLogin.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/Globals.h"
#include "foundation/LozinkeServera.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Settings.h"
#include "support/ModalWindow.h"
#include "support/NeispravneBaze.h"
#include "support/PostgresCluster.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orsek {
namespace {

const QString kLozinka = QStringLiteral("Ra:d\\nik1");

// Start-up's answers with the login answered as Ana, the first
// administrator too, and the main window's questions going to `poruke`.
std::unique_ptr<test::SkriptaPokretanja> skriptaPrijave(PitanjaKorisniku& poruke) {
  auto skripta = std::make_unique<test::SkriptaPokretanja>(&poruke);
  skripta->prijava(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")})
      .prviAdministrator(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")});
  return skripta;
}
// A role of its own with a password and an empty database it owns, on the
// cluster that asks for passwords; both dropped at the end.
class KancelarijaSaLozinkom : public ::testing::Test {
 protected:
  void SetUp() override {
    m_klaster = test::PostgresCluster::sharedWithPasswords();
    ASSERT_NE(m_klaster, nullptr) << test::PostgresCluster::startError().toStdString();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    m_uloga = QStringLiteral("radnik_") + pid;
    m_baza = QStringLiteral("firma_") + pid;
    m_druga = QStringLiteral("druga_") + pid;
    Connection admin(m_klaster->connectionString(QStringLiteral("postgres")));
    ASSERT_TRUE(admin.open()) << admin.lastErrorText().toStdString();
    const auto uloga = admin.scalar(
        QStringLiteral("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', ?::text, ?::text)"), {m_uloga, kLozinka});
    ASSERT_TRUE(uloga && admin.execute(uloga->toString())) << admin.lastErrorText().toStdString();
    for (const QString& baza : {m_baza, m_druga})
      ASSERT_TRUE(admin.execute(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(baza, m_uloga)));
    m_staraKuca = qgetenv("ORSEK_HOME");
    m_staraPgpass = qgetenv("PGPASSFILE");
  }
  void TearDown() override {
    vrati();
    if (m_klaster == nullptr) return;
    m_klaster->control(QStringLiteral("start"));
    Connection admin(m_klaster->connectionString(QStringLiteral("postgres")));
    if (!admin.open()) return;
    for (const QString& baza : {m_baza, m_druga})
      admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(baza));
    admin.execute(QStringLiteral("DROP ROLE IF EXISTS ") + m_uloga);
  }

  // A workstation whose settings name the database on the server, with the
  // password file holding `pgpass` (none when empty).
  void novaRadnaStanica(const QString& imeBaze, const QByteArray& pgpass) {
    vrati();
    m_kuca = std::make_unique<QTemporaryDir>();
    qputenv("ORSEK_HOME", m_kuca->path().toUtf8());
    const QString pgpassFajl = QDir(m_kuca->path()).filePath(QStringLiteral(".pgpass"));
    qputenv("PGPASSFILE", pgpassFajl.toUtf8());
    if (!pgpass.isEmpty()) {
      QFile f(pgpassFajl);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(pgpass);
      f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString sekcija = QStringLiteral("OrsekBaza");
    LokalIni(QStringLiteral("WRITE"), sekcija, QStringLiteral("PutBazePlata"), QDir(m_kuca->path()).filePath("podaci"));
    LokalIni(QStringLiteral("WRITE"), sekcija, QStringLiteral("KonekcijaOrsek"),
             QStringLiteral("Provider=PostgreSQL;Data Source=%1;User ID=%2;Initial Catalog=").arg(server(), m_uloga));
    LokalIni(QStringLiteral("WRITE"), sekcija, QStringLiteral("ImeBazePlata"), imeBaze);
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza"), QStringLiteral("N"));
    QDir().mkpath(QDir(m_kuca->path()).filePath("podaci"));
  }
  QString server() const { return QStringLiteral("127.0.0.1,%1").arg(m_klaster->port()); }
  QByteArray podesavanja() const { return test::procitajFajl(QDir(homeFolder()).filePath("vrklokal.ini")); }
  QByteArray linijaPgpass(const QString& lozinka) const {
    QString polje = lozinka;
    polje.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
    return QStringLiteral("127.0.0.1:%1:*:%2:%3\n").arg(m_klaster->port()).arg(m_uloga, polje).toUtf8();
  }

  // Start-up with the login window met as `korak` says; whether it reached
  // the main window. The local chooser must never be asked.
  bool pokreni(std::function<void(frmSQLServersLogin&)> korak) {
    const auto skripta = skriptaPrijave(m_poruke);
    ProzoriPokretanja prozori;
    prozori.splash = false;
    prozori.pitanja = skripta.get();
    prozori.podaciOFirmi = [] {};
    test::RedProzora red;
    red.zatim<frmSQLServersLogin>(std::move(korak));
    red.pokreni();
    const bool otvoren = Pokreni(prozori);
    EXPECT_TRUE(red.prosli()) << "the server login opened";
    EXPECT_EQ(skripta->izbori(), 0) << "no local chooser";
    return otvoren;
  }

  static void upisi(frmSQLServersLogin& w, const char* ime, const QString& tekst) {
    QLineEdit* polje = w.findChild<QLineEdit*>(QString::fromLatin1(ime));
    if (polje == nullptr) polje = w.findChild<QComboBox*>(QString::fromLatin1(ime))->lineEdit();
    polje->setFocus();
    QTest::keyClick(polje, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(polje, tekst);
  }
  static void klikni(frmSQLServersLogin& w, const char* dugme) {
    QTest::mouseClick(w.findChild<QPushButton*>(QString::fromLatin1(dugme)), Qt::LeftButton);
  }

  void vrati() {
    test::vratiGlobalePokretanja();
    ZaboraviLozinke();
    test::clearRecordedMessages();
    m_kuca.reset();
    qputenv("ORSEK_HOME", m_staraKuca);
    if (m_staraPgpass.isEmpty())
      qunsetenv("PGPASSFILE");
    else
      qputenv("PGPASSFILE", m_staraPgpass);
  }

  test::PostgresCluster* m_klaster = nullptr;
  QString m_uloga;
  QString m_baza;
  QString m_druga;
  std::unique_ptr<QTemporaryDir> m_kuca;
  QByteArray m_staraKuca;
  QByteArray m_staraPgpass;
  test::SkriptaProzora m_poruke;
};

struct Slucaj {
  const char* opis;
  bool ispravnaBaza;           ///< the settings name the database that is there
  const char* lozinkaUPgpass;  ///< nullptr: no password file
  bool serverStoji;            ///< the server is stopped when the program starts
  const char* razlog;          ///< what the login window says
};

// The password typed at the login opens the company; the settings stay as they were.
TEST_F(KancelarijaSaLozinkom, TheLoginTellsWhyAndThePasswordTypedThereOpensTheCompany) {
  const Slucaj slucajevi[] = {
      {"a missing password", true, nullptr, false, "nije upisana ni zapamćena"},
      {"a wrong password", true, "Ra:d\\nik2", false, "nije ispravna"},
      {"a stopped server", true, nullptr, true, "Server se ne javlja"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    novaRadnaStanica(m_baza, s.lozinkaUPgpass ? linijaPgpass(QString::fromUtf8(s.lozinkaUPgpass)) : QByteArray());
    const QByteArray pre = podesavanja();
    if (s.serverStoji) {
      ASSERT_TRUE(m_klaster->control(QStringLiteral("stop")));
    }
    const bool otvoren = pokreni([&](frmSQLServersLogin& w) {
      const QLabel* razlog = w.findChild<QLabel*>(QStringLiteral("lblRazlog"));
      EXPECT_TRUE(razlog->isVisible());
      EXPECT_TRUE(razlog->text().contains(QString::fromUtf8(s.razlog))) << razlog->text().toStdString();
      EXPECT_TRUE(razlog->text().contains(m_baza + QStringLiteral(" na serveru ") + server()))
          << razlog->text().toStdString();
      EXPECT_FALSE(razlog->text().contains(QStringLiteral("FATAL"))) << "words, not the driver's text";
      EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtUsername"))->text(), m_uloga);
      // The administrator starts the server again while the window waits.
      if (s.serverStoji) {
        EXPECT_TRUE(m_klaster->control(QStringLiteral("start")));
      }
      upisi(w, "txtPasswd", kLozinka);
      klikni(w, "cmdOK");
    });
    ASSERT_TRUE(otvoren) << test::recordedMessages().size();
    ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
    EXPECT_EQ(gKonekcija->kind(), DbKind::Server);
    EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).catalog(), m_baza);
    EXPECT_EQ(gImeBaze, m_baza);
    ASSERT_NE(gGlavnaForma, nullptr);
    EXPECT_TRUE(gGlavnaForma->isVisible());
    EXPECT_EQ(podesavanja(), pre) << "nothing the user did not choose is stored";
    EXPECT_FALSE(test::procitajFajl(PutanjaPgpass()).contains("Ra:d")) << "kept only when asked";
  }
}

// A database that is not there: "Odustani" ends the start-up without a local
// file; naming the right database at the login opens it and keeps it.
TEST_F(KancelarijaSaLozinkom, AWrongDatabaseEndsOnCancelAndIsReplacedOnlyByTheUsersChoice) {
  novaRadnaStanica(QStringLiteral("nema_te_baze"), linijaPgpass(kLozinka));
  const QByteArray pre = podesavanja();
  EXPECT_FALSE(pokreni([&](frmSQLServersLogin& w) {
    const QString razlog = w.findChild<QLabel*>(QStringLiteral("lblRazlog"))->text();
    EXPECT_TRUE(razlog.contains(QStringLiteral("Baza nema_te_baze na serveru ") + server())) << razlog.toStdString();
    EXPECT_TRUE(razlog.contains(QStringLiteral("ne postoji baza"))) << razlog.toStdString();
    klikni(w, "cmdCancel");
  }));
  EXPECT_FALSE(gKonekcija && gKonekcija->isOpen());
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_EQ(test::recordedMessages()[0].text, kNemaBazeZaPokretanje);
  EXPECT_EQ(podesavanja(), pre);

  novaRadnaStanica(QStringLiteral("nema_te_baze"), linijaPgpass(kLozinka));
  ASSERT_TRUE(pokreni([&](frmSQLServersLogin& w) {
    upisi(w, "txtBaza", m_druga);
    klikni(w, "cmdOK");
  }));
  EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).catalog(), m_druga);
  EXPECT_EQ(LokalIni(QStringLiteral("GET"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata")), m_druga);
  // The next start opens the database chosen, with no window.
  test::vratiGlobalePokretanja();
  const auto skripta = skriptaPrijave(m_poruke);
  ProzoriPokretanja prozori;
  prozori.splash = false;
  prozori.pitanja = skripta.get();
  prozori.podaciOFirmi = [] {};
  ASSERT_TRUE(Pokreni(prozori));
  EXPECT_EQ(gImeBaze, m_druga);
  EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).catalog(), m_druga);
}

// The server login is asked of the answers start-up is handed, with the
// server, database and user of the settings and why: a script that names the
// right database there, with no window shown, opens it, and the workstation
// keeps it.
TEST_F(KancelarijaSaLozinkom, TheServerLoginIsAskedOfTheAnswersHandedIn) {
  struct Prijava : test::SkriptaPokretanja {
    using SkriptaPokretanja::SkriptaPokretanja;
    PrijavaNaServer prijaviNaServer(const QString& server, const QString& baza, const QString& korisnik,
                                    const QString& razlog) override {
      pitano << server + u'|' + baza + u'|' + korisnik;
      razlozi << razlog;
      return odgovor;
    }
    QStringList pitano;
    QStringList razlozi;
    PrijavaNaServer odgovor;
  };
  novaRadnaStanica(QStringLiteral("nema_te_baze"), linijaPgpass(kLozinka));
  Prijava skripta(&m_poruke);
  skripta.prijava(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")})
      .prviAdministrator(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")});
  skripta.odgovor = {true, server(), m_druga, m_uloga,
                     QStringLiteral("Provider=PostgreSQL;Data Source=%1;User ID=%2;Initial Catalog=%3")
                         .arg(server(), m_uloga, m_druga)};
  ProzoriPokretanja prozori;
  prozori.splash = false;
  prozori.pitanja = &skripta;
  prozori.podaciOFirmi = [] {};
  // A window shown instead of the answers fails the test and is closed.
  const test::NoModalWindow strazar;
  ASSERT_TRUE(Pokreni(prozori)) << skripta.razlozi.join(u'|').toStdString();
  EXPECT_EQ(skripta.pitano, QStringList{server() + QStringLiteral("|nema_te_baze|") + m_uloga});
  ASSERT_EQ(skripta.razlozi.size(), 1);
  EXPECT_TRUE(skripta.razlozi[0].contains(QStringLiteral("Baza nema_te_baze na serveru ") + server()))
      << skripta.razlozi[0].toStdString();
  EXPECT_EQ(skripta.izbori(), 0) << "no local chooser";
  EXPECT_EQ(gImeBaze, m_druga);
  EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).catalog(), m_druga);
  EXPECT_EQ(LokalIni(QStringLiteral("GET"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata")), m_druga);
}

// The stored database is opened while the windows of the start are built,
// and that session is the program's: the start opens no second one, and the
// session answers the window's thread, which works on it from then on.
TEST_F(KancelarijaSaLozinkom, TheSessionOpenedWhileTheWindowsAreBuiltIsTheProgramsOnlyOne) {
  novaRadnaStanica(m_baza, linijaPgpass(kLozinka));
  test::SkriptaPokretanja skripta(&m_poruke);
  skripta.prijava(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")})
      .prviAdministrator(Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")});
  ProzoriPokretanja prozori;
  prozori.pitanja = &skripta;
  prozori.podaciOFirmi = [] {};
  const test::NoModalWindow strazar;
  ASSERT_TRUE(Pokreni(prozori));
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
  EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).catalog(), m_baza);
  EXPECT_EQ(gKonekcija->database().driver()->thread(), QThread::currentThread());
  const std::optional<QVariant> sesija = gKonekcija->scalar(QStringLiteral("SELECT pg_backend_pid()"));
  ASSERT_TRUE(sesija) << gKonekcija->lastErrorText().toStdString();
  Connection admin(m_klaster->connectionString(QStringLiteral("postgres")));
  ASSERT_TRUE(admin.open()) << admin.lastErrorText().toStdString();
  const std::optional<QVariant> sesije = admin.scalar(
      QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_stat_activity WHERE datname = ? AND usename = ?"),
      {m_baza, m_uloga});
  ASSERT_TRUE(sesije) << admin.lastErrorText().toStdString();
  EXPECT_EQ(sesije->toString(), sesija->toString()) << "one session of the program on the company's database";
  ASSERT_NE(gGlavnaForma, nullptr);
  EXPECT_TRUE(gGlavnaForma->isVisible());
}

}  // namespace
}  // namespace orsek
