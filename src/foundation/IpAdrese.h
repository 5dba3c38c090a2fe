#pragma once

// Network utilities: an ICMP echo (ping), IPv4 conversions, name resolution,
// the local address, HTTP downloads and the requests to the maker's web
// service. A self-contained component: nothing in the program creates it.

#include "foundation/Money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orsek {

/// Network helper. Every member blocks its caller until the network answers;
/// web requests wait at most the time given to the constructor, the echo
/// request 500 ms. The addresses of the web service and the cloud service
/// come from the shared settings, section "WebServis": keys "Adresa" (the web
/// service, e.g. "http://host"), "AdresaSql" (its second host name, for the
/// database-server lookup; "Adresa" when empty) and "Oblak" (the cloud
/// service); keys "KontrIP", "KontrPaket" and "KontrPazar" replace the
/// identifiers that the requests carry.
class ipAdrese {
 public:
  /// `cekanjeMs` bounds each web request (download, service request, GET).
  static constexpr int kCekanjeMs = 30000;
  explicit ipAdrese(int cekanjeMs = kCekanjeMs);

  /// Server names read by the last GetServers, in the order they came.
  QStringList ListaServera;

  /// The status as decimal text, three blanks, "[ ", its readable text and
  /// " ]" ("500   [ ping timeout ]"); unknown codes read "unknown  msg returned".
  QString GetStatusCode(qint32 Status) const;
  /// The high byte of a 16-bit value: (wParam / 256, truncating) and 255.
  int HiByte(qint16 wParam) const;
  /// The low byte of a 16-bit value.
  int LoByte(qint16 wParam) const;

  /// Sends one echo request (500 ms) and returns the replying address as
  /// decimal text, in the form AddressStringToLong gives ("0" when nobody
  /// answered or the target is no address). A target that does not start with
  /// a digit is resolved as a host name. Empty text when no socket can be made.
  QString Pinguj(const QString& szAdresa);
  /// The host's address text when the host answered the echo request with
  /// its data, else the empty text.
  QString PingujImeServera(const QString& sIme);

  /// A dotted IPv4 text as a 32-bit value in network byte order, the first
  /// part in the lowest byte (10.0.0.1 gives 0x0100000A). Each part counts
  /// only with its lowest byte (256 reads as 0). 0 when the text is not four
  /// dot-separated whole numbers.
  qint32 AddressStringToLong(const QString& Tmp) const;

  /// Sockets need no release on this system: always true.
  bool SocketsCleanup();
  /// True when a socket can be made; otherwise false, with the user's
  /// sentence that at least one supported socket is needed in greska().
  bool SocketsInitialize();
  /// Why the last SocketsInitialize failed, for the window to tell; empty
  /// when it did not.
  const QString& greska() const { return m_greska; }

  /// The first IPv4 address of the host as dotted text, or the empty text.
  QString GetIPFromHostName(const QString& sHostName) const;
  /// The first IPv4 address of a network adapter other than the loopback, in
  /// the system's adapter order, or the empty text.
  QString LocalIPAddress() const;

  /// The workstation's public address as the web service reports it, or
  /// "0.0.0.0 (nije moguće otvoriti stranu za dodelu adresa)" when the service
  /// cannot be reached and "0.0.0.0 (ne mogu da vratim IP)" when its answer
  /// holds no address. With an empty `sFirma` the page is asked without a query.
  QString GetPublicIP(const QString& sFirma, const QString& sObj, const QString& sWs);
  /// Reports a package sale to the web service; its answer value or the
  /// failure texts of GetPublicIP.
  QString SlanjePaketa(const QString& sFirma, const QString& sObj, const QString& sWs, const QString& sPaket,
                       const QString& sDatum, const QString& sDatumDo, Money curIznos, qint32 lBrojBonova);
  /// Reports takings to the web service; its answer value or the failure
  /// texts of GetPublicIP.
  QString SlanjePazara(const QString& sFirma, const QString& sObj, const QString& sWs, Money curIznos,
                       qint32 lBrojBonova);
  /// The company's public database server as the web service reports it, or
  /// "GRESKA(nije moguće ostvariti konekciju sa SQL serverom)".
  QString ProveraPublicSqlServera(const QString& sFirma, bool bUzmiBazu);

  /// Downloads an http or https address into the file (written whole or not
  /// at all). True when the resource was saved; false for any other kind of
  /// address, a network or HTTP failure, a timeout or a file that cannot be
  /// written.
  bool DownloadFile(const QString& sUrl, const QString& sLocalFile);

  /// Clears ListaServera and fills it with the servers of the network domain.
  /// This system offers no browse list of the workstation's domain, so the
  /// list stays empty and the result is 0. `sDomain` is not used.
  int GetServers(const QString& sDomain);

  /// A GET of `url` (by default the cloud service's lookup
  /// "/api/Lookups/objekti?tip=magacin") with the header Content-Type
  /// "application/x-www-form-urlencoded"; the answer is dropped. False when
  /// the request failed (no connection, server error, timeout, not http/https).
  bool RestApi(const QString& url);

 private:
  /// What came back from one echo request.
  struct EchoOdgovor {
    quint32 adresa = 0;  ///< replying address, network byte order
    qint32 status = 11010;
    quint32 vremeMs = 0;
    QByteArray podaci;
  };

  EchoOdgovor PingAddress(const QString& adresa);

  std::optional<QByteArray> preuzmi(const QUrl& url, bool saTipomSadrzaja);
  QString upitServisu(const QString& osnova, const QString& upit, const QString& oznaka,
                      const QString& greskaPreuzimanja, const QString& greskaOdgovora);

  int m_cekanjeMs;
  QString m_greska;
};

}  // namespace orsek
