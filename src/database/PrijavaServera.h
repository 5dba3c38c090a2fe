#pragma once

#include "foundation/NeuspehVeze.h"

#include <QString>
#include <QStringList>

// The login to a PostgreSQL server database: server, way of logging in,
// database, proved by a test connection. Each value goes to the driver on
// its own; the password is never part of a connection string, a settings
// file, a log or an error report.

namespace orsek {

/// What the login window was given.
struct PodaciPrijave {
  QString server;               ///< host, host:port or host,port
  QString baza;                 ///< the database on the server
  bool korisnikSistema = true;  ///< log in as the operating-system user (the password from ~/.pgpass)
  QString korisnik;
  QString lozinka;
  bool zapamti = false;  ///< keep the password in the user's ~/.pgpass
};

/// The connection string of the attempt, without a password.
QString KonekcijaPrijave(const PodaciPrijave& p);

/// The server names offered by the login: values "0" to "3" of the
/// per-workstation section "Serveri", those that are set, in that order.
QStringList SacuvaniServeri();

/// What the user reads when a server database did not open: which database
/// on which server, and why in words (the driver's text goes to the error
/// log, not to the user).
QString OpisNeuspehaPrijave(const QString& server, const QString& baza, const QString& korisnik,
                            const QString& tekstGreske);

/// Whether two connection strings name the same database on the same server
/// as the same user.
bool IstaBazaServera(const QString& konekcija1, const QString& konekcija2);

/// Opens a test connection with the values. On success the password is kept
/// in memory for this session's connections, and written to ~/.pgpass when
/// asked. False, with the error number and text, when it does not open.
bool ProbajPrijavu(const PodaciPrijave& p, int* broj = nullptr, QString* greska = nullptr);

}  // namespace orsek
