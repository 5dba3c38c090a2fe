/*
 * Checks how a connection text is taken apart, how it is written back without its password, and
 * what its SSL mode does when a server is opened. All tests but the last work on text alone: they
 * build a ConnectionString, or call BezLozinke, and compare what comes out with literals. The last
 * one needs the shared PostgreSQL cluster and opens a new Connection for each case, so no case
 * inherits a session from the one before.
 */
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "support/PostgresCluster.h"

#include <gtest/gtest.h>

namespace orsek {
namespace {

struct KindCase {
  const char* text;
  DbKind kind;
};

// Printed by its text: gtest would otherwise print the struct's bytes, its
// padding among them, which memcheck reports as unset.
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.text;
}

class ConnectionStringKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ConnectionStringKind, IsTakenFromProviderOrForm) {
  EXPECT_EQ(ConnectionString(QString::fromUtf8(GetParam().text)).kind(), GetParam().kind);
}

// The rows without a Provider pin what the rest of the text must settle: a DSN gives Odbc, a
// server name with a catalog gives Server, a file path alone gives Embedded.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionStringKind,
    ::testing::Values(KindCase{"Provider=SQLite;Data Source=/data/firma.db", DbKind::Embedded},
                      KindCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\x.mdb", DbKind::Embedded},
                      KindCase{"Data Source=/data/firma.db", DbKind::Embedded},
                      KindCase{"Provider=PostgreSQL;Data Source=db.local;Initial Catalog=plata", DbKind::Server},
                      KindCase{"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=plata", DbKind::Server},
                      KindCase{"Data Source=srv;Initial Catalog=plata", DbKind::Server},
                      KindCase{"Provider=MSDASQL;DSN=plata", DbKind::Odbc},
                      KindCase{"DSN=plata;UID=ana", DbKind::Odbc}));

TEST(ConnectionString, ReadsHostPortCatalogAndUserInAnyForm) {
  const ConnectionString comma(QStringLiteral("provider=PostgreSQL;data source=10.0.0.5,5433;database=plata;UID=ana"));
  EXPECT_EQ(comma.host(), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(comma.port(), 5433);
  EXPECT_EQ(comma.catalog(), QStringLiteral("plata"));
  EXPECT_EQ(comma.user(), QStringLiteral("ana"));

  // The 6000 after the colon has to leave the host name even though Port=7000 overrides it as the
  // port.
  const ConnectionString colon(QStringLiteral("Data Source=srv:6000;Initial Catalog=x;Port=7000"));
  EXPECT_EQ(colon.host(), QStringLiteral("srv"));
  EXPECT_EQ(colon.port(), 7000) << "an explicit Port key wins";
}

TEST(ConnectionString, NeverWritesThePasswordBack) {
  // Two password keys at once: the first is the one read, yet both must be gone from the written
  // text.
  ConnectionString cs(QStringLiteral("Provider=PostgreSQL;Data Source=srv;User ID=ana;Password=tajna;PWD=x"));
  EXPECT_EQ(cs.password(), QStringLiteral("tajna"));
  EXPECT_FALSE(cs.toString().contains(QStringLiteral("tajna")));
  // Searched without regard to case, so the key would be caught in any spelling of its letters.
  EXPECT_FALSE(cs.toString().contains(QStringLiteral("PWD"), Qt::CaseInsensitive));
  EXPECT_EQ(cs.toString(), QStringLiteral("Provider=PostgreSQL;Data Source=srv;User ID=ana"));
}

TEST(ConnectionString, ATextIsKeptAsItIsUnlessItHoldsAPassword) {
  struct Slucaj {
    const char* tekst;
    const char* bez;
  };
  // The password key is met as Password, pwd, Pass and passwd, with blanks around it and between
  // other keys; taking it out of the middle must leave a single semicolon there.
  const Slucaj slucajevi[] = {
      {"Provider=SQLite;Data Source=/d/plata.db", "Provider=SQLite;Data Source=/d/plata.db"},
      {"Provider=PostgreSQL;Data Source=srv;Password=tajna", "Provider=PostgreSQL;Data Source=srv"},
      {"Provider=ODBC;DSN=VRK;pwd=tajna;UID=ana", "Provider=ODBC;DSN=VRK;UID=ana"},
      {"Provider=PostgreSQL;Data Source=srv;Pass=tajna", "Provider=PostgreSQL;Data Source=srv"},
      {"Provider=PostgreSQL;Data Source=srv; passwd =tajna", "Provider=PostgreSQL;Data Source=srv"},
      {"/RADNIK", "/RADNIK"},  // not a connection text at all
  };
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(BezLozinke(QString::fromLatin1(s.tekst)), QString::fromLatin1(s.bez)) << s.tekst;
}

TEST(ConnectionString, KeepsQuotedSemicolonsAndLongValues) {
  const QString longPath = QStringLiteral("/srv/") + QString(400, QLatin1Char('a')) + QStringLiteral(".db");
  ConnectionString cs(QStringLiteral("Provider=SQLite;Data Source=\"") + longPath + QStringLiteral("\""));
  EXPECT_EQ(cs.dataSource(), longPath);
  // Unless toString() quotes this value, reading it again would end Extra at "a" and lose the "b".
  cs.setValue(QStringLiteral("Extra"), QStringLiteral("a;b"));
  const ConnectionString again(cs.toString());
  EXPECT_EQ(again.value(QStringLiteral("extra")), QStringLiteral("a;b"));
  EXPECT_EQ(again.dataSource(), longPath);
}

// The encryption an office names in its connection reaches the server's
// client: a server without TLS (the tests' own) refuses a connection that
// requires it and lets in one that does not ask; a misspelt mode is refused
// in words and never left to the client's default.
TEST(ConnectionString, TheSslModeOfTheConnectionReachesTheServer) {
  test::PostgresCluster* klaster = test::PostgresCluster::shared();
  ASSERT_NE(klaster, nullptr) << test::PostgresCluster::startError().toStdString();
  struct Slucaj {
    const char* kljuc;
    bool otvara;
    // A part of the expected error text; it is compared only when the opening must fail.
    const char* razlog;
  };
  // The last row puts a second option after a blank: the whole value up to the semicolon counts as
  // the mode, so it is refused rather than passed on as two settings.
  const Slucaj slucajevi[] = {
      {"", true, ""},
      {"SSL Mode=disable", true, ""},
      {"sslmode=prefer", true, ""},
      {"SSL Mode=require", false, "SSL"},
      {"SSL Mode=verify-full", false, "SSL"},
      {"SSL Mode=verify_full", false, "Neispravan SSL Mode \"verify_full\""},
      {"sslmode=disable connect_timeout=1", false, "Neispravan SSL Mode"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.kljuc);
    Connection veza(klaster->connectionString(QStringLiteral("postgres")) + u';' + QString::fromLatin1(s.kljuc));
    EXPECT_EQ(veza.open(), s.otvara) << veza.lastErrorText().toStdString();
    if (!s.otvara) {
      EXPECT_TRUE(veza.lastErrorText().contains(QString::fromUtf8(s.razlog))) << veza.lastErrorText().toStdString();
    }
  }
}

}  // namespace
}  // namespace orsek
