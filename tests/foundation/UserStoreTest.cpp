/*
 * Runs UserStore against real tables: creating the first administrator, signing in, reading rights
 * and storing passwords. The fixture opens the database, builds the store on that connection and
 * creates the tables, and only then does a test begin. Tests create the administrator through the
 * store, which gives it id 1, and add other users and rights by direct SQL from id 2 on. The last
 * test needs no database, since it calls the static check of a new administrator's name and
 * passwords.
 */
#include "foundation/UserStore.h"

#include "foundation/ConnectionString.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "support/DatabaseTest.h"

#include <QFile>

namespace orsek {
namespace {

using test::DatabaseTest;

// Each test gets its own store, built on the connection that DatabaseTest provides.
class UserStoreTest : public DatabaseTest {
 protected:
  // The base must be set up first because the store is built on db(). If the tables cannot be
  // made, the fatal failure here keeps the test body from running.
  void SetUp() override {
    DatabaseTest::SetUp();
    m_store = std::make_unique<UserStore>(db());
    ASSERT_TRUE(m_store->ensureTables()) << m_store->errorText().toStdString();
  }

  // A user as a later administration would add one (there is no window for it yet).
  void addUser(int id, const QString& name, const QString& password, bool active) {
    // The password is hashed by the store's own function, so authenticate can check a row it did
    // not write. Administrator is fixed at 0. A failed insert ends only this helper, not the
    // calling test.
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO secUsers (Id, Ime, Lozinka, Aktivan, Administrator) "
                                            "VALUES (?, ?, ?, ?, 0)"),
                             {id, name, QString::fromLatin1(UserStore::hashPassword(password)), active ? 1 : 0}))
        << db().lastErrorText().toStdString();
  }

  // The code is stored exactly as given, which lets a test store "pl01" and ask for "PL01".
  void grant(int id, const QString& code, int level) {
    ASSERT_TRUE(
        db().execute(QStringLiteral("INSERT INTO secRights (UserId, Pravo, Nivo) VALUES (?, ?, ?)"), {id, code, level}))
        << db().lastErrorText().toStdString();
  }

  // COUNT(*) yields a row even for an empty table, so the result is read without a check.
  int userCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM secUsers"))->toInt(); }

  std::unique_ptr<UserStore> m_store;
};

TEST_P(UserStoreTest, FirstAdministratorIsStoredOnceAndHoldsEveryRight) {
  EXPECT_TRUE(PostojiTabela(QStringLiteral("secUsers"), &db()));
  EXPECT_TRUE(PostojiTabela(QStringLiteral("secRights"), &db()));
  // The answer is optional, so comparing with optional(false) also fails when the store could give
  // no answer at all.
  EXPECT_EQ(m_store->hasUsers(), std::optional(false));

  // The return value is the new user's id, and 0 means that nobody was added.
  ASSERT_EQ(m_store->createAdministrator(QStringLiteral("  Ana "), QStringLiteral("Lozinka1")), 1)
      << m_store->errorText().toStdString();
  EXPECT_EQ(m_store->hasUsers(), std::optional(true));

  int id = 0;
  QString name;
  EXPECT_EQ(m_store->authenticate(QStringLiteral("Ana"), QStringLiteral("Lozinka1"), &id, &name), AuthResult::Accepted);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(name, QStringLiteral("Ana")) << "the name is stored trimmed";

  // The flag tells whether the rights could be read, which an empty set of rights alone would not
  // show.
  bool ok = false;
  const UserRights rights = m_store->rights(1, &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(rights.administrator);
  // No row was granted for P01, so this comes from the administrator flag alone. F12 is the
  // exception: it needs its own row even for an administrator.
  EXPECT_TRUE(rights.allows(QStringLiteral("P01"), 9)) << "the administrator holds every right";
  EXPECT_FALSE(rights.allows(QStringLiteral("F12"), 2)) << "but is not tied to one company unless a row says so";

  // A second start, or a second workstation that was slower, adds no second administrator.
  EXPECT_TRUE(m_store->ensureTables()) << "tables that exist are left alone";
  // The refusal must leave no trace: an error text is set, the count stays at 1 and the second
  // name cannot sign in.
  EXPECT_EQ(m_store->createAdministrator(QStringLiteral("Bojan"), QStringLiteral("Lozinka2")), 0);
  EXPECT_FALSE(m_store->errorText().isEmpty());
  EXPECT_EQ(userCount(), 1);
  EXPECT_EQ(m_store->authenticate(QStringLiteral("Bojan"), QStringLiteral("Lozinka2")), AuthResult::Refused);
}

TEST_P(UserStoreTest, AuthenticateAcceptsOnlyTheRightPasswordOfAnActiveUser) {
  ASSERT_EQ(m_store->createAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1")), 1);
  // The table below gives Marko's correct password, so only the inactive flag can be the cause of
  // his refusal.
  addUser(2, QStringLiteral("Marko"), QStringLiteral("Lozinka2"), false);
  // Stored as typed with composed letters; typed again with decomposed ones.
  addUser(3, QStringLiteral("Đorđe"), QStringLiteral("šifraČ"), true);

  // The id is what authenticate should leave in its output argument: the user's own when accepted,
  // 0 when refused.
  struct Case {
    const char* why;
    QString name;
    QString password;
    AuthResult result;
    int id;
  };
  // Form D splits a letter such as š into s and a separate caron. The assertion after it makes
  // sure the two spellings really differ, or the case would prove nothing.
  const QString decomposed = QStringLiteral("šifraČ").normalized(QString::NormalizationForm_D);
  ASSERT_NE(decomposed, QStringLiteral("šifraČ"));
  // Blanks are dropped around the name but count in the password: " Ana  " is accepted, "Lozinka1
  // " is not.
  const Case cases[] = {
      {"right password", QStringLiteral("Ana"), QStringLiteral("Lozinka1"), AuthResult::Accepted, 1},
      {"blanks around the name", QStringLiteral(" Ana  "), QStringLiteral("Lozinka1"), AuthResult::Accepted, 1},
      {"same letters, other forms", QStringLiteral("Đorđe"), decomposed, AuthResult::Accepted, 3},
      {"password letter case", QStringLiteral("Ana"), QStringLiteral("lozinka1"), AuthResult::Refused, 0},
      {"blank after the password", QStringLiteral("Ana"), QStringLiteral("Lozinka1 "), AuthResult::Refused, 0},
      {"empty password", QStringLiteral("Ana"), QString(), AuthResult::Refused, 0},
      {"name letter case", QStringLiteral("ana"), QStringLiteral("Lozinka1"), AuthResult::Refused, 0},
      {"unknown user", QStringLiteral("Nepoznat"), QStringLiteral("Lozinka1"), AuthResult::Refused, 0},
      {"nothing typed", QString(), QString(), AuthResult::Refused, 0},
      {"inactive user", QStringLiteral("Marko"), QStringLiteral("Lozinka2"), AuthResult::Refused, 0},
      {"text that would change the query", QStringLiteral("x' OR '1'='1"), QStringLiteral("' OR '1'='1"),
       AuthResult::Refused, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The id starts at 0 for each case, so a refusal that still wrote an id would show.
    int id = 0;
    EXPECT_EQ(m_store->authenticate(c.name, c.password, &id), c.result);
    EXPECT_EQ(id, c.id);
  }
}

TEST_P(UserStoreTest, RightsGiveTheirLevelOrHigher) {
  ASSERT_EQ(m_store->createAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1")), 1);
  addUser(2, QStringLiteral("Marko"), QStringLiteral("Lozinka2"), true);
  grant(2, QStringLiteral("F12"), 2);
  // Stored in lower case and asked for in capitals, while F12 is asked for as f12: letter case
  // must not matter on either side.
  grant(2, QStringLiteral("pl01"), 1);
  addUser(3, QStringLiteral("Petar"), QStringLiteral("Lozinka3"), false);
  // Level 9 is well above the level 1 asked for below, so the refusal can come only from the user
  // being inactive.
  grant(3, QStringLiteral("F12"), 9);

  struct Case {
    int user;
    const char* code;
    int level;
    bool allowed;
  };
  // A granted level covers those below it: F12 at 2 allows 1 and 2 but not 3. User 99 does not
  // exist.
  const Case cases[] = {
      {2, "F12", 2, true},  {2, "F12", 1, true}, {2, "F12", 3, false}, {2, "f12", 2, true},   {2, "PL01", 1, true},
      {2, "F13", 1, false}, {1, "F13", 9, true}, {3, "F12", 1, false}, {99, "F12", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "user " << c.user << " right " << c.code << " level " << c.level);
    bool ok = false;
    const UserRights rights = m_store->rights(c.user, &ok);
    // An unknown or inactive user is not a read error: ok stays true and the rights simply allow
    // nothing.
    ASSERT_TRUE(ok) << m_store->errorText().toStdString();
    EXPECT_EQ(rights.allows(QString::fromLatin1(c.code), c.level), c.allowed);
  }
}

TEST_P(UserStoreTest, PasswordsAreStoredOnlyAsSaltedHashes) {
  const QString password = QStringLiteral("Zajednicka-Lozinka-739");
  ASSERT_EQ(m_store->createAdministrator(QStringLiteral("Ana"), password), 1);
  addUser(2, QStringLiteral("Bojan"), password, true);

  Recordset rows;
  ASSERT_TRUE(rows.open(db(), QStringLiteral("SELECT Id, Ime, Lozinka, Aktivan, Administrator FROM secUsers "
                                             "ORDER BY Id")));
  ASSERT_EQ(rows.recordCount(), 2);
  const QString first = rows.text(u"Lozinka");
  rows.moveNext();
  const QString second = rows.text(u"Lozinka");
  EXPECT_TRUE(first.startsWith(QLatin1String("$argon2id$"))) << first.toStdString();
  // Equal hashes would reveal that two users share a password; a salt for each user keeps them
  // apart.
  EXPECT_NE(first, second) << "the same password of two users must give different hashes";
  EXPECT_EQ(m_store->authenticate(QStringLiteral("Bojan"), password), AuthResult::Accepted);

  // Every stored value, and on SQLite every byte of the file.
  QByteArray stored;
  // The cursor stands on the second row after the comparison above, so it goes back to the first
  // before all values are gathered.
  for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
    for (int i = 0; i < rows.fieldCount(); ++i) stored += rows.value(i).toString().toUtf8() + '\n';
  }
  if (kind() == DbKind::Embedded) {
    QFile file(ConnectionString(connectionString()).dataSource());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    stored += file.readAll();
  }
  EXPECT_FALSE(stored.contains(password.toUtf8()));
  // The text is also sought in the machine's UTF-16 form, two bytes for each unit, since a UTF-8
  // search would miss it.
  EXPECT_FALSE(stored.contains(QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2)));
}

ORSEK_ON_EVERY_DATABASE(UserStoreTest);

// An empty refusal means the entry is accepted. Even a one-letter password passes, and two empty
// passwords are refused although they match.
TEST(UserStoreCheck, NewAdministratorNeedsANameAndTheSamePasswordTwice) {
  struct Case {
    const char* name;
    const char* password;
    const char* repeated;
    const char* refusal;
  };
  const Case cases[] = {
      {"Ana", "Lozinka1", "Lozinka1", ""},
      {"  Ana  ", "x", "x", ""},
      {"", "Lozinka1", "Lozinka1", "Unesite ime administratora."},
      {"   ", "Lozinka1", "Lozinka1", "Unesite ime administratora."},
      {"Ana", "", "", "Unesite lozinku."},
      {"Ana", "Lozinka1", "Lozinka2", "Ponovljena lozinka se ne slaže sa lozinkom."},
      {"Ana", "Lozinka1", "", "Ponovljena lozinka se ne slaže sa lozinkom."},
      {"Ana", "Lozinka1", "lozinka1", "Ponovljena lozinka se ne slaže sa lozinkom."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.name << "\" \"" << c.password << "\" \"" << c.repeated << '"');
    EXPECT_EQ(UserStore::checkNewAdministrator(QString::fromUtf8(c.name), QString::fromUtf8(c.password),
                                               QString::fromUtf8(c.repeated)),
              QString::fromUtf8(c.refusal));
  }
  // The limit itself is allowed and one letter more is refused; only the presence of a refusal is
  // checked, not its wording.
  EXPECT_TRUE(UserStore::checkNewAdministrator(QString(UserStore::kMaxNameLength, u'a'), QStringLiteral("x"),
                                               QStringLiteral("x"))
                  .isEmpty());
  EXPECT_FALSE(UserStore::checkNewAdministrator(QString(UserStore::kMaxNameLength + 1, u'a'), QStringLiteral("x"),
                                                QStringLiteral("x"))
                   .isEmpty());
}

}  // namespace
}  // namespace orsek
