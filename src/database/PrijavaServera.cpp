/*
 * Tests a login to a PostgreSQL server and puts a failure into words for the user. ProbajPrijavu
 * builds its string with KonekcijaPrijave, opens a trial connection and remembers the password
 * only after that succeeded. On a failure it hands back the error text, the kind of text
 * OpisNeuspehaPrijave sorts into a reason. The password is given to the connection separately and
 * never becomes part of the string.
 */
#include "database/PrijavaServera.h"

#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/LozinkeServera.h"
#include "foundation/Settings.h"
#include "foundation/TlsVeze.h"

namespace orsek {

QString KonekcijaPrijave(const PodaciPrijave& p) {
  ConnectionString cs;
  cs.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
  cs.setValue(QStringLiteral("Data Source"), p.server.trimmed());
  cs.setValue(QStringLiteral("Initial Catalog"), p.baza.trimmed());
  // A system login leaves the name out even when `korisnik` is filled in. Unlike the server and
  // database names, the user name is not trimmed.
  if (!p.korisnikSistema && !p.korisnik.isEmpty()) cs.setValue(QStringLiteral("User ID"), p.korisnik);
  // The login's test goes as the workstation's other connections do, and so
  // does the prefix the settings keep from it.
  const QString ssl = NacinTlsRadneStanice();
  if (!ssl.isEmpty()) cs.setValue(QStringLiteral("SSL Mode"), ssl);
  return cs.toString();
}

QStringList SacuvaniServeri() {
  QStringList serveri;
  // Reads the four slots 0 to 3 and skips empty ones, so a position in the list is not a slot
  // number: with slots 0 and 2 filled, slot 2 lands at index 1.
  for (int i = 0; i <= 3; ++i) {
    const QString ime = LokalIni(QStringLiteral("GET"), QStringLiteral("Serveri"), QString::number(i)).trimmed();
    if (!ime.isEmpty()) serveri << ime;
  }
  return serveri;
}

QString OpisNeuspehaPrijave(const QString& server, const QString& baza, const QString& korisnik,
                            const QString& tekstGreske) {
  QString razlog;
  const NeuspehPrijave vrsta = VrstaNeuspehaPrijave(tekstGreske);
  switch (vrsta) {
    case NeuspehPrijave::PogresnaLozinka:
      razlog =
          QStringLiteral("Lozinka korisnika %1 nije ispravna (ili server ne poznaje tog korisnika).").arg(korisnik);
      break;
    case NeuspehPrijave::NemaLozinke:
      razlog = QStringLiteral("Server traži lozinku korisnika %1, a ona nije upisana ni zapamćena u ~/.pgpass.")
                   .arg(korisnik);
      break;
    case NeuspehPrijave::ServerNedostupan:
      razlog = QStringLiteral(
          "Server se ne javlja: nije pokrenut, ime ili port servera nisu ispravni ili mreža "
          "ne radi.");
      break;
    case NeuspehPrijave::NemaBaze:
      razlog = QStringLiteral("Na serveru ne postoji baza pod tim imenom.");
      break;
    case NeuspehPrijave::NemaKorisnika:
      razlog = QStringLiteral("Na serveru ne postoji korisnik %1.").arg(korisnik);
      break;
    case NeuspehPrijave::ServerOdbija:
    case NeuspehPrijave::ServerSamoTls:
      // The server's list of who may come in names the databases too: a
      // misspelt name is refused there before anything looks it up.
      razlog = QStringLiteral(
                   "Server ne prima prijavu korisnika %1 na bazu %2 sa ovog računara. Proverite da li je "
                   "ime baze napisano tačno kao na serveru; ako jeste, administrator servera treba da "
                   "dozvoli pristup ovom računaru (pg_hba.conf).")
                   .arg(korisnik, baza);
      // The same refusal comes from a server that lists encrypted
      // connections only: the words cannot tell the two apart.
      if (vrsta == NeuspehPrijave::ServerSamoTls)
        razlog += QStringLiteral(
            "\nOva radna stanica se javila bez šifrovanja: ako server prima samo šifrovane veze (TLS), u "
            "vrklokal.ini ove radne stanice upišite SSL Mode=verify-full (ili require) u obe veze sa serverom.");
      break;
    case NeuspehPrijave::NeispravanSslMode:
      // The setting's name and the allowed values are in the program's own words.
      razlog = tekstGreske.trimmed();
      break;
    case NeuspehPrijave::ServerBezTls:
      razlog = QStringLiteral(
          "Server ne nudi šifrovanu vezu (TLS), a podešavanje SSL Mode ove radne stanice je traži, pa lozinka "
          "nije poslata. Na toj adresi se možda javlja neki drugi server: proverite ime servera, ili uključite "
          "TLS na serveru.");
      break;
    case NeuspehPrijave::NemaSertifikata:
    case NeuspehPrijave::PogresanSertifikat:
      // The same words as on every other connection the program makes.
      razlog = PorukaNeuspehaVeze(tekstGreske);
      break;
    case NeuspehPrijave::Ostalo:
      razlog = QStringLiteral("Server je odbio prijavu; razlog je upisan u dnevnik grešaka.");
      break;
  }
  // The reason is appended after arg has run, so a "%1" inside an error text is not taken for a
  // placeholder.
  return QStringLiteral("Baza %1 na serveru %2 nije otvorena.\n").arg(baza, server) + razlog;
}

bool IstaBazaServera(const QString& konekcija1, const QString& konekcija2) {
  const ConnectionString a(konekcija1);
  const ConnectionString b(konekcija2);
  const auto port = [](const ConnectionString& cs) { return cs.port() > 0 ? cs.port() : 5432; };
  const auto host = [](const ConnectionString& cs) {
    return cs.host().isEmpty() ? QStringLiteral("localhost") : cs.host().toLower();
  };
  // Catalogue and user are compared with case, the host without. Other settings, such as SSL Mode,
  // do not matter here.
  return host(a) == host(b) && port(a) == port(b) && a.catalog() == b.catalog() && a.user() == b.user();
}

bool ProbajPrijavu(const PodaciPrijave& p, int* broj, QString* greska) {
  const QString konekcija = KonekcijaPrijave(p);
  Connection proba(konekcija);
  proba.setConnectTimeout(60);
  // A system login drops a password left in the form, so it is neither sent nor remembered.
  const QString lozinka = p.korisnikSistema ? QString() : p.lozinka;
  if (!lozinka.isEmpty()) proba.setPassword(lozinka);
  if (!proba.open()) {
    if (broj != nullptr) *broj = proba.lastErrorNumber();
    if (greska != nullptr) *greska = proba.lastErrorText();
    return false;
  }
  proba.close();
  if (!lozinka.isEmpty()) {
    // Host, port and user are taken from the parsed string, not from the form, so the password is
    // filed under the values the connection itself used.
    const ConnectionString cs(konekcija);
    ZapamtiLozinku(cs.host(), cs.port(), cs.user(), lozinka);
    QString razlog;
    // ZapamtiLozinku has run whatever `zapamti` says; the flag governs only the write to the
    // pgpass file. A failed write does not undo the login: the result is still true and `greska`
    // holds the reason, so a caller should look at it after a success too.
    if (p.zapamti && !UpisiUPgpass(cs.host(), cs.port(), cs.user(), lozinka, &razlog)) {
      if (greska != nullptr) *greska = razlog;
    }
  }
  return true;
}

}  // namespace orsek
