/*
 * Settles the TLS mode for a server connection from its own string first, then from the two
 * connection strings in the workstation's local settings. A mode outside the known list is carried
 * through unchanged until TlsVezeServera turns it into a reason for refusal.
 */
#include "foundation/TlsVeze.h"

#include "foundation/ConnectionString.h"
#include "foundation/Settings.h"

#include <iterator>

namespace orsek {
namespace {

// The place of a mode among the client's, weakest first; -1 for a misspelt one.
int jacina(const QString& nacin) {
  // The index is the strength, so the order of kNaciniTls decides every comparison here; the match
  // is case-sensitive.
  for (int i = 0; i < static_cast<int>(std::size(kNaciniTls)); ++i)
    if (nacin == QLatin1String(kNaciniTls[i])) return i;
  return -1;
}

}  // namespace

QString NacinTlsRadneStanice() {
  const QString firme =
      ConnectionString(LokalIni(QStringLiteral("GET"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek")))
          .sslMode();
  const QString sistema =
      ConnectionString(LokalIni(QStringLiteral("GET"), QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza")))
          .sslMode();
  // An empty mode also has place -1, so this line returns firme when sistema is empty, and a
  // misspelt sistema before firme is judged.
  if (firme.isEmpty() || jacina(sistema) < 0) return sistema.isEmpty() ? firme : sistema;
  if (jacina(firme) < 0) return firme;
  // Both are known here: "prefer" (2) against "require" (3) gives "require".
  return jacina(sistema) > jacina(firme) ? sistema : firme;
}

TlsVeze TlsVezeServera(const ConnectionString& konekcija) {
  TlsVeze tls;
  tls.nacin = konekcija.sslMode();
  if (tls.nacin.isEmpty()) tls.nacin = NacinTlsRadneStanice();
  // Empty is tested apart because jacina gives -1 for it too, though it means the client's default
  // and no error.
  if (!tls.nacin.isEmpty() && jacina(tls.nacin) < 0)
    tls.greska = QStringLiteral(
                     "Neispravan SSL Mode \"%1\" u vezi sa serverom: podešavanje SSL Mode u vrklokal.ini ove radne "
                     "stanice dozvoljava samo disable, allow, prefer, require, verify-ca i verify-full.")
                     .arg(tls.nacin);
  return tls;
}

}  // namespace orsek
