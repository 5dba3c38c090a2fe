#include "foundation/NeuspehVeze.h"

#include "foundation/Connection.h"
#include "foundation/PorukaNeuspeha.h"

namespace orsek {

NeuspehPrijave VrstaNeuspehaPrijave(const QString& tekstGreske) {
  // libpq's and the server's own words; they come in English, for neither has
  // a Montenegrin translation.
  struct Znak {
    const char* tekst;
    NeuspehPrijave vrsta;
  };
  static const Znak znaci[] = {
      // This program's own words of a misspelt mode, before any of the client's.
      {"neispravan ssl mode", NeuspehPrijave::NeispravanSslMode},
      {"server does not support ssl", NeuspehPrijave::ServerBezTls},
      {"root certificate file", NeuspehPrijave::NemaSertifikata},
      {"certificate verify failed", NeuspehPrijave::PogresanSertifikat},
      {"does not match host name", NeuspehPrijave::PogresanSertifikat},
      {"is not valid for host name", NeuspehPrijave::PogresanSertifikat},
      {"password authentication failed", NeuspehPrijave::PogresnaLozinka},
      {"no password supplied", NeuspehPrijave::NemaLozinke},
      {"no pg_hba.conf entry", NeuspehPrijave::ServerOdbija},
      {"pg_hba.conf rejects", NeuspehPrijave::ServerOdbija},
      {"does not exist", NeuspehPrijave::Ostalo},  // told apart below: a database or a role
      {"connection refused", NeuspehPrijave::ServerNedostupan},
      {"could not translate host name", NeuspehPrijave::ServerNedostupan},
      {"timeout expired", NeuspehPrijave::ServerNedostupan},
      {"no route to host", NeuspehPrijave::ServerNedostupan},
      {"network is unreachable", NeuspehPrijave::ServerNedostupan},
      {"no such file or directory", NeuspehPrijave::ServerNedostupan},
      {"the database system is", NeuspehPrijave::ServerNedostupan},
      // The company's database closed to connections while the server is kept up.
      {"is not currently accepting connections", NeuspehPrijave::ServerNedostupan},
      {"could not connect to server", NeuspehPrijave::ServerNedostupan},
  };
  const QString tekst = tekstGreske.toLower();
  for (const Znak& z : znaci) {
    if (!tekst.contains(QLatin1String(z.tekst))) continue;
    // A server that lets in encrypted connections only, refusing this
    // workstation's plain one (a refused TLS attempt, when the client tried
    // one first, names its encryption too).
    if (z.vrsta == NeuspehPrijave::ServerOdbija && tekst.contains(QLatin1String("no encryption")) &&
        !tekst.contains(QLatin1String("ssl encryption")))
      return NeuspehPrijave::ServerSamoTls;
    if (z.vrsta != NeuspehPrijave::Ostalo) return z.vrsta;
    if (tekst.contains(QLatin1String("database \""))) return NeuspehPrijave::NemaBaze;
    if (tekst.contains(QLatin1String("role \""))) return NeuspehPrijave::NemaKorisnika;
  }
  return NeuspehPrijave::Ostalo;
}

QString PorukaNeuspehaVeze(const QString& tekstGreske) {
  switch (VrstaNeuspehaPrijave(tekstGreske)) {
    case NeuspehPrijave::ServerNedostupan:
      return QString::fromUtf8(kVezaPrekinuta);
    case NeuspehPrijave::PogresnaLozinka:
    case NeuspehPrijave::NemaLozinke:
      return QString::fromUtf8(kLozinkaNeVazi);
    case NeuspehPrijave::ServerBezTls:
      return QString::fromUtf8(kServerBezTls);
    case NeuspehPrijave::NemaSertifikata:
      return QString::fromUtf8(kNemaSertifikata);
    case NeuspehPrijave::PogresanSertifikat:
      return QString::fromUtf8(kPogresanSertifikat);
    default:
      return {};
  }
}

}  // namespace orsek
