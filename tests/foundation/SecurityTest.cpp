/*
 * Checks logging in and writing the audit log, with a scripted prompt standing in for the person
 * at the keyboard. A login test prepares a users' database, gives the prompt its answers, calls
 * Login, and then looks at three places: the prompt's record of questions, notices and failures,
 * the state left in SecurityUsers, and the recorded message boxes. The script must be filled
 * before Login, because the login draws its answers from it while it runs. The audit tests write
 * lines to a temporary folder and read them back. Message records, the error log and the
 * g-prefixed globals outlive a single test, so the tests that depend on them set or clear them
 * first.
 */
#include "foundation/Security.h"

#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/RezervnaKopija.h"
#include "foundation/UserStore.h"
#include "support/DatabaseTest.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

namespace orsek {
namespace {

using test::DatabaseTest;

using Vrsta = test::Izreceno::Vrsta;

// What the login told the user: "title: text" of each notice.
QStringList told(const test::SkriptaPitanja& prompt) {
  QStringList t;
  // Questions are in the same record and are filtered out here. Comparing the result with a
  // one-element list therefore also proves that exactly one notice was given.
  for (const test::Izreceno& i : prompt.izreceno())
    if (i.vrsta == Vrsta::Obavestenje) t << i.naslov + QStringLiteral(": ") + i.tekst;
  return t;
}

// The failures the login handed on: "procedure: description".
QStringList failures(const test::SkriptaPitanja& prompt) {
  QStringList f;
  // Failures come from a list of their own, so one handed to the prompt does not turn up in
  // told().
  for (const GreskaPostupka& g : prompt.greske()) f << g.procedura + QStringLiteral(": ") + g.opis;
  return f;
}

Credentials typed(const char* name, const char* password) {
  return {QString::fromUtf8(name), QString::fromUtf8(password)};
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty. A check that something is absent would then pass
  // for want of a file, so pair it with a check that the expected text is there.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The password's bytes in either encoding the program could write.
bool holdsPassword(const QByteArray& bytes, const QString& password) {
  // The length is passed because the UTF-16 form of plain letters is full of zero bytes, and
  // without it the array would end at the first one. "Tajna-Lozinka-739" has 17 characters, so 34
  // bytes are searched for.
  return bytes.contains(password.toUtf8()) ||
         bytes.contains(QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2));
}

// Gives each login test a fresh SecurityUsers and a fresh prompt, pointed at the database of the
// base fixture. The prompt starts without answers, which to the login is a user who cancels.
class SecurityLogin : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Tests compare the whole list of messages with an empty one, so a message left by an earlier
    // test would fail them.
    test::clearRecordedMessages();
    // The title comes back as the first half of the notices the tests compare, as in "Orsek:
    // Pogrešno korisničko ime ili lozinka."
    m_users.AppTitle = QStringLiteral("Orsek");
    m_users.ConnectString = connectionString();
  }

  // Puts user 1 into the database without going through Login, making the tables first. A failed
  // ASSERT returns from this helper and not from the calling test, which goes on with the failure
  // recorded.
  void addAdministrator(const QString& name, const QString& password) {
    UserStore store(db());
    ASSERT_TRUE(store.ensureTables());
    ASSERT_EQ(store.createAdministrator(name, password), 1) << store.errorText().toStdString();
  }

  SecurityUsers m_users;
  test::SkriptaPitanja m_prompt;
};

TEST_P(SecurityLogin, FirstStartCreatesTheAdministratorAndLogsIn) {
  EXPECT_FALSE(m_users.CheckRights(QStringLiteral("P01"), 1)) << "no rights before a login";
  m_prompt.prviAdministrator(typed("Ana", "Tajna-Lozinka-739"));
  ASSERT_TRUE(m_users.Login(m_prompt));
  EXPECT_EQ(m_prompt.broj(Vrsta::PrviAdministrator), 1);
  EXPECT_EQ(m_prompt.broj(Vrsta::Prijava), 0) << "the new administrator is not asked again";
  EXPECT_EQ(m_users.ime(), QStringLiteral("Ana"));
  EXPECT_EQ(m_users.Korisnik(), QStringLiteral("Ana"));
  EXPECT_EQ(m_users.id(), 1);
  // The test stores no P01 right itself; the administrator just created passes at level 2 all the
  // same.
  EXPECT_TRUE(m_users.CheckRights(QStringLiteral("P01"), 2));
  EXPECT_TRUE(test::recordedMessages().empty());

  // The next start asks for the login and accepts the stored password.
  SecurityUsers next;
  // This second object is given nothing but the connection string, so its id of 1 has to come from
  // the stored user and not from the first login.
  next.ConnectString = connectionString();
  test::SkriptaPitanja prompt;
  prompt.prijava(typed("Ana", "Tajna-Lozinka-739"));
  ASSERT_TRUE(next.Login(prompt));
  EXPECT_EQ(prompt.broj(Vrsta::PrviAdministrator), 0);
  EXPECT_EQ(next.id(), 1);
}

// A prompt that tells the refusal itself gets it, and the program's message
// box is left alone.
TEST_P(SecurityLogin, TheRefusalGoesToThePromptThatTellsIt) {
  addAdministrator(QStringLiteral("Ana"), QStringLiteral("Tajna-Lozinka-739"));
  test::SkriptaPitanja prompt;
  prompt.prijava(typed("Ana", "Kriva-Lozinka-512"));
  EXPECT_FALSE(m_users.Login(prompt));
  EXPECT_EQ(told(prompt), QStringList{QStringLiteral("Orsek: Pogrešno korisničko ime ili lozinka.")});
  EXPECT_TRUE(test::recordedMessages().empty());
}

// A users' database that does not open ends the login with its failure handed
// to the one asked, who decides what is shown; nothing is shown past him.
TEST_P(SecurityLogin, AUsersDatabaseThatDoesNotOpenIsHandedToTheOneAsked) {
  ConnectionString missing(connectionString());
  // Each kind gets a target that cannot be opened: a file in a folder the test does not make, or a
  // database name the server is not expected to know. The other parts of the connection string
  // stay as they were.
  if (kind() == DbKind::Embedded)
    missing.setValue(QStringLiteral("Data Source"), QDir(folder()).filePath(QStringLiteral("nema/sistem.db")));
  else
    missing.setValue(QStringLiteral("Initial Catalog"), QStringLiteral("orsek_nema_korisnika"));
  m_users.ConnectString = missing.toString();
  // Both answers are ready, so a login that went on to ask could get through and would fail the
  // checks below.
  m_prompt.prijava(typed("Ana", "Tajna-Lozinka-739"));
  m_prompt.prviAdministrator(typed("Ana", "Tajna-Lozinka-739"));

  EXPECT_FALSE(m_users.Login(m_prompt));
  // This has to be an ASSERT: the next check takes element 0, which an empty list does not have.
  ASSERT_EQ(failures(m_prompt).size(), 1);
  EXPECT_TRUE(
      failures(m_prompt)[0].startsWith(QStringLiteral("SecurityUsers.Login: Nije moguće otvoriti bazu korisnika")))
      << failures(m_prompt)[0].toStdString();
  EXPECT_EQ(m_prompt.broj(Vrsta::Prijava) + m_prompt.broj(Vrsta::PrviAdministrator), 0);
  EXPECT_EQ(m_users.id(), 0);
  // This holds for the embedded kind too: a path with no file behind it does not count as damage.
  EXPECT_TRUE(m_users.ostecenaBaza().isEmpty()) << "no damaged file: a server's database is the server's to mend";
  EXPECT_TRUE(test::recordedMessages().empty());
  EXPECT_TRUE(readAll(putanjaLogaGresaka()).contains("SecurityUsers.Login")) << "the failure is logged";
}

// The passwords are long and unlike other text, so finding one in the log or database bytes means
// it was written there and did not match by chance.
TEST_P(SecurityLogin, WrongPasswordIsRefusedAndAuditedWithoutThePassword) {
  const QString right = QStringLiteral("Tajna-Lozinka-739");
  const QString wrong = QStringLiteral("Kriva-Lozinka-512");
  addAdministrator(QStringLiteral("Ana"), right);

  m_prompt.prijava(Credentials{QStringLiteral("Ana"), wrong});
  EXPECT_FALSE(m_users.Login(m_prompt));
  EXPECT_EQ(m_users.id(), 0);
  EXPECT_TRUE(m_users.ime().isEmpty());
  // Level 0 is the least that can be asked for here, and a refused user does not get even that.
  EXPECT_FALSE(m_users.CheckRights(QStringLiteral("F12"), 0));
  EXPECT_EQ(told(m_prompt), QStringList{QStringLiteral("Orsek: Pogrešno korisničko ime ili lozinka.")});
  EXPECT_TRUE(test::recordedMessages().empty());

  // What start-up does after a refused login.
  SecurityAudit audit;
  audit.FileHeader = QStringLiteral("orsek");
  audit.FileName = QDir(folder()).filePath(QStringLiteral("podaci/orsek.log"));
  audit.WriteLog(QStringLiteral("Prijava"), QStringLiteral("Neispravan"));
  const QByteArray log = readAll(audit.FileName);
  // Only the tail is compared, because the line begins with the time, the machine and the user
  // names, which differ from run to run. The match also shows that the log was really read before
  // it is searched for passwords.
  EXPECT_TRUE(log.endsWith("\torsek\tPrijava\tNeispravan\n")) << log.toStdString();

  QByteArray written = log + readAll(putanjaLogaGresaka());
  // Only the embedded database has a file whose raw bytes can be searched.
  if (kind() == DbKind::Embedded) written += readAll(ConnectionString(connectionString()).dataSource());
  for (const QString& password : {right, wrong}) EXPECT_FALSE(holdsPassword(written, password));
  for (const auto& shown : test::recordedMessages()) EXPECT_FALSE(holdsPassword(shown.text.toUtf8(), wrong));
}

TEST_P(SecurityLogin, CancelledLoginGivesFalse) {
  // Cancelling the first start leaves no administrator behind.
  EXPECT_FALSE(m_users.Login(m_prompt));
  EXPECT_EQ(m_prompt.broj(Vrsta::PrviAdministrator), 1);
  UserStore store(db());
  // The optional keeps two answers apart: a value of false means the store was asked and has no
  // users, while an empty optional would not equal it and would fail here.
  EXPECT_EQ(store.hasUsers(), std::optional(false));

  addAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1"));
  // The same prompt, still without answers, now gets the other question, because a user exists.
  // Its record runs on from the first login, so the count below is for the login question alone.
  EXPECT_FALSE(m_users.Login(m_prompt));
  EXPECT_EQ(m_prompt.broj(Vrsta::Prijava), 1);
  EXPECT_EQ(m_users.id(), 0);
  EXPECT_TRUE(test::recordedMessages().empty()) << "cancelling is no error";
}

TEST_P(SecurityLogin, UserGetsTheRightsStoredForHim) {
  // Besides the administrator, this makes the secUsers and secRights tables that the inserts below
  // need.
  addAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1"));
  // Marko is stored with Administrator 0, so his rights have to come from secRights. The password
  // goes in as the hash the login checks against.
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO secUsers (Id, Ime, Lozinka, Aktivan, Administrator) "
                                          "VALUES (7, 'Marko', ?, 1, 0)"),
                           {QString::fromLatin1(UserStore::hashPassword(QStringLiteral("Lozinka2")))}));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO secRights (UserId, Pravo, Nivo) VALUES (7, 'F12', 2)")));

  m_prompt.prijava(typed("Marko", "Lozinka2"));
  ASSERT_TRUE(m_users.Login(m_prompt));
  EXPECT_EQ(m_users.id(), 7);
  // The stored level is the highest one granted: with 2 stored, asking for 2 passes and asking for
  // 3 fails. F13 has no row, so even level 1 is refused.
  EXPECT_TRUE(m_users.CheckRights(QStringLiteral("F12"), 2));
  EXPECT_FALSE(m_users.CheckRights(QStringLiteral("F12"), 3));
  EXPECT_FALSE(m_users.CheckRights(QStringLiteral("F13"), 1));
}

// A TEST_P body runs only when its fixture is instantiated; without this line the login tests
// above would not run.
ORSEK_ON_EVERY_DATABASE(SecurityLogin);

TEST(SecurityUsersDatabase, MissingConfiguredDatabaseIsReportedNotMade) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("nema.db"));
  test::clearRecordedMessages();
  SecurityUsers users;
  users.ConnectString = QStringLiteral("Provider=SQLite;Data Source=") + file;
  test::SkriptaPitanja prompt;
  // With this answer ready, a login that created the missing file would succeed and make Ana its
  // administrator.
  prompt.prviAdministrator(typed("Ana", "Lozinka1"));

  EXPECT_FALSE(users.Login(prompt));
  EXPECT_EQ(prompt.broj(Vrsta::PrviAdministrator) + prompt.broj(Vrsta::Prijava), 0);
  EXPECT_FALSE(QFileInfo::exists(file)) << "an empty database would make anyone the administrator";
  EXPECT_EQ(failures(prompt).size(), 1);
  EXPECT_TRUE(test::recordedMessages().empty());
}

// A users' database damaged while closed ends the login without a word of
// its own: the file is named for the caller, who tells it with what can be
// done, and SQLite's words go to the log. Nobody is logged in.
TEST(SecurityUsersDatabase, ADamagedUsersDatabaseIsNamedForTheCallerAndLogged) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("VRKSys.db"));
  const QString connect = QStringLiteral("Provider=SQLite;Data Source=") + file;
  {
    // The block ends the connection's life before the file is altered, so the damage is met by a
    // new opening of the file.
    Connection k(connect);
    ASSERT_TRUE(k.open(OpenMode::CreateIfMissing));
    UserStore store(k);
    ASSERT_TRUE(store.ensureTables());
    ASSERT_EQ(store.createAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1")), 1);
  }
  {
    // The first byte of the catalogue page's header.
    QFile f(file);
    // SQLite's file header fills the first 100 bytes and is left whole, so the file still looks
    // like a database. The byte at offset 100 gives the page type, and 15 is not one of the types
    // SQLite knows.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(100) && f.write(QByteArray(1, '\x0f')) == 1);
  }
  test::clearRecordedMessages();
  // The old error log is removed so that the words found in it later come from this login.
  QFile::remove(putanjaLogaGresaka());
  SecurityUsers users;
  users.ConnectString = connect;
  test::SkriptaPitanja prompt;
  prompt.prijava(typed("Ana", "Lozinka1"));
  prompt.prviAdministrator(typed("Ana", "Lozinka1"));

  EXPECT_FALSE(users.Login(prompt));
  EXPECT_EQ(users.ostecenaBaza(), QFileInfo(file).absoluteFilePath());
  EXPECT_EQ(prompt.broj(Vrsta::PrviAdministrator), 0) << "a damaged file is never taken for one without users";
  // Unlike a database that does not open, damage is not handed to the prompt as a failure; the
  // caller learns of it from ostecenaBaza().
  EXPECT_TRUE(prompt.greske().empty());
  EXPECT_TRUE(told(prompt).empty());
  EXPECT_TRUE(test::recordedMessages().empty());
  EXPECT_EQ(users.id(), 0);
  const QByteArray log = readAll(putanjaLogaGresaka());
  EXPECT_TRUE(log.contains("SecurityUsers.Login") && log.contains("malformed")) << log.toStdString();

  // The words the caller tells: the file, that the company's repair command
  // is not for it, and where its backup is; no error number.
  const QString poruka = PorukaOsteceneBazeKorisnika(file);
  EXPECT_TRUE(poruka.startsWith(QStringLiteral("Baza korisnika je oštećena: ") + QDir::toNativeSeparators(file)));
  EXPECT_TRUE(poruka.contains(QStringLiteral("popravlja bazu firme, ne ovu")));
  EXPECT_TRUE(poruka.endsWith(OpisRezervneKopije(file))) << poruka.toStdString();
  EXPECT_FALSE(poruka.contains(QLatin1String("Greska br")));

  // The next login that meets no damage names none.
  ASSERT_TRUE(QFile::remove(file));
  // The same SecurityUsers logs in again, so this fails if Login leaves the earlier path in place.
  // The new path names a missing file, which is a failure to open and not damage.
  users.ConnectString = QStringLiteral("Provider=SQLite;Data Source=") + QDir(dir.path()).filePath("nema.db");
  EXPECT_FALSE(users.Login(prompt));
  EXPECT_TRUE(users.ostecenaBaza().isEmpty());
}

TEST(SecurityUsersDatabase, WithoutSystemDatabaseUsersLiveInTheDataFolder) {
  QTemporaryDir dir;
  // The data folder is a global shared with other tests and is put back on the last line. The
  // checks here are EXPECTs for that reason: a failed ASSERT would return before the restore.
  const QString saved = gPutBaze;
  // The test does not make this folder, so the file found after the login shows that the login
  // made both.
  gPutBaze = QDir(dir.path()).filePath(QStringLiteral("podaci"));
  const QString file = QDir(gPutBaze).filePath(QStringLiteral("sistem.db"));

  SecurityUsers users;
  EXPECT_EQ(ConnectionString(users.usersConnectString()).dataSource(), file);
  test::SkriptaPitanja prompt;
  prompt.prviAdministrator(typed("Ana", "Lozinka1"));
  EXPECT_TRUE(users.Login(prompt));
  EXPECT_TRUE(QFileInfo::exists(file));
  // The mask leaves out the owner's bits. Permissions 0600 give an empty set, while 0640 would
  // leave ReadGroup and fail.
  EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions())
      << "the users' file is its owner's alone";
  EXPECT_TRUE(users.ConnectString.isEmpty()) << "no system database is pretended";

  SecurityUsers next;
  test::SkriptaPitanja wrong;
  wrong.prijava(typed("Ana", "Lozinka2"));
  EXPECT_FALSE(next.Login(wrong)) << "the users' file asks for the password like a system database";
  EXPECT_EQ(wrong.broj(Vrsta::PrviAdministrator), 0);
  gPutBaze = saved;
}

// Fixes the globals that WriteLog puts in its lines, so that all fields but the time can be
// compared exactly.
class Audit : public ::testing::Test {
 protected:
  void SetUp() override {
    gImeRacunara = QStringLiteral("racunar1");
    gWindowsKorisnik = QStringLiteral("ana");
    gImeKorisnika.clear();
  }
  void TearDown() override {
    gImeRacunara.clear();
    gWindowsKorisnik.clear();
    gImeKorisnika.clear();
  }
  QTemporaryDir m_dir;
};

TEST_F(Audit, AppendsOneLinePerEntryMakingTheFolder) {
  SecurityAudit audit;
  audit.FileHeader = QStringLiteral("orsek");
  audit.FileName = QDir(m_dir.path()).filePath(QStringLiteral("a/b/orsek.log"));
  audit.WriteLog(QStringLiteral("Prijava"), QStringLiteral("Neispravan"));
  // The name changes between two writes of the same object, which shows that WriteLog takes it at
  // the time of writing.
  gImeKorisnika = QStringLiteral("Đorđe");
  audit.WriteLog(QStringLiteral("Prijava"), QStringLiteral("OK"));

  const QStringList lines = QString::fromUtf8(readAll(audit.FileName)).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3) << "two lines and the final line break";
  EXPECT_TRUE(lines[2].isEmpty());
  const QStringList first = lines[0].split(QLatin1Char('\t'));
  const QStringList second = lines[1].split(QLatin1Char('\t'));
  ASSERT_EQ(first.size(), 7);
  ASSERT_EQ(second.size(), 7);
  EXPECT_TRUE(QDateTime::fromString(first[0], QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
      << first[0].toStdString();
  // Before a login the user's name is an empty field, not a dropped one, so the later columns keep
  // their places.
  EXPECT_EQ(first.mid(1), (QStringList{"racunar1", "ana", "", "orsek", "Prijava", "Neispravan"}));
  EXPECT_EQ(second.mid(1), (QStringList{"racunar1", "ana", "Đorđe", "orsek", "Prijava", "OK"}));
}

TEST_F(Audit, ValuesCannotBreakTheLine) {
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 0));
  // The last value is written as two literals because a hex escape takes every hex digit after it:
  // "\x1bb" would be read as one number, not as the escape character and a letter b.
  const char* values[] = {"a\tb",
                          "a\nb",
                          "a\r\nb",
                          "a\u2028b",
                          "a\u2029b",
                          "a\x1b"
                          "b"};
  for (const char* value : values) {
    SCOPED_TRACE(testing::PrintToString(value));
    const QString v = QString::fromUtf8(value);
    const QString line = SecurityAudit::stavka(when, v, v, v, v, v, v);
    EXPECT_EQ(line.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(line.endsWith(QLatin1Char('\n')));
    // Seven fields are parted by six tabs. The value goes into all six text fields, so a single
    // tab let through from "a\tb" would raise the count to 12.
    EXPECT_EQ(line.count(QLatin1Char('\t')), 6);
    EXPECT_FALSE(line.contains(QChar(0x2028)) || line.contains(QChar(0x2029)) || line.contains(QChar(0x1b)) ||
                 line.contains(QLatin1Char('\r')));
    EXPECT_TRUE(line.startsWith(QLatin1String("2024-03-05 14:30:00\t")));
  }
}

TEST_F(Audit, UnwritableFileIsPassedOver) {
  // A regular file where the folder should be: no one, root included, can write there.
  const QString blocker = QDir(m_dir.path()).filePath(QStringLiteral("datoteka"));
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  SecurityAudit audit;
  audit.FileName = QDir(blocker).filePath(QStringLiteral("orsek.log"));
  audit.WriteLog(QStringLiteral("Prijava"), QStringLiteral("OK"));
  EXPECT_FALSE(QFileInfo::exists(audit.FileName));
  EXPECT_EQ(readAll(blocker), QByteArray());

  SecurityAudit unnamed;
  // With no file name there is nothing to inspect afterwards; the test passes if the call returns
  // quietly.
  unnamed.WriteLog(QStringLiteral("Prijava"), QStringLiteral("OK"));
}

}  // namespace
}  // namespace orsek
