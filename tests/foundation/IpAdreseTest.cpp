/*
 * These tests check ipAdrese against known numbers, the machine's own network and a small web
 * server running on loopback. The plain conversions and the echo request need no fixture. The web
 * service tests share one that points the program's settings at a temporary folder and the service
 * address at the local server. A test first sets the reply, then makes the call, then looks at
 * both the returned text and the request the server recorded. Server and tests share one thread,
 * so a reply is sent only while the call under test lets Qt events run.
 */
#include "foundation/IpAdrese.h"

#include "foundation/Globals.h"
#include "foundation/Settings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>

namespace orsek {
namespace {

// A tiny HTTP server on the loopback address: records the target and the
// headers of each request and answers with the status and body it is given,
// or not at all while it is told to stay silent.
class MaliServer {
 public:
  MaliServer() {
    // Port 0 lets the system pick a free port, so several servers can live side by side; adresa()
    // reads back the port that was given.
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { prihvati(); });
  }

  QString adresa() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
  // The reply stays in force for all later requests until it is set again, so one setting can
  // serve several calls in a test.
  void odgovor(int status, const QByteArray& telo) {
    m_status = status;
    m_telo = telo;
  }
  // There is no way back: once silent, this server goes on recording requests but answers none of
  // them.
  void cuti() { m_cuti = true; }

  // Both lists grow by one entry per complete request, so the same index in each means the same
  // request. An entry of zaglavlja also holds the request line.
  QStringList zahtevi;
  QList<QByteArray> zaglavlja;

 private:
  void prihvati() {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* veza = m_server.nextPendingConnection()) {
      QObject::connect(veza, &QTcpSocket::readyRead, [this, veza] { procitaj(veza); });
      // The socket frees itself once the connection ends. One left open by a silent server goes
      // with m_server, its parent.
      QObject::connect(veza, &QTcpSocket::disconnected, veza, &QObject::deleteLater);
    }
  }

  void procitaj(QTcpSocket* veza) {
    // The request may arrive in pieces, so each connection gathers its own bytes, starting from an
    // empty buffer made by this lookup.
    QByteArray& bafer = m_baferi[veza];
    bafer += veza->readAll();
    const qsizetype kraj = bafer.indexOf("\r\n\r\n");
    // Without the blank line that ends the headers the request is incomplete; the next readyRead
    // continues from the same buffer.
    if (kraj < 0) return;
    const QList<QByteArray> linije = bafer.left(kraj).split('\n');
    // The target is the second word of the first line: "GET /a.txt HTTP/1.1" gives "/a.txt". With
    // no second word, value(1) gives an empty text instead of failing.
    zahtevi << QString::fromLatin1(linije.first().split(' ').value(1));
    zaglavlja << bafer.left(kraj);
    // The reference bafer points into this hash and is dead after the removal, so everything
    // needed from it has to be copied out before.
    m_baferi.remove(veza);
    if (m_cuti) return;
    veza->write("HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Type: text/html\r\nContent-Length: " +
                QByteArray::number(m_telo.size()) + "\r\nConnection: close\r\n\r\n" + m_telo);
    // Closing waits until the written bytes have gone out, so the reply is not cut short.
    veza->disconnectFromHost();
  }

  QTcpServer m_server;
  QHash<QTcpSocket*, QByteArray> m_baferi;
  int m_status = 200;
  QByteArray m_telo;
  bool m_cuti = false;
};

// Failures come back as ordinary text in place of the value, so the tests compare whole strings.
// This one means that the page was not obtained, the next that the page came but held no readable
// value. The SQL server query has a single text for both cases.
const QString kNemaStrane = QStringLiteral("0.0.0.0 (nije moguće otvoriti stranu za dodelu adresa)");
const QString kNemaIP = QStringLiteral("0.0.0.0 (ne mogu da vratim IP)");
const QString kNemaSql = QStringLiteral("GRESKA(nije moguće ostvariti konekciju sa SQL serverom)");
const QString kStrana = QStringLiteral("/vezodi/IPBroj.aspx");

class IpAdreseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_stariPutBaze = gPutBaze;
    // The old folder is remembered first and the new one set before the first postavi() call;
    // TearDown puts the old one back, since gPutBaze is a global that outlives the test.
    gPutBaze = m_dir.path();
    postavi(QStringLiteral("Adresa"), m_server.adresa());
    test::clearRecordedMessages();
  }
  void TearDown() override { gPutBaze = m_stariPutBaze; }

  static void postavi(const QString& kljuc, const QString& vrednost) {
    IniVrk(QStringLiteral("WRITE"), QStringLiteral("WebServis"), kljuc, vrednost);
  }

  // The decoded value of a key of the last request's query.
  QString vrednost(const QString& kljuc) const {
    // The query is taken still encoded and only the single value is decoded. Decoded first,
    // "Ws=W%261" would become "Ws=W&1" and be split at the ampersand. At least one request must
    // have been recorded before this is called.
    return QUrlQuery(QUrl(m_server.zahtevi.last()).query(QUrl::FullyEncoded)).queryItemValue(kljuc, QUrl::FullyDecoded);
  }

  QTemporaryDir m_dir;
  QString m_stariPutBaze;
  MaliServer m_server;
  // The bound is in milliseconds.
  ipAdrese m_ip{3000};
};

// ---------------------------------------------------------------------------
// Pure conversions

TEST(IpAdrese, GetStatusCodeNamesTheStatus) {
  const ipAdrese ip;
  EXPECT_EQ(ip.GetStatusCode(500), QStringLiteral("500   [ ping timeout ]"));
  EXPECT_EQ(ip.GetStatusCode(11010), QStringLiteral("11010   [ ip req timed out ]"));
  EXPECT_EQ(ip.GetStatusCode(0), QStringLiteral("0   [ ip success ]"));
  EXPECT_EQ(ip.GetStatusCode(11255), QStringLiteral("11255   [ ip pending ]"));
  EXPECT_EQ(ip.GetStatusCode(11024), QStringLiteral("11024   [ unknown  msg returned ]"));
  EXPECT_EQ(ip.GetStatusCode(-1), QStringLiteral("-1   [ unknown  msg returned ]"));
}

TEST(IpAdrese, HiByteAndLoByteSplitASixteenBitValue) {
  const ipAdrese ip;
  struct Slucaj {
    qint16 vrednost;
    int hi;
    int lo;
  };
  // The expected high bytes follow a division by 256 that drops the fraction toward zero, with the
  // low eight bits kept: -1 gives 0, and -257 gives -1, which is 255. An arithmetic shift would
  // give 255 and 254 instead. The low byte is simply the last eight bits.
  for (const Slucaj& s : {Slucaj{0x1234, 0x12, 0x34}, Slucaj{0x00FF, 0, 255}, Slucaj{-1, 0, 255},
                          Slucaj{-257, 255, 255}, Slucaj{-32768, 128, 0}}) {
    EXPECT_EQ(ip.HiByte(s.vrednost), s.hi) << s.vrednost;
    EXPECT_EQ(ip.LoByte(s.vrednost), s.lo) << s.vrednost;
  }
}

struct AdresaCase {
  const char* tekst;
  qint32 vrednost;
};

// GoogleTest finds this function through the type of its argument, so it has to stay in the
// namespace of AdresaCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const AdresaCase& c, std::ostream* os) {
  *os << '"' << c.tekst << '"';
}

class AddressStringToLong : public ::testing::TestWithParam<AdresaCase> {};

TEST_P(AddressStringToLong, GivesTheAddressInNetworkOrder) {
  EXPECT_EQ(ipAdrese().AddressStringToLong(QString::fromLatin1(GetParam().tekst)), GetParam().vrednost);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressStringToLong,
                         ::testing::Values(AdresaCase{"10.0.0.1", 16777226}, AdresaCase{"127.0.0.1", 16777343},
                                           AdresaCase{"192.168.1.20", 335653056}, AdresaCase{"255.255.255.255", -1},
                                           // only the lowest byte of a part counts
                                           AdresaCase{"1.2.3.256", 0x00030201}, AdresaCase{"1.2.3.0", 0x00030201},
                                           AdresaCase{"10.0.1", 0}, AdresaCase{"server.firma", 0}, AdresaCase{"", 0},
                                           AdresaCase{"1.2.3.4.5", 0}, AdresaCase{"1.2.x.4", 0},
                                           AdresaCase{"1..3.4", 0}));

TEST(IpAdrese, ResolvesHostNamesToIPv4Text) {
  const ipAdrese ip;
  EXPECT_EQ(ip.GetIPFromHostName(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(ip.GetIPFromHostName(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(ip.GetIPFromHostName(QString()), QString());

  const QString lokalna = ip.LocalIPAddress();
  // A machine without a network may have no such address, so an empty text is accepted and only a
  // real answer is checked.
  if (!lokalna.isEmpty()) {
    const QHostAddress adresa(lokalna);
    EXPECT_EQ(adresa.protocol(), QAbstractSocket::IPv4Protocol) << lokalna.toStdString();
    EXPECT_FALSE(adresa.isLoopback()) << lokalna.toStdString();
  }
}

TEST(IpAdrese, GetServersEmptiesTheListOnThisSystem) {
  ipAdrese ip;
  // The old entry shows that the call clears the list, rather than merely adding nothing to it.
  ip.ListaServera << QStringLiteral("STARI");
  EXPECT_EQ(ip.GetServers(QStringLiteral("DOMEN")), 0);
  EXPECT_TRUE(ip.ListaServera.isEmpty());
}

// ---------------------------------------------------------------------------
// Echo request

bool icmpDozvoljen() {
  // Either kind of socket is enough. Whether a user may open one depends on the system's settings
  // and the user's rights, so the test tries instead of assuming.
  for (const int vrsta : {SOCK_DGRAM, SOCK_RAW}) {
    const int fd = ::socket(AF_INET, vrsta, IPPROTO_ICMP);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  return false;
}

TEST(IpAdrese, PingAnswersWithTheReplyingAddress) {
  test::clearRecordedMessages();
  ipAdrese ip;
  // This check stands before the skip because an empty name gives an empty text whether or not
  // ICMP is allowed.
  EXPECT_EQ(ip.PingujImeServera(QString()), QString());

  if (!icmpDozvoljen()) GTEST_SKIP() << "this machine allows no ICMP socket to this user";
  // A target that is no address is not sent anywhere: sent, it would go to
  // 0.0.0.0, which this machine itself answers.
  EXPECT_EQ(ip.Pinguj(QStringLiteral("10.0.1")), QStringLiteral("0"));
  // The reply is the address as a decimal number in the same byte order as AddressStringToLong:
  // 127 + 1 * 16777216 = 16777343.
  EXPECT_EQ(ip.Pinguj(QStringLiteral("127.0.0.1")), QStringLiteral("16777343"));
  EXPECT_EQ(ip.Pinguj(QStringLiteral("localhost")), QStringLiteral("16777343"));
  EXPECT_EQ(ip.PingujImeServera(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(test::recordedMessages().empty());
}

// ---------------------------------------------------------------------------
// The web service

struct OdgovorCase {
  const char* opis;
  QByteArray telo;
  QString rezultat;
};

void PrintTo(const OdgovorCase& c, std::ostream* os) {
  *os << c.opis;
}

// IpAdreseTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GetPublicIPAnswer : public IpAdreseTest, public ::testing::WithParamInterface<OdgovorCase> {};

TEST_P(GetPublicIPAnswer, ReadsTheValueBetweenApostrophesAfterTheMarker) {
  m_server.odgovor(200, GetParam().telo);
  EXPECT_EQ(m_ip.GetPublicIP(QStringLiteral("F1"), QStringLiteral("O1"), QStringLiteral("W1")), GetParam().rezultat);
  // A page without a usable value is not asked for again.
  ASSERT_EQ(m_server.zahtevi.size(), 1);
}

// In the "value never empty" case the search for the closing apostrophe skips the first character
// of the value, so IP=''x' yields 'x and not an empty text. The cases are named by index because
// their descriptions contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Answers, GetPublicIPAnswer,
    ::testing::Values(OdgovorCase{"address", "<html><body>IP='93.87.1.2'</body></html>", QStringLiteral("93.87.1.2")},
                      OdgovorCase{"first marker counts", "x IP='1.1.1.1' IP='2.2.2.2'", QStringLiteral("1.1.1.1")},
                      OdgovorCase{"value never empty", "IP=''x'", QStringLiteral("'x")},
                      OdgovorCase{"no marker", "<html>nothing</html>", kNemaIP},
                      OdgovorCase{"marker in another case", "ip='1.2.3.4'", kNemaIP},
                      OdgovorCase{"no closing apostrophe", "IP='1.2.3.4", kNemaIP},
                      OdgovorCase{"no apostrophe at all", "IP=1.2.3.4", kNemaIP}),
    [](const ::testing::TestParamInfo<OdgovorCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(IpAdreseTest, GetPublicIPSendsTheQueryOrNoneForAnEmptyCompany) {
  m_server.odgovor(200, "IP='5.6.7.8'");
  EXPECT_EQ(m_ip.GetPublicIP(QString(), QStringLiteral("O"), QStringLiteral("W")), QStringLiteral("5.6.7.8"));
  EXPECT_EQ(m_server.zahtevi.last(), kStrana);

  postavi(QStringLiteral("KontrIP"), QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
  m_ip.GetPublicIP(QStringLiteral("F1"), QStringLiteral("O 1"), QStringLiteral("W&1"));
  EXPECT_TRUE(m_server.zahtevi.last().startsWith(kStrana + QStringLiteral("?Firma=F1&Obj=O%201&Ws=W%261&Kontr=")));
  EXPECT_EQ(vrednost(QStringLiteral("Ws")), QStringLiteral("W&1")) << "a value cannot add keys of its own";
  EXPECT_EQ(vrednost(QStringLiteral("Kontr")), QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
}

TEST_F(IpAdreseTest, SlanjePazaraAndPaketaSendAmountsWithTwoDecimalsAndAPoint) {
  m_server.odgovor(200, "IP='OK'");
  EXPECT_EQ(
      m_ip.SlanjePazara(QStringLiteral("F"), QStringLiteral("O"), QStringLiteral("W"), *Money::parse(u"1234.5"), 17),
      QStringLiteral("OK"));
  const QString pazar = m_server.zahtevi.last();
  EXPECT_TRUE(pazar.startsWith(kStrana + QStringLiteral("?Firma=F&Obj=O&Ws=W&Kontr=%7B")));
  EXPECT_TRUE(pazar.endsWith(QStringLiteral("&Iznos=1234.50&BrojBonova=17"))) << pazar.toStdString();
  // A braced identifier has 32 hexadecimal digits, 4 hyphens and 2 braces, 38 characters in all.
  EXPECT_EQ(vrednost(QStringLiteral("Kontr")).size(), 38);

  // The amount -0.005 has to go out as -0.01, so a half is rounded away from zero here; rounding
  // half to even would give zero.
  m_ip.SlanjePaketa(QStringLiteral("F"), QStringLiteral("O"), QStringLiteral("W"), QStringLiteral("P3"),
                    QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), *Money::parse(u"-0.005"), 0);
  const QString paket = m_server.zahtevi.last();
  EXPECT_TRUE(paket.endsWith(QStringLiteral("&Iznos=-0.01&Paket=P3&Datum=2024-03-01&DatumDo=2024-03-31&BrojBonova=0")))
      << paket.toStdString();
  EXPECT_NE(QUrlQuery(QUrl(paket).query()).queryItemValue(QStringLiteral("Kontr")),
            QUrlQuery(QUrl(pazar).query()).queryItemValue(QStringLiteral("Kontr")))
      << "each request kind carries its own identifier";
}

TEST_F(IpAdreseTest, ProveraPublicSqlServeraAsksForTheServerOfTheCompany) {
  m_server.odgovor(200, "SQLSERVER='sql.firma.me,1433'");
  EXPECT_EQ(m_ip.ProveraPublicSqlServera(QStringLiteral("F9"), true), QStringLiteral("sql.firma.me,1433"));
  EXPECT_EQ(m_server.zahtevi.last(), kStrana + QStringLiteral("?Firma=F9&Obj=TEST2"));
  m_ip.ProveraPublicSqlServera(QStringLiteral("F9"), false);
  EXPECT_EQ(m_server.zahtevi.last(), kStrana + QStringLiteral("?Firma=F9&Obj=TEST"));

  // A well-formed answer with the other marker does not count as a server name.
  m_server.odgovor(200, "IP='1.2.3.4'");
  EXPECT_EQ(m_ip.ProveraPublicSqlServera(QStringLiteral("F9"), true), kNemaSql);

  // Its own host name, when one is set.
  MaliServer drugi;
  drugi.odgovor(200, "SQLSERVER='drugi'");
  postavi(QStringLiteral("AdresaSql"), drugi.adresa());
  EXPECT_EQ(m_ip.ProveraPublicSqlServera(QStringLiteral("F9"), true), QStringLiteral("drugi"));
  EXPECT_EQ(drugi.zahtevi.size(), 1);
}

TEST_F(IpAdreseTest, UnreachableServiceGivesTheDownloadFailureText) {
  // The body would be a valid answer, so only the status can cause the refusal.
  m_server.odgovor(500, "IP='1.2.3.4'");
  EXPECT_EQ(m_ip.GetPublicIP(QStringLiteral("F"), QStringLiteral("O"), QStringLiteral("W")), kNemaStrane)
      << "a server error is no answer";
  EXPECT_EQ(m_ip.ProveraPublicSqlServera(QStringLiteral("F"), false), kNemaSql);

  postavi(QStringLiteral("Adresa"), QStringLiteral("http://127.0.0.1:1"));
  EXPECT_EQ(m_ip.SlanjePazara(QStringLiteral("F"), QStringLiteral("O"), QStringLiteral("W"), Money(), 0), kNemaStrane);

  // The connection is accepted and the request read, but no reply follows, so only the caller's
  // own time limit can end the wait.
  m_server.cuti();
  postavi(QStringLiteral("Adresa"), m_server.adresa());
  ipAdrese nestrpljiv(300);
  QElapsedTimer sat;
  sat.start();
  EXPECT_EQ(nestrpljiv.GetPublicIP(QStringLiteral("F"), QStringLiteral("O"), QStringLiteral("W")), kNemaStrane);
  // Half the default wait: a request that ignored the bound given would have
  // waited the whole default, however busy the machine.
  EXPECT_LT(sat.elapsed(), ipAdrese::kCekanjeMs / 2) << "the wait is bounded";
}

TEST_F(IpAdreseTest, DownloadFileSavesOnlyAWebResource) {
  const QString fajl = m_dir.filePath(QStringLiteral("preuzeto.txt"));
  m_server.odgovor(200, "sadrzaj\n");
  EXPECT_TRUE(m_ip.DownloadFile(m_server.adresa() + QStringLiteral("/a.txt"), fajl));
  QFile f(fajl);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("sadrzaj\n"));
  f.close();

  const QString drugi = m_dir.filePath(QStringLiteral("drugi.txt"));
  m_server.odgovor(404, "nema");
  EXPECT_FALSE(m_ip.DownloadFile(m_server.adresa() + QStringLiteral("/b.txt"), drugi));
  EXPECT_FALSE(QFile::exists(drugi));
  // The local file exists and is readable, so the refusal must come from the kind of address and
  // not from a missing source.
  EXPECT_FALSE(m_ip.DownloadFile(QUrl::fromLocalFile(fajl).toString(), drugi)) << "only http and https";
  EXPECT_FALSE(QFile::exists(drugi));
}

TEST_F(IpAdreseTest, RestApiAsksTheDefaultLookupWithItsContentType) {
  // The setting ends in a slash, yet the request below must carry a single one before "api".
  postavi(QStringLiteral("Oblak"), m_server.adresa() + QStringLiteral("/"));
  m_server.odgovor(200, "[]");
  EXPECT_TRUE(m_ip.RestApi(QString()));
  EXPECT_EQ(m_server.zahtevi.last(), QStringLiteral("/api/Lookups/objekti?tip=magacin"));
  // Header names may be sent in any case, so the block is lowered before the search.
  EXPECT_TRUE(m_server.zaglavlja.last().toLower().contains("content-type: application/x-www-form-urlencoded"));

  // A full address given by the caller is used as it stands, in place of the default lookup.
  EXPECT_TRUE(m_ip.RestApi(m_server.adresa() + QStringLiteral("/drugo?x=1")));
  EXPECT_EQ(m_server.zahtevi.last(), QStringLiteral("/drugo?x=1"));

  m_server.odgovor(500, "greska");
  EXPECT_FALSE(m_ip.RestApi(QString()));
}

}  // namespace
}  // namespace orsek
