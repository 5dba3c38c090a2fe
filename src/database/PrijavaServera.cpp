#include "database/PrijavaServera.h"

#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/LozinkeServera.h"
#include "foundation/Settings.h"

namespace orsek {

QString KonekcijaPrijave(const PodaciPrijave& p) {
  ConnectionString cs;
  cs.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
  cs.setValue(QStringLiteral("Data Source"), p.server.trimmed());
  cs.setValue(QStringLiteral("Initial Catalog"), p.baza.trimmed());
  if (!p.korisnikSistema && !p.korisnik.isEmpty()) cs.setValue(QStringLiteral("User ID"), p.korisnik);
  return cs.toString();
}

QStringList SacuvaniServeri() {
  QStringList serveri;
  for (int i = 0; i <= 3; ++i) {
    const QString ime = LokalIni(QStringLiteral("GET"), QStringLiteral("Serveri"), QString::number(i)).trimmed();
    if (!ime.isEmpty()) serveri << ime;
  }
  return serveri;
}

bool ProbajPrijavu(const PodaciPrijave& p, int* broj, QString* greska) {
  const QString konekcija = KonekcijaPrijave(p);
  Connection proba(konekcija);
  proba.setConnectTimeout(60);
  const QString lozinka = p.korisnikSistema ? QString() : p.lozinka;
  if (!lozinka.isEmpty()) proba.setPassword(lozinka);
  if (!proba.open()) {
    if (broj != nullptr) *broj = proba.lastErrorNumber();
    if (greska != nullptr) *greska = proba.lastErrorText();
    return false;
  }
  proba.close();
  if (!lozinka.isEmpty()) {
    const ConnectionString cs(konekcija);
    ZapamtiLozinku(cs.host(), cs.port(), cs.user(), lozinka);
    QString razlog;
    if (p.zapamti && !UpisiUPgpass(cs.host(), cs.port(), cs.user(), lozinka, &razlog)) {
      if (greska != nullptr) *greska = razlog;
    }
  }
  return true;
}

}  // namespace orsek
