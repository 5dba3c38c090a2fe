// A read told to find its rows through an index holds the setting for
// itself alone: after it, failed or not, on its own or inside the caller's
// transaction, the session plans as it did, and a failure's cause is the
// read's own.
#include "foundation/Transaction.h"
#include "recap/CitanjePoIndeksu.h"
#include "support/DatabaseTest.h"

namespace orsek::test {
namespace {

class CitanjePoIndeksuTest : public DatabaseTest {
 protected:
  /// The session's enable_seqscan; "on" on SQLite, which has none.
  QString sekvencijalno() {
    return kind() == DbKind::Server ? vrednost(QStringLiteral("SHOW enable_seqscan")).toString() : QStringLiteral("on");
  }
};

TEST_P(CitanjePoIndeksuTest, TheReadAloneIsToldAndAFailureKeepsItsCause) {
  izvrsi(QStringLiteral("CREATE TABLE Probni (Broj INTEGER)"));
  const QString uCitanju = kind() == DbKind::Server ? QStringLiteral("off") : QStringLiteral("on");
  for (const bool uTransakciji : {false, true}) {
    SCOPED_TRACE(uTransakciji ? "inside the caller's transaction" : "on its own");
    std::optional<Transaction> spolja;
    if (uTransakciji) spolja.emplace(db());
    QString tokom;
    EXPECT_TRUE(CitajPoIndeksu(db(), [&] {
      tokom = sekvencijalno();
      return db().execute(QStringLiteral("INSERT INTO Probni (Broj) VALUES (1)"));
    })) << db().lastErrorText().toStdString();
    EXPECT_EQ(tokom, uCitanju);
    EXPECT_EQ(sekvencijalno(), u"on");

    // A read that fails on the database leaves its own cause.
    EXPECT_FALSE(CitajPoIndeksu(db(), [&] {
      return db().execute(QStringLiteral("INSERT INTO Probni (Broj) VALUES (2)")) &&
             db().execute(QStringLiteral("SELECT * FROM NemaTakve"));
    }));
    EXPECT_TRUE(db().lastErrorText().contains(u"NemaTakve", Qt::CaseInsensitive)) << db().lastErrorText().toStdString();
    if (spolja) {
      // The caller rolls back what failed inside it, as every caller of a failed step does.
      spolja.reset();
    }
    EXPECT_EQ(sekvencijalno(), u"on");
    izvrsi(QStringLiteral("DELETE FROM Probni"));
  }
}

ORSEK_ON_EVERY_DATABASE(CitanjePoIndeksuTest);

}  // namespace
}  // namespace orsek::test
