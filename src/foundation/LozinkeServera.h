#pragma once

#include <QString>

// Server passwords: typed at a server login and kept in this program's memory
// for the session, or, when the user asks for it, in his own ~/.pgpass (the
// file the PostgreSQL client reads by itself). Never in a settings file, a
// log or an error report.

namespace orsek {

/// Keeps a password for the session, for connections to that server (host
/// and port, 0 for the default) as that user. An empty password forgets it.
void ZapamtiLozinku(const QString& host, int port, const QString& korisnik, const QString& lozinka);

/// The password kept for the server and user; empty when none is kept.
QString ZapamcenaLozinka(const QString& host, int port, const QString& korisnik);

/// Forgets every password kept in memory.
void ZaboraviLozinke();

/// The password file of the PostgreSQL client: PGPASSFILE when set, else
/// ~/.pgpass.
QString PutanjaPgpass();

/// Writes the password for the server and user (any database) into the
/// user's password file, replacing an entry of the same server and user and
/// keeping every other line; the file is written whole and is its owner's
/// only. False, with the reason in `greska`, when it cannot be written.
bool UpisiUPgpass(const QString& host, int port, const QString& korisnik, const QString& lozinka,
                  QString* greska = nullptr);

}  // namespace orsek
