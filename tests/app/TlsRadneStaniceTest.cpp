// The encryption the workstation's settings name, on every connection the
// program makes to a server: the server login's test, the start-up, the users'
// database (stored, or typed at a first start), pg_dump of the backup and the
// company chooser. A fake server at the office's address answers without TLS
// and asks for the password in the clear, as an impostor on the network
// would: with a mode that requires TLS nothing is sent to it, and the user
// reads why; without one it receives the password, which shows that it
// would see one.
#include "GlobaliPokretanja.h"
#include "app/Pokretanje.h"
#include "database/Arhiviranje.h"
#include "database/PrijavaServera.h"
#include "database/prozori/OtvoriBazuPlata.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/LozinkeServera.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Settings.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SystemMessage.h"
#include "foundation/TlsVeze.h"
#include "support/PostgresCluster.h"
#include "support/SkriptaPitanja.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;
using Vrsta = test::Izreceno::Vrsta;

const QString kLozinka = u"tajna-lozinka"_s;

// Speaks just enough of PostgreSQL's protocol: it refuses TLS ('N'), then
// asks for the password in the clear and keeps whatever password message
// arrives. Runs in a thread of its own, for the client library waits on it.
class LazniServer {
 public:
  LazniServer() {
    m_slusa = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresa{};
    adresa.sin_family = AF_INET;
    adresa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adresa.sin_port = 0;
    if (bind(m_slusa, reinterpret_cast<sockaddr*>(&adresa), sizeof adresa) != 0 || listen(m_slusa, 16) != 0) return;
    socklen_t duzina = sizeof adresa;
    getsockname(m_slusa, reinterpret_cast<sockaddr*>(&adresa), &duzina);
    m_port = ntohs(adresa.sin_port);
    m_nit = std::thread([this] { radi(); });
  }
  ~LazniServer() {
    m_kraj = true;
    if (m_nit.joinable()) m_nit.join();
    close(m_slusa);
  }
  int port() const { return m_port; }
  QString server() const { return u"127.0.0.1,%1"_s.arg(m_port); }
  int veza() const { return m_veza; }
  // The passwords that reached it.
  QStringList lozinke() {
    const std::lock_guard zakljucano(m_zakljucavanje);
    return m_lozinke;
  }
  void zaboravi() {
    const std::lock_guard zakljucano(m_zakljucavanje);
    m_lozinke.clear();
    m_veza = 0;
  }

 private:
  void radi() {
    while (!m_kraj) {
      pollfd p{m_slusa, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int klijent = accept(m_slusa, nullptr, nullptr);
      if (klijent < 0) continue;
      ++m_veza;
      razgovaraj(klijent);
      close(klijent);
    }
  }
  static bool procitaj(int fd, char* bafer, size_t koliko) {
    size_t procitano = 0;
    while (procitano < koliko) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return false;
      const ssize_t n = read(fd, bafer + procitano, koliko - procitano);
      if (n <= 0) return false;
      procitano += static_cast<size_t>(n);
    }
    return true;
  }
  static quint32 broj(const char* b) {
    quint32 v;
    std::memcpy(&v, b, 4);
    return ntohl(v);
  }
  void razgovaraj(int fd) {
    // Startup packets: length and code; TLS and GSS encryption requests are refused.
    for (;;) {
      char zaglavlje[8];
      if (!procitaj(fd, zaglavlje, 8)) return;
      const quint32 duzina = broj(zaglavlje);
      const quint32 kod = broj(zaglavlje + 4);
      if (duzina < 8 || duzina > 10000) return;
      QByteArray ostatak(static_cast<qsizetype>(duzina - 8), '\0');
      if (!procitaj(fd, ostatak.data(), ostatak.size())) return;
      if (kod == 80877103 || kod == 80877104) {
        if (write(fd, "N", 1) != 1) return;
        continue;
      }
      break;
    }
    // AuthenticationCleartextPassword.
    const char trazi[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
    if (write(fd, trazi, sizeof trazi) != static_cast<ssize_t>(sizeof trazi)) return;
    char tip[5];
    if (!procitaj(fd, tip, 5) || tip[0] != 'p') return;
    const quint32 duzina = broj(tip + 1);
    if (duzina < 4 || duzina > 10000) return;
    QByteArray lozinka(static_cast<qsizetype>(duzina - 4), '\0');
    if (!procitaj(fd, lozinka.data(), lozinka.size())) return;
    const std::lock_guard zakljucano(m_zakljucavanje);
    m_lozinke << QString::fromUtf8(lozinka.constData());
  }

  int m_slusa = -1;
  int m_port = 0;
  std::atomic<bool> m_kraj{false};
  std::atomic<int> m_veza{0};
  std::mutex m_zakljucavanje;
  QStringList m_lozinke;
  std::thread m_nit;
};

// One way the program connects to the server; what it told the user.
struct Put {
  const char* ime;
  /// Connects to the server at `server` ("host,port").
  std::function<QString(const QString& server)> poveziSe;
};

class TlsRadneStanice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(m_server.port(), 0);
    m_staraKuca = qgetenv("ORSEK_HOME");
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    qputenv("PGPASSFILE", QDir(m_kuca.path()).filePath(u".pgpass"_s).toUtf8());
    QDir().mkpath(QDir(m_kuca.path()).filePath(u"podaci"_s));
  }
  void TearDown() override {
    ZaboraviLozinke();
    test::vratiGlobalePokretanja();
    gSysKonekcija.reset();
    qputenv("ORSEK_HOME", m_staraKuca);
    qunsetenv("PGPASSFILE");
  }

  // The settings as the README's workstation step leaves them, the mode
  // `nacin` added to both connections (none when empty); the password of the
  // role kept for the session, as a login typed it.
  void podesavanja(const QString& nacin, bool sistemska = true) {
    podesavanjaServera(m_server.server(), nacin, sistemska);
  }
  void podesavanjaServera(const QString& server, const QString& nacin, bool sistemska = true) {
    const QString ssl = nacin.isEmpty() ? QString() : u"SSL Mode="_s + nacin + u';';
    const QString prefiks = u"Provider=PostgreSQL;Data Source=%1;User ID=plate;%2Initial Catalog="_s.arg(server, ssl);
    LokalIni(u"WRITE"_s, u"OrsekBaza"_s, u"PutBazePlata"_s, QDir(m_kuca.path()).filePath(u"podaci"_s));
    LokalIni(u"WRITE"_s, u"OrsekBaza"_s, u"KonekcijaOrsek"_s, prefiks);
    LokalIni(u"WRITE"_s, u"OrsekBaza"_s, u"ImeBazePlata"_s, u"plate_firma"_s);
    LokalIni(u"WRITE"_s, u"Vrk ProBaza"_s, u"SisBaza"_s, sistemska ? prefiks + u"plate_sistem"_s : QString());
    ZapamtiLozinku(u"127.0.0.1"_s, server.section(u',', 1).toInt(), u"plate"_s, kLozinka);
  }

  static const std::vector<Put>& putevi() {
    static const std::vector<Put> svi = {
        {"the server login's test connection",
         [](const QString& server) {
           PodaciPrijave p;
           p.server = server;
           p.baza = u"plate_firma"_s;
           p.korisnikSistema = false;
           p.korisnik = u"plate"_s;
           p.lozinka = kLozinka;
           QString greska;
           if (ProbajPrijavu(p, nullptr, &greska)) return u"<opened>"_s;
           return OpisNeuspehaPrijave(p.server, p.baza, p.korisnik, greska);
         }},
        {"the start-up",
         [](const QString&) {
           ProzoriPokretanja prozori;
           // Its questions answered "no", the server login cancelled with why it was asked kept.
           test::SkriptaPitanja odgovori;
           prozori.pitanja = &odgovori;
           OtvoriBazuPokretanja(prozori);
           return odgovori.tekstovi(Vrsta::PrijavaNaServer).value(0);
         }},
        {"the stored users' database",
         [](const QString&) {
           test::SkriptaPitanja pitanja({}, {}, 0);
           GetVrkSysConnString(pitanja);
           return pitanja.tekstovi(Vrsta::Obavestenje).join(QString());
         }},
        {"the users' database typed at a first start",
         [](const QString& server) {
           LokalIni(u"WRITE"_s, u"Vrk ProBaza"_s, u"SisBaza"_s, QString());
           test::SkriptaPitanja pitanja;
           pitanja.unosi(
               {u"Provider=PostgreSQL;Data Source=%1;User ID=plate;Initial Catalog=plate_sistem"_s.arg(server)});
           GetVrkSysConnString(pitanja);
           return pitanja.tekstovi(Vrsta::Obavestenje).join(QString());
         }},
        {"pg_dump of the backup",
         [](const QString&) {
           const IshodArhive ishod =
               ArhivirajServer({KonekcijaBazePlata(u"plate_firma"_s)}, QDate(2026, 12, 15), std::chrono::minutes(2));
           return ishod.uspeh ? u"<opened>"_s : ishod.greska;
         }},
        {"the company chooser",
         [](const QString&) {
           gImeBaze.clear();
           ProzoriBazePlata prozori;
           // The chooser's file dialog answered with the server's company database.
           test::SkriptaPitanja pitanja({}, {}, vbOK);
           pitanja.izborBaze([](const QString&, bool) { return IzabranaBaza{u"plate_firma"_s, true}; });
           prozori.pitanja = &pitanja;
           return OtvoriBazuPlata(prozori) ? u"<opened>"_s : pitanja.tekstovi(Vrsta::Obavestenje).join(QString());
         }},
    };
    return svi;
  }

  LazniServer m_server;
  QTemporaryDir m_kuca;
  QByteArray m_staraKuca;
};

TEST_F(TlsRadneStanice, NoPathSendsThePasswordToAServerWithoutTls) {
  for (const char* nacin : {"require", "verify-ca", "verify-full"}) {
    for (const Put& put : putevi()) {
      SCOPED_TRACE(std::string(nacin) + ": " + put.ime);
      podesavanja(QString::fromLatin1(nacin));
      m_server.zaboravi();
      const QString rekao = put.poveziSe(m_server.server());
      EXPECT_GT(m_server.veza(), 0) << "the path reached the server";
      EXPECT_EQ(m_server.lozinke(), QStringList());
      // In the program's words, never the client library's.
      EXPECT_TRUE(rekao.contains(u"Server ne nudi šifrovanu vezu (TLS)"_s)) << rekao.toStdString();
      EXPECT_FALSE(rekao.contains(u"does not support SSL"_s)) << rekao.toStdString();
      test::vratiGlobalePokretanja();
    }
  }
}

// The same server takes the password when the settings ask for no TLS: the
// fake sees what a client would send it.
TEST_F(TlsRadneStanice, WithoutAModeTheFakeServerReceivesThePassword) {
  podesavanja(QString());
  const QString rekao = putevi().front().poveziSe(m_server.server());
  EXPECT_EQ(m_server.lozinke(), QStringList{kLozinka}) << rekao.toStdString();
}

// The mode named by one connection of the settings holds for the others; a
// misspelt one is refused on every path, told naming the setting and its
// allowed values, never left to the client's default.
TEST_F(TlsRadneStanice, TheWorkstationsModeAndAMisspeltOne) {
  podesavanja(u"verify-full"_s, false);
  EXPECT_EQ(NacinTlsRadneStanice(), u"verify-full"_s);
  EXPECT_EQ(TlsVezeServera(ConnectionString(u"Provider=PostgreSQL;Data Source=srv"_s)).nacin, u"verify-full"_s);
  EXPECT_EQ(TlsVezeServera(ConnectionString(u"Provider=PostgreSQL;Data Source=srv;SSL Mode=require"_s)).nacin,
            u"require"_s);
  LokalIni(u"WRITE"_s, u"Vrk ProBaza"_s, u"SisBaza"_s, u"Provider=PostgreSQL;Data Source=srv;SSL Mode=require"_s);
  EXPECT_EQ(NacinTlsRadneStanice(), u"verify-full"_s) << "the stronger of the two";

  for (const Put& put : putevi()) {
    SCOPED_TRACE(put.ime);
    podesavanja(u"verify_full"_s);
    m_server.zaboravi();
    const QString rekao = put.poveziSe(m_server.server());
    EXPECT_EQ(m_server.veza(), 0);
    EXPECT_TRUE(rekao.contains(u"SSL Mode \"verify_full\""_s) &&
                rekao.contains(u"disable, allow, prefer, require, verify-ca i verify-full"_s))
        << rekao.toStdString();
    EXPECT_FALSE(rekao.contains(u"razlog je upisan u dnevnik"_s)) << rekao.toStdString();
    test::vratiGlobalePokretanja();
  }
}

// A server whose certificate another authority signed than the one the
// workstation trusts, as a server put in the office's place would show: its
// own cluster with TLS on, its certificate signed by the office's authority,
// while the workstation checks it against another's.
class SertifikatDrugogIzdavaoca : public TlsRadneStanice {
 protected:
  static void SetUpTestSuite() {
    s_sertifikati = std::make_unique<QTemporaryDir>();
    QString greska;
    s_klaster = test::PostgresCluster::startWithPasswords(greska);
    if (!s_klaster) {
      s_razlog = greska;
      return;
    }
    const auto openssl = [](const QStringList& argumenti) {
      QProcess p;
      p.setWorkingDirectory(s_sertifikati->path());
      p.start(u"openssl"_s, argumenti);
      return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QStringList kljuc{u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s};
    const bool napravljeni =
        openssl(QStringList{u"req"_s, u"-x509"_s} + kljuc +
                QStringList{u"-keyout"_s, u"kancelarija.key"_s, u"-out"_s, u"kancelarija.crt"_s, u"-days"_s, u"2"_s,
                            u"-subj"_s, u"/CN=Kancelarija CA"_s}) &&
        openssl(QStringList{u"req"_s, u"-x509"_s} + kljuc +
                QStringList{u"-keyout"_s, u"drugi.key"_s, u"-out"_s, u"drugi.crt"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                            u"/CN=Drugi CA"_s}) &&
        openssl(
            QStringList{u"req"_s} + kljuc +
            QStringList{u"-keyout"_s, u"server.key"_s, u"-out"_s, u"server.csr"_s, u"-subj"_s, u"/CN=127.0.0.1"_s}) &&
        openssl({u"x509"_s, u"-req"_s, u"-in"_s, u"server.csr"_s, u"-CA"_s, u"kancelarija.crt"_s, u"-CAkey"_s,
                 u"kancelarija.key"_s, u"-CAcreateserial"_s, u"-out"_s, u"server.crt"_s, u"-days"_s, u"2"_s});
    if (!napravljeni) {
      s_razlog = u"openssl could not make the certificates"_s;
      s_klaster.reset();
      return;
    }
    // The server's key and certificate in its own folder, its own to read.
    const QString podaci = s_klaster->configFolder();
    const passwd* pg = geteuid() == 0 ? getpwnam("postgres") : nullptr;
    for (const char* ime : {"server.crt", "server.key"}) {
      const QString cilj = QDir(podaci).filePath(QLatin1String(ime));
      QFile::copy(QDir(s_sertifikati->path()).filePath(QLatin1String(ime)), cilj);
      QFile::setPermissions(cilj, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      if (pg != nullptr && chown(QFile::encodeName(cilj).constData(), pg->pw_uid, pg->pw_gid) != 0) s_razlog = cilj;
    }
    QFile tls(QDir(podaci).filePath(u"conf.d/tls.conf"_s));
    if (!tls.open(QIODevice::WriteOnly) ||
        tls.write("ssl = on\nssl_cert_file = 'server.crt'\nssl_key_file = 'server.key'\n") <= 0) {
      s_razlog = u"cannot write the TLS settings"_s;
      s_klaster.reset();
      return;
    }
    tls.close();
    if (pg != nullptr) chown(QFile::encodeName(tls.fileName()).constData(), pg->pw_uid, pg->pw_gid);
    if (!s_klaster->control(u"restart"_s)) {
      s_razlog = u"the cluster did not restart with TLS"_s;
      s_klaster.reset();
      return;
    }
    // The office's role and databases, reached without checking the certificate.
    Connection admin(s_klaster->connectionString(u"postgres"_s) + u";SSL Mode=require"_s);
    if (!admin.open() || !admin.execute(u"CREATE ROLE plate LOGIN PASSWORD '%1'"_s.arg(kLozinka)) ||
        !admin.execute(u"CREATE DATABASE plate_firma OWNER plate"_s) ||
        !admin.execute(u"CREATE DATABASE plate_sistem OWNER plate"_s)) {
      s_razlog = admin.lastErrorText();
      s_klaster.reset();
    }
  }
  static void TearDownTestSuite() {
    s_klaster.reset();
    s_sertifikati.reset();
  }
  void SetUp() override {
    TlsRadneStanice::SetUp();
    if (!s_klaster) GTEST_SKIP() << s_razlog.toStdString();
    m_staroPoverenje = qgetenv("PGSSLROOTCERT");
  }
  void TearDown() override {
    qputenv("PGSSLROOTCERT", m_staroPoverenje);
    TlsRadneStanice::TearDown();
  }
  /// The authority the workstation trusts: the office's or another.
  static void veruj(const char* izdavalac) {
    qputenv("PGSSLROOTCERT", QDir(s_sertifikati->path()).filePath(QLatin1String(izdavalac)).toUtf8());
  }
  static QString server() { return u"127.0.0.1,%1"_s.arg(s_klaster->port()); }

  static inline std::unique_ptr<test::PostgresCluster> s_klaster;
  static inline std::unique_ptr<QTemporaryDir> s_sertifikati;
  static inline QString s_razlog;
  QByteArray m_staroPoverenje;
};

// Every path that connects says it in the program's words, never the client's
// or pg_dump's English; none is told the server is down.
TEST_F(SertifikatDrugogIzdavaoca, EveryPathTellsItInTheProgramsWords) {
  const QString reci = QString::fromUtf8(kPogresanSertifikat);
  for (const Put& put : putevi()) {
    SCOPED_TRACE(put.ime);
    podesavanjaServera(server(), u"verify-ca"_s);
    veruj("drugi.crt");
    const QString rekao = put.poveziSe(server());
    EXPECT_TRUE(rekao.contains(reci)) << rekao.toStdString();
    EXPECT_FALSE(rekao.contains(u"certificate"_s, Qt::CaseInsensitive)) << rekao.toStdString();
    EXPECT_FALSE(rekao.contains(u"SSL error"_s)) << rekao.toStdString();
    EXPECT_FALSE(rekao.contains(u"sam ponovo povezuje"_s)) << rekao.toStdString();
    test::vratiGlobalePokretanja();
  }
  // With the office's authority trusted the same settings open.
  podesavanjaServera(server(), u"verify-ca"_s);
  veruj("kancelarija.crt");
  EXPECT_EQ(putevi().front().poveziSe(server()), u"<opened>"_s);
}

// A session cut while the program works is opened again against a
// certificate the workstation no longer trusts: the user reads the
// certificate's sentence, not that the program will connect by itself.
TEST_F(SertifikatDrugogIzdavaoca, AnInSessionReconnectDoesNotPromiseToReconnectByItself) {
  podesavanjaServera(server(), u"verify-ca"_s);
  veruj("kancelarija.crt");
  Connection k(KonekcijaBazePlata(u"plate_firma"_s));
  ASSERT_TRUE(k.open()) << k.lastErrorText().toStdString();
  ASSERT_TRUE(k.execute(u"CREATE TABLE t (a int)"_s)) << k.lastErrorText().toStdString();
  {
    Connection admin(s_klaster->connectionString(u"postgres"_s) + u";SSL Mode=require"_s);
    ASSERT_TRUE(admin.open()) << admin.lastErrorText().toStdString();
    ASSERT_TRUE(
        admin.execute(u"SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = 'plate'"_s));
  }
  veruj("drugi.crt");
  for (int pokusaj = 0; pokusaj < 2; ++pokusaj) {
    SCOPED_TRACE(pokusaj);
    EXPECT_FALSE(k.execute(u"INSERT INTO t VALUES (1)"_s));
    EXPECT_EQ(PorukaGreskeKomande(k), QString::fromUtf8(kPogresanSertifikat));
  }
  // Trusted again, the next statement opens the session by itself.
  veruj("kancelarija.crt");
  EXPECT_TRUE(k.execute(u"INSERT INTO t VALUES (2)"_s)) << k.lastErrorText().toStdString();
}

// What the server login tells of the client's words about TLS.
TEST(OpisNeuspehaPrijave, TellsTheCauseOfARefusedEncryptedLogin) {
  struct Slucaj {
    const char* greska;
    const char* razlog;
  };
  const Slucaj slucajevi[] = {
      {"connection to server at \"10.0.0.5\", port 5432 failed: server certificate for \"drugi\" does not match "
       "host name \"server.kancelarija\"",
       "ne odgovara sertifikatu u ~/.postgresql/root.crt"},
      {"connection to server at \"10.0.0.5\", port 5432 failed: SSL error: certificate verify failed",
       "ne odgovara sertifikatu u ~/.postgresql/root.crt"},
      {"connection to server failed: root certificate file \"/home/ana/.postgresql/root.crt\" does not exist\n"
       "Either provide the file or change sslmode to disable server certificate verification.",
       "nema fajla ~/.postgresql/root.crt"},
      {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  no pg_hba.conf entry for host "
       "\"10.0.0.9\", user \"plate\", database \"plate_firma\", no encryption",
       "ako server prima samo šifrovane veze (TLS)"},
      {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  no pg_hba.conf entry for host "
       "\"10.0.0.9\", user \"plate\", database \"plate_firma\", SSL encryption\nconnection to server at "
       "\"10.0.0.5\", port 5432 failed: FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"plate\", "
       "database \"plate_firma\", no encryption",
       "pg_hba.conf"},
      {"connection to server at \"10.0.0.5\", port 5432 failed: server does not support SSL, but SSL was required",
       "Server ne nudi šifrovanu vezu (TLS)"},
  };
  for (const Slucaj& s : slucajevi) {
    const QString opis =
        OpisNeuspehaPrijave(u"server.kancelarija"_s, u"plate_firma"_s, u"plate"_s, QString::fromUtf8(s.greska));
    EXPECT_TRUE(opis.contains(QString::fromUtf8(s.razlog))) << s.greska << "\n" << opis.toStdString();
  }
}

}  // namespace
}  // namespace orsek
