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
#include "foundation/Settings.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SystemMessage.h"
#include "foundation/TlsVeze.h"
#include "support/SkriptaPitanja.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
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
  std::function<QString(LazniServer&)> poveziSe;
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
    const QString ssl = nacin.isEmpty() ? QString() : u"SSL Mode="_s + nacin + u';';
    const QString prefiks =
        u"Provider=PostgreSQL;Data Source=%1;User ID=plate;%2Initial Catalog="_s.arg(m_server.server(), ssl);
    LokalIni(u"WRITE"_s, u"OrsekBaza"_s, u"PutBazePlata"_s, QDir(m_kuca.path()).filePath(u"podaci"_s));
    LokalIni(u"WRITE"_s, u"OrsekBaza"_s, u"KonekcijaOrsek"_s, prefiks);
    LokalIni(u"WRITE"_s, u"OrsekBaza"_s, u"ImeBazePlata"_s, u"plate_firma"_s);
    LokalIni(u"WRITE"_s, u"Vrk ProBaza"_s, u"SisBaza"_s, sistemska ? prefiks + u"plate_sistem"_s : QString());
    ZapamtiLozinku(u"127.0.0.1"_s, m_server.port(), u"plate"_s, kLozinka);
  }

  static const std::vector<Put>& putevi() {
    static const std::vector<Put> svi = {
        {"the server login's test connection",
         [](LazniServer& s) {
           PodaciPrijave p;
           p.server = s.server();
           p.baza = u"plate_firma"_s;
           p.korisnikSistema = false;
           p.korisnik = u"plate"_s;
           p.lozinka = kLozinka;
           QString greska;
           if (ProbajPrijavu(p, nullptr, &greska)) return u"<opened>"_s;
           return OpisNeuspehaPrijave(p.server, p.baza, p.korisnik, greska);
         }},
        {"the start-up",
         [](LazniServer&) {
           ProzoriPokretanja prozori;
           // Its questions answered "no", the server login cancelled with why it was asked kept.
           test::SkriptaPitanja odgovori;
           prozori.pitanja = &odgovori;
           OtvoriBazuPokretanja(prozori);
           return odgovori.tekstovi(Vrsta::PrijavaNaServer).value(0);
         }},
        {"the stored users' database",
         [](LazniServer&) {
           test::SkriptaPitanja pitanja({}, {}, 0);
           GetVrkSysConnString(pitanja);
           return pitanja.tekstovi(Vrsta::Obavestenje).join(QString());
         }},
        {"the users' database typed at a first start",
         [](LazniServer& s) {
           LokalIni(u"WRITE"_s, u"Vrk ProBaza"_s, u"SisBaza"_s, QString());
           test::SkriptaPitanja pitanja;
           pitanja.unosi(
               {u"Provider=PostgreSQL;Data Source=%1;User ID=plate;Initial Catalog=plate_sistem"_s.arg(s.server())});
           GetVrkSysConnString(pitanja);
           return pitanja.tekstovi(Vrsta::Obavestenje).join(QString());
         }},
        {"pg_dump of the backup",
         [](LazniServer&) {
           const IshodArhive ishod =
               ArhivirajServer({KonekcijaBazePlata(u"plate_firma"_s)}, QDate(2026, 12, 15), std::chrono::minutes(2));
           return ishod.uspeh ? u"<opened>"_s : ishod.greska;
         }},
        {"the company chooser",
         [](LazniServer&) {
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
      const QString rekao = put.poveziSe(m_server);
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
  const QString rekao = putevi().front().poveziSe(m_server);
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
    const QString rekao = put.poveziSe(m_server);
    EXPECT_EQ(m_server.veza(), 0);
    EXPECT_TRUE(rekao.contains(u"SSL Mode \"verify_full\""_s) &&
                rekao.contains(u"disable, allow, prefer, require, verify-ca i verify-full"_s))
        << rekao.toStdString();
    EXPECT_FALSE(rekao.contains(u"razlog je upisan u dnevnik"_s)) << rekao.toStdString();
    test::vratiGlobalePokretanja();
  }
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
