/*
 * Reaches the network in two ways: ICMP echo requests over POSIX sockets, and HTTP GET requests
 * through Qt. The two ping methods first check that a socket can be made, then hand the target to
 * PingAddress, which sends one request and waits at most kRokEhaMs for its reply. The web service
 * methods build a percent-encoded query and pass it to upitServisu, which fetches the page through
 * preuzmi and cuts a quoted value out of it. DownloadFile and RestApi call preuzmi directly. Calls
 * block until there is an answer or a failure, and the web service methods report failure as text
 * in place of the value.
 */
#include "foundation/IpAdrese.h"

#include "foundation/CeoFajl.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace orsek {
namespace {

// Limit for the whole wait in PingAddress, counted from just before the request is sent, not from
// packet to packet.
constexpr int kRokEhaMs = 500;
// Nine bytes long: PingAddress sizes its packet as 8 + 9 and copies this text in whole, so the two
// must change together.
const QByteArray kPodaciEha = QByteArrayLiteral("Echo This");

const QString kSekcija = QStringLiteral("WebServis");
// Joined to a base address whose trailing slashes bezKosecrte has removed, so the leading slash
// here is needed.
const QString kStrana = QStringLiteral("/vezodi/IPBroj.aspx");

// The identifiers that tell the web service which program asks, one per
// request kind; the settings may replace them.
const QString kKontrIP = QStringLiteral("{3F6A2C1E-9B47-4D58-A1E3-7C2B90D4E615}");
const QString kKontrPaket = QStringLiteral("{B81D4E07-5C2A-4F9B-8E36-12A7D9C0F34B}");
const QString kKontrPazar = QStringLiteral("{6E9C3B52-0A1F-47D8-B5E4-93F2A81C7D06}");

// These texts are returned where an address is expected: this one when the page cannot be fetched,
// kNemaIP when it was fetched but holds no value. A caller can tell them from a result by their
// text alone.
const QString kNemaStrane = QStringLiteral("0.0.0.0 (nije moguće otvoriti stranu za dodelu adresa)");
const QString kNemaIP = QStringLiteral("0.0.0.0 (ne mogu da vratim IP)");
const QString kNemaSqlServera = QStringLiteral("GRESKA(nije moguće ostvariti konekciju sa SQL serverom)");

// Trimming covers the default too, so a setting made of blanks counts as empty.
QString podesavanje(const QString& kljuc, const QString& podrazumevano = {}) {
  return IniVrk(QStringLiteral("GET"), kSekcija, kljuc, podrazumevano).trimmed();
}

QString bezKosecrte(QString adresa) {
  while (adresa.endsWith(QLatin1Char('/'))) adresa.chop(1);
  return adresa;
}

// Values go into the query percent-encoded, so a value cannot add keys of its
// own or cut the query short.
QString kodiraj(const QString& vrednost) {
  // Encoding goes by UTF-8 bytes: "A&B" becomes "A%26B" and "Č" becomes "%C4%8C". The result is
  // plain ASCII, so fromLatin1 loses nothing.
  return QString::fromLatin1(QUrl::toPercentEncoding(vrednost));
}

QString iznos(Money curIznos) {
  // Halves move away from zero on both sides: 2.345 becomes 2.35 and -2.345 becomes -2.35.
  return curIznos.rounded(2, Rounding::HalfAwayFromZero).toPlainText(2);
}

// QNetworkAccessManager also opens other schemes, local files among them; this check limits
// requests to http and https. An address setting left empty gives a URL without a host, which is
// refused here before a request is made.
bool jeWebAdresa(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// The text between the apostrophes that follow the marker. The closing
// apostrophe is looked for from the second character of the value on, so a
// value is never empty. Nothing when the marker or either apostrophe is missing.
std::optional<QString> vrednostOdgovora(const QString& tekst, const QString& oznaka) {
  const qsizetype mesto = tekst.indexOf(oznaka);
  if (mesto < 0) return std::nullopt;
  const qsizetype prvi = tekst.indexOf(QLatin1Char('\''), mesto + oznaka.size());
  if (prvi < 0) return std::nullopt;
  // For the text IP='ab' and the marker IP= the first apostrophe is at 3, the search resumes at 5
  // and finds the closing one at 6, so two characters from 4 on are returned: ab.
  const qsizetype drugi = tekst.indexOf(QLatin1Char('\''), prvi + 2);
  if (drugi < 0) return std::nullopt;
  return tekst.mid(prvi + 1, drugi - prvi - 1);
}

// The Internet checksum: 16-bit words, high byte first, are summed, carries are folded back into
// the low half, and the result is inverted. The words 0xFFFF and 0x0002 sum to 0x10001, fold to
// 0x0002 and give 0xFFFD. The packet's own checksum field must be zero while this runs.
quint16 kontrolniZbir(const unsigned char* podaci, size_t duzina) {
  quint32 zbir = 0;
  for (size_t i = 0; i + 1 < duzina; i += 2) zbir += static_cast<quint32>(podaci[i] << 8 | podaci[i + 1]);
  // An odd last byte counts as the high half of a word padded with zero; the 17-byte echo packet
  // takes this branch.
  if (duzina % 2 != 0) zbir += static_cast<quint32>(podaci[duzina - 1] << 8);
  while ((zbir >> 16) != 0) zbir = (zbir & 0xFFFF) + (zbir >> 16);
  return static_cast<quint16>(~zbir & 0xFFFF);
}

// An ICMP socket: the unprivileged ping socket when the system allows it,
// else a raw socket (for a privileged user). -1 when neither can be made.
int otvoriIcmp(bool& sirov) {
  // The caller owns the descriptor and must close it. `sirov` tells it whether received data
  // starts with an IP header, and stays false when no socket is made.
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  sirov = false;
  if (fd >= 0) return fd;
  fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  sirov = fd >= 0;
  return fd;
}

// The four bytes of an address in network order read as one 32-bit value with
// the first byte lowest, as AddressStringToLong gives it.
qint32 kaoBroj(quint32 adresaMreznogReda) {
  // Copying to bytes makes the result independent of the machine's byte order. Bytes 1, 2, 3, 4
  // give 0x04030201; a last byte of 128 or more sets the sign bit and makes the number negative.
  unsigned char b[4];
  std::memcpy(b, &adresaMreznogReda, 4);
  return static_cast<qint32>(static_cast<quint32>(b[0]) | static_cast<quint32>(b[1]) << 8 |
                             static_cast<quint32>(b[2]) << 16 | static_cast<quint32>(b[3]) << 24);
}

}  // namespace

ipAdrese::ipAdrese(int cekanjeMs) : m_cekanjeMs(cekanjeMs) {}

// The number is kept in front of the text, so an unknown code can still be identified: 11050 gives
// "11050   [ ip general failure ]".
QString ipAdrese::GetStatusCode(qint32 Status) const {
  QString tekst;
  switch (Status) {
    case 0:
      tekst = QStringLiteral("ip success");
      break;
    case 500:
      tekst = QStringLiteral("ping timeout");
      break;
    case 11001:
      tekst = QStringLiteral("ip buf too_small");
      break;
    case 11002:
      tekst = QStringLiteral("ip dest net unreachable");
      break;
    case 11003:
      tekst = QStringLiteral("ip dest host unreachable");
      break;
    case 11004:
      tekst = QStringLiteral("ip dest prot unreachable");
      break;
    case 11005:
      tekst = QStringLiteral("ip dest port unreachable");
      break;
    case 11006:
      tekst = QStringLiteral("ip no resources");
      break;
    case 11007:
      tekst = QStringLiteral("ip bad option");
      break;
    case 11008:
      tekst = QStringLiteral("ip hw_error");
      break;
    case 11009:
      tekst = QStringLiteral("ip packet too_big");
      break;
    case 11010:
      tekst = QStringLiteral("ip req timed out");
      break;
    case 11011:
      tekst = QStringLiteral("ip bad req");
      break;
    case 11012:
      tekst = QStringLiteral("ip bad route");
      break;
    case 11013:
      tekst = QStringLiteral("ip ttl expired transit");
      break;
    case 11014:
      tekst = QStringLiteral("ip ttl expired reassem");
      break;
    case 11015:
      tekst = QStringLiteral("ip param_problem");
      break;
    case 11016:
      tekst = QStringLiteral("ip source quench");
      break;
    case 11017:
      tekst = QStringLiteral("ip option too_big");
      break;
    case 11018:
      tekst = QStringLiteral("ip bad destination");
      break;
    case 11019:
      tekst = QStringLiteral("ip addr deleted");
      break;
    case 11020:
      tekst = QStringLiteral("ip specific mtu change");
      break;
    case 11021:
      tekst = QStringLiteral("ip mtu_change");
      break;
    case 11022:
      tekst = QStringLiteral("ip unload");
      break;
    case 11023:
      tekst = QStringLiteral("ip addr added");
      break;
    case 11050:
      tekst = QStringLiteral("ip general failure");
      break;
    case 11255:
      tekst = QStringLiteral("ip pending");
      break;
    default:
      tekst = QStringLiteral("unknown  msg returned");
      break;
  }
  return QString::number(Status) + QStringLiteral("   [ ") + tekst + QStringLiteral(" ]");
}

int ipAdrese::HiByte(qint16 wParam) const {
  return (wParam / 256) & 0xFF;
}

int ipAdrese::LoByte(qint16 wParam) const {
  // The mask keeps the result in 0 to 255 for negative arguments too: -1 gives 255.
  return wParam & 0xFF;
}

// The result is the replying host's address packed by kaoBroj and written as a signed decimal
// number, not in dotted form. It is empty when no socket can be made, with the reason in m_greska.
QString ipAdrese::Pinguj(const QString& szAdresa) {
  if (!SocketsInitialize()) return {};
  const EchoOdgovor odgovor = PingAddress(szAdresa);
  SocketsCleanup();
  return QString::number(kaoBroj(odgovor.adresa));
}

// Returns the resolved address when the echo brought data back. An empty result covers a missing
// socket, an unresolved name and a missing reply alike.
QString ipAdrese::PingujImeServera(const QString& sIme) {
  if (!SocketsInitialize()) return {};
  const QString adresa = GetIPFromHostName(sIme);
  QString rezultat;
  if (!adresa.isEmpty()) {
    const EchoOdgovor odgovor = PingAddress(adresa);
    // The emptiness test must come first, because at(0) requires at least one byte.
    if (!odgovor.podaci.isEmpty() && odgovor.podaci.at(0) != '\0') rezultat = adresa;
  }
  SocketsCleanup();
  return rezultat;
}

// Packs the first part into the lowest byte, the same layout as kaoBroj. Zero stands both for text
// that is not four numbers and for the all-zero address; PingAddress takes either as no target.
qint32 ipAdrese::AddressStringToLong(const QString& Tmp) const {
  const QStringList delovi = Tmp.split(QLatin1Char('.'));
  if (delovi.size() != 4) return 0;
  quint32 vrednost = 0;
  for (int i = 0; i < 4; ++i) {
    bool broj = false;
    const qlonglong deo = delovi.at(i).trimmed().toLongLong(&broj);
    if (!broj) return 0;
    // The mask holds a part within its own byte, so it cannot spill into its neighbour. The shift
    // is done unsigned because the fourth part may reach the top bit.
    vrednost |= static_cast<quint32>(deo & 0xFF) << (8 * i);
  }
  return static_cast<qint32>(vrednost);
}

// Nothing is left to release, since SocketsInitialize closes its trial socket itself.
bool ipAdrese::SocketsCleanup() {
  return true;
}

// Makes a datagram socket and closes it at once, purely to learn whether the system grants one.
// Clearing m_greska first keeps an earlier call's message from being taken for this one's.
bool ipAdrese::SocketsInitialize() {
  m_greska.clear();
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    m_greska = QStringLiteral("This application requires a minimum of ") + QString::number(1) +
               QStringLiteral(" supported sockets.");
    return false;
  }
  ::close(fd);
  return true;
}

// Blocks during the lookup. The first IPv4 address is taken because the echo code uses IPv4
// sockets; a name with IPv6 addresses alone gives an empty result.
QString ipAdrese::GetIPFromHostName(const QString& sHostName) const {
  if (sHostName.trimmed().isEmpty()) return {};
  const QHostInfo info = QHostInfo::fromName(sHostName.trimmed());
  if (info.error() != QHostInfo::NoError) return {};
  for (const QHostAddress& adresa : info.addresses()) {
    if (adresa.protocol() == QAbstractSocket::IPv4Protocol) return adresa.toString();
  }
  return {};
}

// With several adapters the order in which Qt lists them decides which address is returned.
QString ipAdrese::LocalIPAddress() const {
  for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces()) {
    if (adapter.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
    for (const QNetworkAddressEntry& stavka : adapter.addressEntries()) {
      if (stavka.ip().protocol() == QAbstractSocket::IPv4Protocol) return stavka.ip().toString();
    }
  }
  return {};
}

QString ipAdrese::GetPublicIP(const QString& sFirma, const QString& sObj, const QString& sWs) {
  QString upit;
  // Without a company the page is requested with no query at all, and sObj and sWs have no effect.
  if (!sFirma.isEmpty()) {
    upit = QStringLiteral("?Firma=") + kodiraj(sFirma) + QStringLiteral("&Obj=") + kodiraj(sObj) +
           QStringLiteral("&Ws=") + kodiraj(sWs) + QStringLiteral("&Kontr=") +
           kodiraj(podesavanje(QStringLiteral("KontrIP"), kKontrIP));
  }
  return upitServisu(podesavanje(QStringLiteral("Adresa")), upit, QStringLiteral("IP="), kNemaStrane, kNemaIP);
}

QString ipAdrese::SlanjePaketa(const QString& sFirma, const QString& sObj, const QString& sWs, const QString& sPaket,
                               const QString& sDatum, const QString& sDatumDo, Money curIznos, qint32 lBrojBonova) {
  // The amount and the count go in without kodiraj because they are formatted as numbers here; the
  // caller's texts are encoded. The service answers with the same IP= marker as for GetPublicIP,
  // so success is reported as a returned value.
  const QString upit = QStringLiteral("?Firma=") + kodiraj(sFirma) + QStringLiteral("&Obj=") + kodiraj(sObj) +
                       QStringLiteral("&Ws=") + kodiraj(sWs) + QStringLiteral("&Kontr=") +
                       kodiraj(podesavanje(QStringLiteral("KontrPaket"), kKontrPaket)) + QStringLiteral("&Iznos=") +
                       iznos(curIznos) + QStringLiteral("&Paket=") + kodiraj(sPaket) + QStringLiteral("&Datum=") +
                       kodiraj(sDatum) + QStringLiteral("&DatumDo=") + kodiraj(sDatumDo) +
                       QStringLiteral("&BrojBonova=") + QString::number(lBrojBonova);
  return upitServisu(podesavanje(QStringLiteral("Adresa")), upit, QStringLiteral("IP="), kNemaStrane, kNemaIP);
}

QString ipAdrese::SlanjePazara(const QString& sFirma, const QString& sObj, const QString& sWs, Money curIznos,
                               qint32 lBrojBonova) {
  // Differs from SlanjePaketa in its own identifier setting and in sending no packet name or
  // dates.
  const QString upit = QStringLiteral("?Firma=") + kodiraj(sFirma) + QStringLiteral("&Obj=") + kodiraj(sObj) +
                       QStringLiteral("&Ws=") + kodiraj(sWs) + QStringLiteral("&Kontr=") +
                       kodiraj(podesavanje(QStringLiteral("KontrPazar"), kKontrPazar)) + QStringLiteral("&Iznos=") +
                       iznos(curIznos) + QStringLiteral("&BrojBonova=") + QString::number(lBrojBonova);
  return upitServisu(podesavanje(QStringLiteral("Adresa")), upit, QStringLiteral("IP="), kNemaStrane, kNemaIP);
}

QString ipAdrese::ProveraPublicSqlServera(const QString& sFirma, bool bUzmiBazu) {
  const QString upit = QStringLiteral("?Firma=") + kodiraj(sFirma) +
                       (bUzmiBazu ? QStringLiteral("&Obj=TEST2") : QStringLiteral("&Obj=TEST"));
  // The inner call supplies the default, so the general address serves when no separate SQL
  // address is set.
  const QString osnova = podesavanje(QStringLiteral("AdresaSql"), podesavanje(QStringLiteral("Adresa")));
  // Both failure texts are the same, so the result does not tell an unreachable page from an
  // answer without the marker.
  return upitServisu(osnova, upit, QStringLiteral("SQLSERVER="), kNemaSqlServera, kNemaSqlServera);
}

bool ipAdrese::DownloadFile(const QString& sUrl, const QString& sLocalFile) {
  // The body is held in memory and written after the transfer has succeeded, so a failed download
  // leaves an existing local file as it was.
  const std::optional<QByteArray> sadrzaj = preuzmi(QUrl(sUrl, QUrl::StrictMode), false);
  if (!sadrzaj || sLocalFile.isEmpty()) return false;
  // SnimiCeoFajl returns the reason of a failure; an empty text means the file was written.
  return SnimiCeoFajl(sLocalFile, *sadrzaj).isEmpty();
}

int ipAdrese::GetServers(const QString& /*sDomain*/) {
  ListaServera.clear();
  return 0;
}

// Reports whether the request succeeded; the body is dropped.
bool ipAdrese::RestApi(const QString& url) {
  const QString cilj = url.isEmpty() ? bezKosecrte(podesavanje(QStringLiteral("Oblak"))) +
                                           QStringLiteral("/api/Lookups/objekti?tip=magacin")
                                     : url;
  return preuzmi(QUrl(cilj, QUrl::StrictMode), true).has_value();
}

ipAdrese::EchoOdgovor ipAdrese::PingAddress(const QString& adresa) {
  EchoOdgovor odgovor;
  const QString cilj = adresa.trimmed();
  quint32 odrediste = 0;
  // A leading digit means a dotted address, parsed without a lookup; other text is resolved as a
  // host name.
  if (!cilj.isEmpty() && cilj.at(0).isDigit()) {
    odrediste = static_cast<quint32>(AddressStringToLong(cilj));
  } else {
    const QString razresena = GetIPFromHostName(cilj);
    if (!razresena.isEmpty()) odrediste = static_cast<quint32>(AddressStringToLong(razresena));
  }
  // No target: the system would send a request for 0.0.0.0 to this machine
  // itself, which is not what was asked.
  if (odrediste == 0) return odgovor;

  bool sirov = false;
  const int fd = otvoriIcmp(sirov);
  if (fd < 0) {
    odgovor.status = 11050;
    return odgovor;
  }
  // The kernel replaces the identifier of a ping socket with its own.
  const quint16 oznaka = static_cast<quint16>(::getpid() & 0xFFFF);
  const quint16 redniBroj = 1;
  // Eight header bytes and nine of data. Zero filling sets the ICMP code, the high byte of the
  // sequence number and the checksum field, which has to be zero for the sum below.
  std::array<unsigned char, 8 + 9> paket{};
  paket[0] = ICMP_ECHO;
  paket[4] = static_cast<unsigned char>(oznaka >> 8);
  paket[5] = static_cast<unsigned char>(oznaka & 0xFF);
  paket[7] = redniBroj;
  std::memcpy(paket.data() + 8, kPodaciEha.constData(), static_cast<size_t>(kPodaciEha.size()));
  // Computed once all other bytes are in place; a later change to the packet would make the sum
  // wrong.
  const quint16 zbir = kontrolniZbir(paket.data(), paket.size());
  paket[2] = static_cast<unsigned char>(zbir >> 8);
  paket[3] = static_cast<unsigned char>(zbir & 0xFF);

  sockaddr_in kome{};
  kome.sin_family = AF_INET;
  // The first address part is in the lowest byte, which a little-endian machine stores first, so a
  // plain copy gives network order.
  std::memcpy(&kome.sin_addr.s_addr, &odrediste, 4);
  QElapsedTimer sat;
  sat.start();
  if (::sendto(fd, paket.data(), paket.size(), 0, reinterpret_cast<const sockaddr*>(&kome), sizeof kome) < 0) {
    // errno is read before close, which may overwrite it.
    odgovor.status = errno == ENETUNREACH ? 11002 : errno == EHOSTUNREACH ? 11003 : 11050;
    ::close(fd);
    return odgovor;
  }
  std::array<unsigned char, 1500> prijem{};
  for (;;) {
    // The remaining time is worked out anew on each turn, so unrelated packets cannot prolong the
    // wait: after one at 120 ms, poll gets 380 ms.
    const qint64 preostalo = kRokEhaMs - sat.elapsed();
    if (preostalo <= 0) break;
    pollfd ceka{fd, POLLIN, 0};
    if (::poll(&ceka, 1, static_cast<int>(preostalo)) <= 0) break;
    sockaddr_in od{};
    socklen_t duzinaOd = sizeof od;
    const ssize_t procitano =
        ::recvfrom(fd, prijem.data(), prijem.size(), 0, reinterpret_cast<sockaddr*>(&od), &duzinaOd);
    if (procitano <= 0) continue;
    const unsigned char* icmp = prijem.data();
    size_t duzina = static_cast<size_t>(procitano);
    if (sirov) {
      // A raw socket sees every ICMP message with its IP header, our own
      // request on the loopback among them.
      const size_t zaglavlje = static_cast<size_t>(prijem[0] & 0x0F) * 4;
      // The low four bits of the first byte give the IP header's length in 32-bit words: 0x45
      // means 5 * 4 = 20 bytes. A packet with no room left for the 8-byte ICMP header is skipped
      // before its fields are read.
      if (duzina < zaglavlje + 8) continue;
      icmp += zaglavlje;
      duzina -= zaglavlje;
      // Compared for raw sockets alone: on a ping socket the identifier is the kernel's, so this
      // test would reject the real reply.
      if ((icmp[4] << 8 | icmp[5]) != oznaka) continue;
    }
    // The length test stands first so that the type and sequence number are read from received
    // bytes. Requiring the reply type also drops our own request seen on the loopback.
    if (duzina < 8 || icmp[0] != ICMP_ECHOREPLY || (icmp[6] << 8 | icmp[7]) != redniBroj) continue;
    odgovor.adresa = od.sin_addr.s_addr;
    odgovor.status = 0;
    odgovor.vremeMs = static_cast<quint32>(sat.elapsed());
    // Copies the echoed bytes out of the local buffer. A reply without data leaves this empty,
    // which PingujImeServera counts as no answer.
    odgovor.podaci = QByteArray(reinterpret_cast<const char*>(icmp + 8), static_cast<qsizetype>(duzina - 8));
    break;
  }
  ::close(fd);
  return odgovor;
}

// Turns Qt's asynchronous GET into a blocking call. Nothing is returned for a refused URL, a
// network or HTTP error, or an expired limit; an empty body from a successful request is still a
// value.
std::optional<QByteArray> ipAdrese::preuzmi(const QUrl& url, bool saTipomSadrzaja) {
  if (!jeWebAdresa(url)) return std::nullopt;
  QNetworkAccessManager mreza;
  QNetworkRequest zahtev(url);
  zahtev.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (saTipomSadrzaja) {
    zahtev.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  }
  QNetworkReply* odgovor = mreza.get(zahtev);
  QEventLoop petlja;
  QTimer rok;
  rok.setSingleShot(true);
  QObject::connect(odgovor, &QNetworkReply::finished, &petlja, &QEventLoop::quit);
  // Aborting makes the reply emit finished with an error, so a timeout leaves the loop by the same
  // path as a normal end. The limit covers the whole transfer, not just idle time.
  QObject::connect(&rok, &QTimer::timeout, odgovor, &QNetworkReply::abort);
  rok.start(m_cekanjeMs);
  // A reply that had already finished would not quit a loop started afterwards, hence the test.
  // User input is held back so that no new action starts in the middle of this call; timers and
  // network events still run.
  if (!odgovor->isFinished()) petlja.exec(QEventLoop::ExcludeUserInputEvents);
  std::optional<QByteArray> sadrzaj;
  if (odgovor->error() == QNetworkReply::NoError) sadrzaj = odgovor->readAll();
  // Deleted while its manager still exists; the bytes already read are held by `sadrzaj`.
  delete odgovor;
  return sadrzaj;
}

QString ipAdrese::upitServisu(const QString& osnova, const QString& upit, const QString& oznaka,
                              const QString& greskaPreuzimanja, const QString& greskaOdgovora) {
  // The query is already percent-encoded, so the address is parsed as encoded text and "%26" stays
  // as it is. Strict mode makes a malformed base address an invalid URL, which preuzmi refuses,
  // giving the fetch error text.
  const QUrl url = QUrl::fromEncoded((bezKosecrte(osnova) + kStrana + upit).toUtf8(), QUrl::StrictMode);
  const std::optional<QByteArray> sadrzaj = preuzmi(url, false);
  if (!sadrzaj) return greskaPreuzimanja;
  // The answer goes through a file of its own, so that two requests at the
  // same time cannot read each other's answer; it is removed on return.
  QTemporaryFile fajl;
  if (!fajl.open() || fajl.write(*sadrzaj) != sadrzaj->size() || !fajl.seek(0)) return greskaPreuzimanja;
  const QString tekst = QString::fromUtf8(fajl.readAll());
  // A page that arrived but lacks the marker or its quoted value gives the second error text.
  return vrednostOdgovora(tekst, oznaka).value_or(greskaOdgovora);
}

}  // namespace orsek
