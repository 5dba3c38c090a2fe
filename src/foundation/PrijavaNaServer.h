#pragma once

#include <QString>

namespace orsek {

/// What the server login window hands back (the database upkeep fills it in).
struct PrijavaNaServer {
  bool ok = false;  ///< a test connection was opened
  QString server;
  QString baza;
  QString korisnik;
  QString konekcija;  ///< the connection string of that connection, without a password
};

}  // namespace orsek
