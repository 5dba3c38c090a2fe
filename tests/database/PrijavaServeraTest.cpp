/*
 * Tests logging in to a PostgreSQL server with a password full of separators, through the login
 * functions and through the login window. The parameterised tests take server, database and user
 * from the fixture's connection string, add the awkward password, log in, and then look for the
 * password in memory, in the pgpass file and across the home folder. Another test feeds a refusal
 * text straight to the function that words it for the user. The last one creates a role that must
 * prove its password and restores the server's access rules afterwards. Remembered passwords
 * outlive a single connection, so the tests that log in forget them before and after.
 */
#include "OdrzavanjeBazaTestPomoc.h"
#include "database/PrijavaServera.h"
#include "database/prozori/frmSQLServersLogin.h"
#include "foundation/LozinkeServera.h"
#include "support/ModFajla.h"
#include "support/ModalWindow.h"
#include "support/PostgresCluster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// The semicolon separates connection string keys, the quotes delimit SQL and connection values,
// and the colon and backslash are special in a pgpass line, so a missing escape at one of these
// layers changes the password.
const QString kLozinka = QStringLiteral("t;a'jn\"a: \\x");

// Whether any file under the folder holds the text.
bool negdeJe(const QString& folder, const QString& tekst) {
  // Hidden files must be asked for explicitly, or the search would pass over .pgpass itself.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(tekst.toUtf8())) return true;
  }
  return false;
}

// Points libpq at a pgpass file inside the test's own home folder, so a remembered password never
// reaches the developer's real one.
class PrijavaServeraTest : public OdrzavanjeBazaTest {
 protected:
  void SetUp() override {
    OdrzavanjeBazaTest::SetUp();
    m_staraPgpass = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", QDir(m_folderi->kuca()).filePath(QStringLiteral(".pgpass")).toUtf8());
    ZaboraviLozinke();
  }
  void TearDown() override {
    ZaboraviLozinke();
    // qgetenv gives an empty array for an unset variable, so empty is put back as unset.
    if (m_staraPgpass.isEmpty())
      qunsetenv("PGPASSFILE");
    else
      qputenv("PGPASSFILE", m_staraPgpass);
    OdrzavanjeBazaTest::TearDown();
  }
  // Splits the cluster's connection string into the fields a user would fill in. The cluster
  // trusts this user, so the login passes with a password the server never checks.
  PodaciPrijave podaci() const {
    const ConnectionString cs(connectionString());
    PodaciPrijave p;
    p.server = cs.dataSource();
    p.baza = cs.catalog();
    p.korisnikSistema = false;
    p.korisnik = cs.user();
    p.lozinka = kLozinka;
    return p;
  }
  QByteArray m_staraPgpass;
};

TEST_P(PrijavaServeraTest, APasswordWithSeparatorsLogsInAndIsKeptOnlyWhereAsked) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "a server login";
  PodaciPrijave p = podaci();
  const QString konekcija = KonekcijaPrijave(p);
  const ConnectionString cs(konekcija);
  EXPECT_EQ(str(cs.dataSource()), str(p.server));
  EXPECT_EQ(str(cs.catalog()), str(p.baza));
  EXPECT_EQ(str(cs.user()), str(p.korisnik));
  // The connection string must not carry the password; connections look it up by host, port and
  // user instead.
  EXPECT_FALSE(konekcija.contains(QStringLiteral("Password"), Qt::CaseInsensitive));

  QString greska;
  ASSERT_TRUE(ProbajPrijavu(p, nullptr, &greska)) << str(greska);
  EXPECT_EQ(str(ZapamcenaLozinka(cs.host(), cs.port(), cs.user())), str(kLozinka));
  EXPECT_FALSE(QFileInfo::exists(PutanjaPgpass())) << "kept in memory only";
  // The working connection of the session opens with what the login proved.
  Connection radna(konekcija);
  EXPECT_TRUE(radna.open()) << str(radna.lastErrorText());

  p.zapamti = true;
  ASSERT_TRUE(ProbajPrijavu(p, nullptr, &greska));
  // The same login saved twice must leave one line, which the newline count below proves.
  ASSERT_TRUE(ProbajPrijavu(p, nullptr, &greska)) << "a second time replaces the line";
  QFile pgpass(PutanjaPgpass());
  ASSERT_TRUE(pgpass.open(QIODevice::ReadOnly));
  const QString sadrzaj = QString::fromUtf8(pgpass.readAll());
  EXPECT_EQ(sadrzaj.count(u'\n'), 1) << str(sadrzaj);
  // In the pgpass format a colon inside a value becomes backslash colon and a backslash is
  // doubled; the semicolon and both quotes stay as typed.
  EXPECT_TRUE(sadrzaj.endsWith(QStringLiteral(":t;a'jn\"a\\: \\\\x\n"))) << str(sadrzaj);
  // On Unix libpq ignores a password file that group or others can access, so a wider mode would
  // make the saved password useless.
  EXPECT_EQ(modFajla(PutanjaPgpass()), 0600);
  pgpass.close();
  // The copy that was asked for has to go first, or the search would find it. The search uses just
  // the opening characters of the password, which no pgpass escaping alters.
  QFile::remove(PutanjaPgpass());
  EXPECT_FALSE(negdeJe(m_folderi->kuca(), QStringLiteral("t;a'jn"))) << "no settings file or log holds it";

  p.baza = QStringLiteral("nema_takve_baze");
  int broj = 0;
  EXPECT_FALSE(ProbajPrijavu(p, &broj, &greska));
  // The error text reaches the user, so it must not repeat the password even when the login fails.
  EXPECT_FALSE(greska.contains(QStringLiteral("t;a'jn")));
}

TEST_P(PrijavaServeraTest, TheWindowTellsAFailedAttemptAndReturnsTheNextGoodOne) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "a server login";
  // Entries 0 and 2 are written and 1 is left out: the list must step over the gap and still
  // return both servers.
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Serveri"), QStringLiteral("0"), QStringLiteral("srv-a"));
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Serveri"), QStringLiteral("2"), QStringLiteral("srv-c"));
  EXPECT_EQ(str(SacuvaniServeri().join(u',')), "srv-a,srv-c");
  const PodaciPrijave p = podaci();
  // Registered before Prikaz, because that call blocks until the window closes and the steps have
  // to run while it is open.
  whenModalShown<frmSQLServersLogin>([this, p](frmSQLServersLogin& w) {
    EXPECT_EQ(str(w.windowTitle()), "Prijava na PostgreSQL server");
    EXPECT_EQ(str(w.findChild<QComboBox*>(QStringLiteral("txtServer"))->currentText()), str(p.server));
    w.findChild<QCheckBox*>(QStringLiteral("chkAuthentication"))->setChecked(false);
    w.findChild<QLineEdit*>(QStringLiteral("txtUsername"))->setText(p.korisnik);
    QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("txtPasswd")), kLozinka);
    w.findChild<QComboBox*>(QStringLiteral("txtBaza"))->setEditText(QStringLiteral("nema_takve_baze"));
    w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // The handler goes on using the same window after the failure, so the first click must not
    // close it.
    EXPECT_TRUE(w.isVisible()) << "a failed attempt keeps the window";
    // Which database on which server, and why in words.
    EXPECT_TRUE(poruke().value(0).startsWith(QStringLiteral("Baza nema_takve_baze na serveru ") + p.server))
        << str(poruke().join(u'\n'));
    // value(0) yields an empty string when no message was shown, so a missing message fails the
    // check instead of reading past the list.
    EXPECT_TRUE(poruke().value(0).contains(QStringLiteral("ne postoji baza"))) << str(poruke().join(u'\n'));
    EXPECT_FALSE(poruke().value(0).contains(QStringLiteral("FATAL"))) << str(poruke().join(u'\n'));
    // Only the database name is corrected; the second attempt relies on the user and password
    // still standing in their fields.
    w.findChild<QComboBox*>(QStringLiteral("txtBaza"))->setEditText(p.baza);
    w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  frmSQLServersLogin prozor(nullptr, m_pitanjaOdrzavanja);
  const PrijavaNaServer prijava = prozor.Prikaz(p.server, QStringLiteral("x"));
  EXPECT_TRUE(prijava.ok);
  EXPECT_EQ(str(prijava.baza), str(p.baza));
  EXPECT_EQ(str(prijava.korisnik), str(p.korisnik));
  // The window must return the same string the login function builds for these fields, so both
  // routes lead to one remembered password.
  EXPECT_EQ(str(prijava.konekcija), str(KonekcijaPrijave(p)));
  EXPECT_FALSE(negdeJe(m_folderi->kuca(), QStringLiteral("t;a'jn")));
}

ORSEK_ON_EVERY_DATABASE(PrijavaServeraTest);

// A server that lets workstations in database by database refuses a misspelt
// name by its list, before it looks the name up: the user first checks the
// name, then the list.
TEST(OpisNeuspehaPrijave, ARefusalByTheServersListNamesTheDatabaseAndItsSpellingFirst) {
  const QString opis = OpisNeuspehaPrijave(
      QStringLiteral("srv"), QStringLiteral("plate_frima"), QStringLiteral("plate"),
      QStringLiteral("FATAL:  no pg_hba.conf entry for host \"192.168.1.20\", user \"plate\", database "
                     "\"plate_frima\", no encryption"));
  EXPECT_TRUE(opis.startsWith(QStringLiteral("Baza plate_frima na serveru srv nije otvorena.\n"))) << str(opis);
  const qsizetype ime = opis.indexOf(QStringLiteral("ime baze"));
  // indexOf gives -1 for missing text, and any later position would beat that, so the phrase has
  // to be proven present before the order is compared.
  EXPECT_GT(ime, 0) << str(opis);
  EXPECT_GT(opis.indexOf(QStringLiteral("pg_hba.conf")), ime) << str(opis);
  EXPECT_FALSE(opis.contains(QStringLiteral("FATAL"))) << str(opis);
}

// A role that must give its password: the test cluster trusts everyone else,
// so a line for this role alone goes before its other rules.
TEST(PrijavaServeraLozinkom, TheTypedPasswordReachesTheServerUnchanged) {
  PostgresCluster* klaster = PostgresCluster::shared();
  ASSERT_NE(klaster, nullptr) << str(PostgresCluster::startError());
  ZaboraviLozinke();
  Connection admin(klaster->connectionString(QStringLiteral("postgres")));
  ASSERT_TRUE(admin.open());
  const QString uloga = QStringLiteral("prijava_%1").arg(QCoreApplication::applicationPid());
  const auto naredba = admin.scalar(
      QStringLiteral("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', ?::text, ?::text)"), {uloga, kLozinka});
  ASSERT_TRUE(naredba && admin.execute(naredba->toString())) << str(admin.lastErrorText());
  const auto hba = admin.scalar(QStringLiteral("SELECT current_setting('hba_file')"));
  ASSERT_TRUE(hba.has_value());
  QFile pravila(hba->toString());
  ASSERT_TRUE(pravila.open(QIODevice::ReadOnly));
  const QByteArray stara = pravila.readAll();
  pravila.close();
  // Replaces the whole rules file and reports false on a short write as well as on a failed open.
  auto upisi = [&](const QByteArray& sadrzaj) {
    QFile f(hba->toString());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(sadrzaj) == sadrzaj.size();
  };
  // Set up before the rules change, so it also runs when a failed ASSERT returns early. The old
  // rules are written before the reload that makes the server read them, and admin, declared
  // earlier, is still open here.
  const auto vrati = qScopeGuard([&] {
    upisi(stara);
    admin.execute(QStringLiteral("SELECT pg_reload_conf()"));
    admin.execute(QStringLiteral("DROP ROLE IF EXISTS ") + uloga);
    ZaboraviLozinke();
  });
  // PostgreSQL uses the first matching rule, so this line must stand ahead of the trusting ones.
  ASSERT_TRUE(upisi("host all " + uloga.toUtf8() + " 127.0.0.1/32 scram-sha-256\n" + stara));
  ASSERT_TRUE(admin.execute(QStringLiteral("SELECT pg_reload_conf()")));
  // pg_reload_conf only signals the server and returns at once; the pause gives the new rules time
  // to take effect.
  QThread::msleep(500);

  const ConnectionString cs(klaster->connectionString(QStringLiteral("postgres")));
  PodaciPrijave p;
  p.server = cs.dataSource();
  p.baza = QStringLiteral("postgres");
  p.korisnikSistema = false;
  p.korisnik = uloga;
  // The wrong password goes first: its refusal proves that the server really checks this role,
  // without which the success below would mean nothing.
  p.lozinka = kLozinka + QLatin1Char('x');
  QString greska;
  EXPECT_FALSE(ProbajPrijavu(p, nullptr, &greska)) << "a wrong password is refused";
  EXPECT_FALSE(greska.contains(QStringLiteral("t;a'jn")));
  p.lozinka = kLozinka;
  ASSERT_TRUE(ProbajPrijavu(p, nullptr, &greska)) << str(greska);
  // The session's other connections find it without being given it.
  Connection radna(KonekcijaPrijave(p));
  EXPECT_TRUE(radna.open()) << str(radna.lastErrorText());
  // Confirms the session runs as the new role and did not fall back to the cluster's own user.
  EXPECT_EQ(str(radna.scalar(QStringLiteral("SELECT current_user")).value_or(QVariant()).toString()), str(uloga));
}

}  // namespace
}  // namespace orsek::test
