#pragma once

// Why a connection to the database server did not open or was not opened
// again, read from the client library's and the server's own words, which
// come in English: the one reading of those words for the login, for a
// session opened again and for the server's backup tool.

#include <QString>

namespace orsek {

/// Why a connection to a server did not open.
enum class NeuspehPrijave {
  PogresnaLozinka,     ///< the server refused the password (or knows no such role)
  NemaLozinke,         ///< the server asks for a password and none was typed or kept
  ServerNedostupan,    ///< nothing answers at that name and port
  NemaBaze,            ///< the server has no database of that name
  NemaKorisnika,       ///< the server has no role of that name
  ServerOdbija,        ///< the server lets no such login in from this computer
  ServerSamoTls,       ///< the server lets in encrypted connections only, and this one was not
  NeispravanSslMode,   ///< the settings' `SSL Mode` is none of the client's modes
  ServerBezTls,        ///< the mode asks for TLS and the server offers none
  NemaSertifikata,     ///< the mode checks the server's certificate and ~/.postgresql/root.crt is missing
  PogresanSertifikat,  ///< the server's certificate does not match ~/.postgresql/root.crt or its name
  Ostalo,
};

/// The kind of failure that the driver's text of a failed open tells.
NeuspehPrijave VrstaNeuspehaPrijave(const QString& tekstGreske);

/// What the user reads when the server cannot be reached while the program
/// works (a session opened again, the users' database, the server's backup
/// tool): the server does not answer (kVezaPrekinuta), no longer takes the
/// password (kLozinkaNeVazi), offers no encrypted connection where this
/// workstation asks for one (kServerBezTls), or its certificate cannot be
/// checked (kNemaSertifikata) or is not the one this workstation trusts
/// (kPogresanSertifikat). Empty for any other failure, which the caller
/// tells in its own way.
QString PorukaNeuspehaVeze(const QString& tekstGreske);

/// What the user reads when the workstation asks for an encrypted connection
/// and the server offers none.
inline constexpr const char* kServerBezTls =
    "Server ne nudi šifrovanu vezu (TLS), a ova radna stanica se povezuje samo šifrovano, pa lozinka nije "
    "poslata i ovo nije urađeno. Na toj adresi se možda javlja neki drugi server: javite administratoru servera "
    "da proveri server i uključi na njemu šifrovane veze.";

/// What the user reads when the workstation checks the server's certificate
/// and has none to check it against. The program does not connect by itself
/// until the file is there.
inline constexpr const char* kNemaSertifikata =
    "Podešavanje SSL Mode traži proveru sertifikata servera, a na ovom računaru nema fajla "
    "~/.postgresql/root.crt sa sertifikatom servera: veza nije uspostavljena, lozinka nije poslata i ovo nije "
    "urađeno. Neka administrator servera postavi taj fajl na ovaj računar.";

/// What the user reads when the server's certificate is not signed by the
/// authority this workstation trusts, or does not bear the server's name: a
/// server that answers in its place may be listening. Nothing was sent, and
/// the program does not try again by itself.
inline constexpr const char* kPogresanSertifikat =
    "Sertifikat servera ne odgovara sertifikatu u ~/.postgresql/root.crt (ili ne glasi na ime servera): veza "
    "nije uspostavljena, lozinka nije poslata i ovo nije urađeno. Proverite ime servera i sertifikat u "
    "~/.postgresql/root.crt, ili javite administratoru servera.";

}  // namespace orsek
