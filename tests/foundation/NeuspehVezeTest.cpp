#include "foundation/Connection.h"
#include "foundation/NeuspehVeze.h"
#include "foundation/PorukaNeuspeha.h"

#include <gtest/gtest.h>

namespace orsek {
namespace {

// The client's and the server's English, as libpq and pg_dump write it, is
// told in the program's sentence of what the user can do, or left to the
// caller when it names no such cause.
TEST(NeuspehVeze, TheClientsWordsAreToldInTheProgramsSentence) {
  struct Slucaj {
    const char* tekst;
    const char* poruka;
  };
  const Slucaj slucajevi[] = {
      {"pg_dump: error: connection to server at \"127.0.0.1\", port 5432 failed: Connection refused\n"
       "\tIs the server running on that host and accepting TCP/IP connections?",
       kVezaPrekinuta},
      {"connection to server at \"10.0.0.5\", port 5432 failed: timeout expired", kVezaPrekinuta},
      {"FATAL:  the database system is shutting down", kVezaPrekinuta},
      {"pg_dump: error: connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  database \"plate\" is not "
       "currently accepting connections",
       kVezaPrekinuta},
      {"FATAL:  password authentication failed for user \"racunovodja\"", kLozinkaNeVazi},
      {"fe_sendauth: no password supplied", kLozinkaNeVazi},
      {"server does not support SSL, but SSL was required", kServerBezTls},
      {"pg_dump: error: connection to server at \"127.0.0.1\", port 5432 failed: SSL error: certificate verify "
       "failed",
       kPogresanSertifikat},
      {"server certificate for \"drugi\" does not match host name \"server.kancelarija\"", kPogresanSertifikat},
      {"connection to server failed: root certificate file \"/home/ana/.postgresql/root.crt\" does not exist",
       kNemaSertifikata},
      {"FATAL:  database \"plate\" does not exist", ""},
      {"ERROR:  permission denied for table radnik", ""},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.tekst);
    EXPECT_EQ(PorukaNeuspehaVeze(QString::fromUtf8(s.tekst)), QString::fromUtf8(s.poruka));
  }
}

}  // namespace
}  // namespace orsek
