#include "foundation/PorukaNeuspeha.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/NeuspehVeze.h"
#include "foundation/StrazaUpisa.h"

#include <QStringList>

namespace orsek {

QString PorukaSpoljnogNeuspeha(const Connection& k) {
  const QString tekst = k.lastErrorText();
  // A failure recorded again after its transaction was rolled back keeps
  // only its text; the plain words are recognised by it as well.
  for (const char* prekid : {kVezaPrekinuta, kLozinkaNeVazi, kServerBezTls, kNemaSertifikata, kPogresanSertifikat,
                             kDiskPun, kBazaSamoZaCitanje})
    if (tekst == QString::fromUtf8(prekid)) return tekst;
  if (k.lastErrorIsConnectionLost()) return QString::fromUtf8(kVezaPrekinuta);
  if (k.lastErrorIsChangedElsewhere() || k.lastErrorIsDamagedFile()) return tekst;
  // A write whose wait for the check of the file the user stopped.
  if (tekst == PorukaPrekinutogUpisa()) return tekst;
  if (tekst == QString::fromUtf8(kIzmenjenoDrugde)) return tekst;
  if (k.lastErrorIsLockConflict() || tekst == QString::fromUtf8(kPodaciZauzeti))
    return QString::fromUtf8(kPodaciZauzeti);
  if (k.lastErrorIsDuplicateKey()) return QString::fromUtf8(kIstoUpisanoDrugde);
  // A server that could not be reached when the connection was opened.
  if (k.kind() == DbKind::Server) return PorukaNeuspehaVeze(tekst + u' ' + TekstDrajvera(k));
  return {};
}

QString PorukaGreskeKomande(const Connection& k) {
  const QString spoljni = PorukaSpoljnogNeuspeha(k);
  if (spoljni.isEmpty()) return QStringLiteral("Greska br. %1\n%2").arg(k.lastErrorNumber()).arg(k.lastErrorText());
  // A write the user stopped is no failure: it goes to no log.
  if (spoljni != PorukaPrekinutogUpisa()) UpisGreskeULog(spoljni + QStringLiteral(" (") + TekstDrajvera(k) + u')');
  return spoljni;
}

QString PorukaGreskePristupa(const Connection& k, const QString& uvod) {
  if (PorukaSpoljnogNeuspeha(k).isEmpty())
    return uvod + QString::number(k.lastErrorNumber()) + u' ' + k.lastErrorText();
  return PorukaGreskeKomande(k);
}

QString TekstDrajvera(const Connection& k) {
  QStringList delovi;
  for (const ProviderError& e : k.errors())
    delovi << (e.sqlState.isEmpty() ? e.description : e.sqlState + u' ' + e.description);
  return delovi.join(QStringLiteral("; "));
}

}  // namespace orsek
