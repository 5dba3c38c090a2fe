#pragma once

#include <QString>

// The encryption of every connection to a server (the company's, the users',
// the server login's test, pg_dump's): one reader decides it, so that no path
// falls back to the client's default, which sends a password in the clear to
// whatever answers without TLS.

namespace orsek {

class ConnectionString;

/// The modes of the client library, weakest first.
inline constexpr const char* kNaciniTls[] = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

/// How a connection to a server is encrypted: the client library's mode, empty
/// for its default; or, when the mode named is none of the six, why the
/// connection is not to be made at all.
struct TlsVeze {
  QString nacin;
  QString greska;
};

/// The mode the workstation's settings name for its server connections: the
/// `SSL Mode` of the company's connection prefix and of the users' database,
/// the stronger where both name one, a misspelt one as written (so that it
/// is refused, never taken for the default). Empty when neither names one.
QString NacinTlsRadneStanice();

/// The encryption of a connection to a server: the mode its own string names,
/// else the workstation's. A misspelt mode gives the reason in words naming
/// the setting `SSL Mode` and its allowed values.
TlsVeze TlsVezeServera(const ConnectionString& konekcija);

}  // namespace orsek
