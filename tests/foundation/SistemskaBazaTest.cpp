/*
 * Runs GetVrkSysConnString and KonekcijaZaGodinu and checks, besides the strings they return, what
 * they leave behind: the stored SisBaza value, the error log, files on disk and notices. Questions
 * are answered by a SkriptaPitanja filled in beforehand, except in one test that clicks a real
 * MsgBoxYu. The code under test works on globals, so a test first resets them and then makes a
 * PrivatniFolderi, which sets ORSEK_HOME and gPutBaze; in the other order the reset would empty
 * gPutBaze again. The year tests run on the full database fixture, the others on small SQLite
 * files in the private folder.
 */
#include "foundation/SistemskaBaza.h"

#include "foundation/Connection.h"
#include "foundation/Poruka.h"

#include "SistemskaBazaFixture.h"
#include "dialogs/MsgBoxYu.h"
#include "support/ModalWindow.h"
#include "support/OdgovoriPorukom.h"
#include "support/SkriptaPitanja.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace orsek {
namespace {

using test::lokalno;
using test::str;
using Vrsta = test::Izreceno::Vrsta;

// The section of the local settings that holds SisBaza. It is not the fixture's kSekcija, so
// lokalno and postaviLokalno would look in another section and miss this value.
const QString kRadnaStanica = QStringLiteral("Vrk ProBaza");

// Reads the settings again on every call, so a test can tell what was stored apart from what was
// returned.
QString sisBaza() {
  return LokalIni(QStringLiteral("GET"), kRadnaStanica, QStringLiteral("SisBaza"));
}

// Replaces the whole file; the folder must exist already. A failed ASSERT leaves just this
// function, and the calling test goes on with the failure recorded.
void pisi(const QString& putanja, const QByteArray& sadrzaj) {
  QFile f(putanja);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(sadrzaj);
}

// The icons of the notices the answers were told, in order.
std::vector<MessageIcon> ikoneObavestenja(const test::SkriptaPitanja& odgovori) {
  std::vector<MessageIcon> ikone;
  for (const test::Izreceno& i : odgovori.izreceno())
    if (i.vrsta == Vrsta::Obavestenje) ikone.push_back(i.ikona);
  return ikone;
}

// ---------------------------------------------------------------------------
// GetVrkSysConnString: what is asked, tested and stored.

struct PitanjeSlucaj {
  // Also the test's name through the suite's name function, so it must be unique and made of
  // letters, digits or underscores, as gtest demands.
  const char* opis;
  // An empty text writes nothing before the call. The mark N stands for a workstation that
  // declined earlier: the call then asks nothing.
  const char* sacuvano;  ///< SisBaza before the call
  int tip;               ///< the answer to the kind question
  const char* unos;      ///< the answer in the input box
  // Scripted in every case, but reached just where the first answer did not open and the box comes
  // up again.
  const char* drugi;     ///< the answer when the box is asked again
  const char* rezultat;
  const char* posle;  ///< SisBaza after the call
  int pitanja;        ///< how many kind questions were asked
  int unosi;          ///< how many times the input box was asked
  // Looked for inside the notice, so an empty text would match whatever cause is shown; nullptr is
  // the way to demand no notice.
  const char* uzrok;  ///< the cause shown after "cannot open" (nullptr: no message)
  bool log;           ///< the failure went to the error log
};

// Printed by its description: gtest would otherwise print the struct's
// bytes, its padding among them, which memcheck reports as unset.
void PrintTo(const PitanjeSlucaj& s, std::ostream* os) {
  *os << s.opis;
}

class GetVrkSysConnStringTest : public ::testing::TestWithParam<PitanjeSlucaj> {
 protected:
  void SetUp() override {
    test::resetujGlobaleIzbora();
    m_folderi = std::make_unique<test::PrivatniFolderi>();
    test::clearRecordedMessages();
    // Opening with CreateIfMissing puts a real sys.db on disk, which the kDobra cases then find.
    Connection nova(QStringLiteral("Provider=SQLite;Data Source=") + m_folderi->podaci() + QStringLiteral("/sys.db"));
    ASSERT_TRUE(nova.open(OpenMode::CreateIfMissing));
    // 4096 letters x lack the header of an SQLite file, so this one exists but is refused as a
    // database.
    pisi(m_folderi->podaci() + QStringLiteral("/ostecena.db"), QByteArray(4096, 'x'));
  }
  // The globals go first because resetting them closes gSysKonekcija, which may still refer to a
  // file in the folder that m_folderi.reset() removes.
  void TearDown() override {
    test::resetujGlobaleIzbora();
    m_folderi.reset();
    test::clearRecordedMessages();
  }
  // Puts the test's folders into a case's text.
  QString tekst(const char* t) const {
    // The folder gets a new name in each test, so the static cases write {podaci} and have it
    // filled in here.
    return QString::fromUtf8(t).replace(QStringLiteral("{podaci}"), m_folderi->podaci());
  }
  // Held by pointer so that SetUp can make it after the reset and TearDown can remove it after the
  // connection is closed.
  std::unique_ptr<test::PrivatniFolderi> m_folderi;
};

TEST_P(GetVrkSysConnStringTest, AsksTestsAndStoresAsTheWorkstationNeeds) {
  const PitanjeSlucaj& c = GetParam();
  if (*c.sacuvano != '\0')
    LokalIni(QStringLiteral("WRITE"), kRadnaStanica, QStringLiteral("SisBaza"), tekst(c.sacuvano));
  // The stored cases script vbCancel although no question is due; one asked after all would break
  // the expected count of 0.
  test::SkriptaPitanja odgovori({}, {}, c.tip);
  odgovori.unosi({tekst(c.unos), tekst(c.drugi)});

  EXPECT_EQ(str(GetVrkSysConnString(odgovori)), str(tekst(c.rezultat)));
  EXPECT_EQ(str(sisBaza()), str(tekst(c.posle)));
  EXPECT_EQ(odgovori.broj(Vrsta::Pitanje), c.pitanja);
  const QStringList predlozi = odgovori.predlozi();
  // An ASSERT, since the lines below index into the list.
  ASSERT_EQ(predlozi.size(), c.unosi);
  if (c.unosi > 0) {
    // The box opens with a proposal that follows the kind answer: vbNo gives the fixed PostgreSQL
    // text, otherwise it is VRKSys.db in this test's data folder.
    EXPECT_EQ(str(predlozi[0]), c.tip == vbNo ? "Provider=PostgreSQL;Data Source=SERVER;Initial Catalog=VrkSys"
                                              : str(tekst("Provider=SQLite;Data source={podaci}/VRKSys.db")));
  }
  // Asked again, the box holds the answer that failed, to be mended.
  if (c.unosi > 1) {
    EXPECT_EQ(str(predlozi[1]), str(tekst(c.unos)));
  }
  const QStringList poruke = odgovori.tekstovi(Vrsta::Obavestenje);
  ASSERT_EQ(poruke.size(), c.uzrok != nullptr ? 1 : 0);
  if (c.uzrok != nullptr) {
    EXPECT_EQ(ikoneObavestenja(odgovori)[0], MessageIcon::Critical);
    const QString pocetak = QStringLiteral("Nije moguće otvoriti sistemsku bazu podataka.\n");
    EXPECT_TRUE(poruke[0].startsWith(pocetak)) << str(poruke[0]);
    // The heading is skipped first, so the cause has to stand in the part after it and the wording
    // around it stays free.
    EXPECT_TRUE(poruke[0].mid(pocetak.size()).contains(tekst(c.uzrok))) << str(poruke[0]);
  }
  EXPECT_TRUE(test::recordedMessages().empty()) << "nothing shown past the caller";
  // The log is searched for the procedure's name; a case without a failure must leave no such
  // entry.
  EXPECT_EQ(m_folderi->log().contains(QLatin1String("GetVrkSysConnString")), c.log);
  // Guards TypedWithPassword: its answer carries a password, while both the result and the stored
  // value are expected to equal kDobra, which has none.
  EXPECT_FALSE(sisBaza().contains(QLatin1String("tajna"))) << "no password in the settings file";
}

const char* const kDobra = "Provider=SQLite;Data Source={podaci}/sys.db";
// The folder nova does not exist beforehand, so a typed answer has to make both the folder and the
// file.
const char* const kNova = "Provider=SQLite;Data Source={podaci}/nova/sys.db";
// No test step makes this file. A typed path may be created, but a stored one that is missing
// counts as a failure and is not made anew.
const char* const kNema = "Provider=SQLite;Data Source={podaci}/nema.db";
const char* const kOstecena = "Provider=SQLite;Data Source={podaci}/ostecena.db";
// A file cannot be made inside another file.
const char* const kNemoguca = "Provider=SQLite;Data Source={podaci}/ostecena.db/sys.db";

// Declining at any point stores N, while a stored string that fails to open is kept as it was
// (StoredDoesNotOpen). TypedDamagedThenMended shows the longest path: the kind is asked once,
// kOstecena fails, is logged and told in one notice, the box is asked a second time, and kDobra
// opens and is stored. That gives pitanja 1 and unosi 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetVrkSysConnStringTest,
    ::testing::Values(
        PitanjeSlucaj{"NoneStored", "N", vbYes, "", "", "", "N", 0, 0, nullptr, false},
        PitanjeSlucaj{"CancelledKind", "", vbCancel, "", "", "", "N", 1, 0, nullptr, false},
        PitanjeSlucaj{"AnsweredNo", "", vbYes, "no", "", "", "N", 1, 1, nullptr, false},
        PitanjeSlucaj{"CancelledBox", "", vbNo, "", "", "", "N", 1, 1, nullptr, false},
        PitanjeSlucaj{"TypedAndOpens", "", vbYes, kDobra, "", kDobra, kDobra, 1, 1, nullptr, false},
        PitanjeSlucaj{"TypedWithPassword", "", vbYes, "Provider=SQLite;Data Source={podaci}/sys.db;Password=tajna", "",
                      kDobra, kDobra, 1, 1, nullptr, false},
        PitanjeSlucaj{"ProposalAccepted", "", vbYes, "Provider=SQLite;Data source={podaci}/VRKSys.db", "",
                      "Provider=SQLite;Data source={podaci}/VRKSys.db",
                      "Provider=SQLite;Data source={podaci}/VRKSys.db", 1, 1, nullptr, false},
        PitanjeSlucaj{"TypedNewFolderIsMade", "", vbYes, kNova, "", kNova, kNova, 1, 1, nullptr, false},
        PitanjeSlucaj{"TypedDamagedThenDeclined", "", vbYes, kOstecena, "", "", "N", 1, 2, "", true},
        PitanjeSlucaj{"TypedDamagedThenMended", "", vbYes, kOstecena, kDobra, kDobra, kDobra, 1, 2, "", true},
        PitanjeSlucaj{"TypedCannotBeMade", "", vbYes, kNemoguca, "", "", "N", 1, 2, "{podaci}/ostecena.db", true},
        PitanjeSlucaj{"StoredOpens", kDobra, vbCancel, "", "", kDobra, kDobra, 0, 0, nullptr, false},
        PitanjeSlucaj{"StoredDoesNotOpen", kNema, vbCancel, "", "", "", kNema, 0, 0, "{podaci}/nema.db", true}),
    [](const ::testing::TestParamInfo<PitanjeSlucaj>& info) { return std::string(info.param.opis); });

// The file a first start makes for the system database is its owner's alone,
// and the next start finds it without asking.
TEST(GetVrkSysConnString, MadeFileIsTheOwnersAndNotAskedForAgain) {
  // The first call has to create the file and the second has to live on what the first one stored.
  test::resetujGlobaleIzbora();
  test::PrivatniFolderi folderi;
  test::SkriptaPitanja odgovori({}, {}, vbYes);
  odgovori.unosi({QStringLiteral("Provider=SQLite;Data source=") + folderi.podaci() + QStringLiteral("/VRKSys.db")});
  const QString prva = GetVrkSysConnString(odgovori);
  ASSERT_FALSE(prva.isEmpty());
  const QString fajl = folderi.podaci() + QStringLiteral("/VRKSys.db");
  ASSERT_TRUE(QFileInfo::exists(fajl));
  // Takes the owner's and the current user's read and write bits away; anything left over, such as
  // a group, other or execute bit, fails the test.
  EXPECT_EQ(QFile::permissions(fajl) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFile::Permissions());
  EXPECT_TRUE(RadnaStanicaImaSistemskuBazu());
  // The same script serves both calls, so the count below staying at 1 shows that the second
  // answer came from the settings.
  EXPECT_EQ(str(GetVrkSysConnString(odgovori)), str(prva));
  EXPECT_EQ(odgovori.broj(Vrsta::Pitanje), 1);
  // Runs while folderi still exists, so gSysKonekcija is closed before its folder is removed.
  test::resetujGlobaleIzbora();
}

// The first question names the engines the program uses.
TEST(GetVrkSysConnString, FirstQuestionNamesSqliteAndPostgresql) {
  test::resetujGlobaleIzbora();
  test::PrivatniFolderi folderi;
  // Set up before the call, because the call blocks for as long as the modal box is open.
  test::whenModalShown<MsgBoxYu>([](MsgBoxYu& box) {
    QLabel* prompt = box.findChild<QLabel*>(QStringLiteral("lblPrompt"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->text().contains(QLatin1String("SQLite ili PostgreSQL"))) << str(prompt->text());
    EXPECT_FALSE(prompt->text().contains(QLatin1String("Access")));
    QStringList natpisi;
    for (int i = 0; i < 3; ++i) {
      auto* dugme = box.findChild<QPushButton*>(QStringLiteral("Button%1").arg(i));
      ASSERT_NE(dugme, nullptr);
      // The ampersand marks the shortcut letter and is no part of the wording. text() returns a
      // copy, so the button keeps its own.
      natpisi << dugme->text().remove(QLatin1Char('&'));
    }
    EXPECT_EQ(natpisi,
              (QStringList{QStringLiteral("SQLite"), QStringLiteral("PostgreSQL"), QStringLiteral("Odustani")}));
    // Button2 is Odustani; the click ends the modal box and lets the call below return an empty
    // string.
    box.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
  });
  EXPECT_TRUE(GetVrkSysConnString().isEmpty());
  EXPECT_FALSE(RadnaStanicaImaSistemskuBazu());
  test::resetujGlobaleIzbora();
}

// A caller that tells the failures itself gets each one, in the order met,
// and the program's message box stays untouched.
TEST(GetVrkSysConnString, TellsTheFailuresThroughTheCallersNotice) {
  test::resetujGlobaleIzbora();
  test::PrivatniFolderi folderi;
  test::clearRecordedMessages();
  const QString nema = QStringLiteral("Provider=SQLite;Data Source=") + folderi.podaci() + QStringLiteral("/nema.db");
  const QString nemoguca = QStringLiteral("Provider=SQLite;Data Source=") + folderi.podaci() + QStringLiteral("/x/y");
  // With x being a plain file, the path x/y of nemoguca can be neither opened nor created.
  pisi(folderi.podaci() + QStringLiteral("/x"), "datoteka, ne folder");
  test::SkriptaPitanja odgovori({}, {}, vbYes);
  LokalIni(QStringLiteral("WRITE"), kRadnaStanica, QStringLiteral("SisBaza"), nema);
  EXPECT_TRUE(GetVrkSysConnString(odgovori).isEmpty()) << "a stored one that does not open";
  // Empties the stored value, so that the second call starts with the questions again instead of
  // the string that failed.
  LokalIni(QStringLiteral("WRITE"), kRadnaStanica, QStringLiteral("SisBaza"), QString());
  // A single answer is queued: it fails, and when the box returns there is none left, which ends
  // the call.
  odgovori.unosi({nemoguca});
  EXPECT_TRUE(GetVrkSysConnString(odgovori).isEmpty()) << "an answer that cannot be made, then none";
  // One critical notice from each of the two calls, collected by the same script.
  EXPECT_EQ(ikoneObavestenja(odgovori), std::vector<MessageIcon>(2, MessageIcon::Critical));
  const QStringList receno = odgovori.tekstovi(Vrsta::Obavestenje);
  ASSERT_EQ(receno.size(), 2) << str(receno.join(u'|'));
  for (const QString& tekst : receno)
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("Nije moguće otvoriti sistemsku bazu podataka.\n"))) << str(tekst);
  EXPECT_TRUE(test::recordedMessages().empty());
  test::resetujGlobaleIzbora();
}

TEST(GetVrkSysConnString, LeavesTheTestedConnectionClosed) {
  test::resetujGlobaleIzbora();
  test::PrivatniFolderi folderi;
  const QString dobra = QStringLiteral("Provider=SQLite;Data Source=") + folderi.podaci() + QStringLiteral("/sys.db");
  Connection nova(dobra);
  ASSERT_TRUE(nova.open(OpenMode::CreateIfMissing));
  LokalIni(QStringLiteral("WRITE"), kRadnaStanica, QStringLiteral("SisBaza"), dobra);
  // The name says it: with a stored string that opens, the script's answers are not needed.
  test::SkriptaPitanja nikoNePita({}, {}, 0);
  EXPECT_EQ(str(GetVrkSysConnString(nikoNePita)), str(dobra));
  // The connection object stays behind for later use but closed, so whoever takes it from
  // gSysKonekcija has to open it first.
  ASSERT_TRUE(gSysKonekcija);
  EXPECT_FALSE(gSysKonekcija->isOpen());
  test::resetujGlobaleIzbora();
}

// ---------------------------------------------------------------------------
// KonekcijaZaGodinu: a year's database from table Godine and the provider parts.

struct GodinaSlucaj {
  const char* opis;
  const char* baza;       ///< Godine.Baza; nullptr for no row
  const char* konekcija;  ///< Godine.Konekcija
  const char* jet;        ///< the data-folder KonekcijaJET
  const char* sql;        ///< the data-folder KonekcijaSQL
  const char* rezultat;
};

// Makes two databases besides the system database itself, a file and a server catalog, so that
// years of both sorts are composed whichever kind the system database has.
class KonekcijaZaGodinuTest : public test::SistemskaBazaTest {
 protected:
  void SetUp() override {
    SistemskaBazaTest::SetUp();
    QString greska;
    // newDatabase gives a connection string, empty on failure with the reason in greska; the tests
    // need just its parts.
    const QString fajl = test::newDatabase(DbKind::Embedded, folder(), greska);
    ASSERT_FALSE(fajl.isEmpty()) << str(greska);
    m_fajl = ConnectionString(fajl).dataSource();
    const ConnectionString server(test::newDatabase(DbKind::Server, folder(), greska));
    ASSERT_FALSE(server.catalog().isEmpty()) << str(greska);
    m_katalog = server.catalog();
    m_server = server.dataSource();
    napraviFirme({{"A1", "Alfa", "Bar", "", true}});
    gSysKonekcijaString = connectionString();
    // The server to use when a year names a catalog alone: the row {katalog} becomes Data
    // source={server};Initial Catalog={katalog}.
    gImeSQLServera = m_server;
  }
  QString tekst(const char* t) const {
    return QString::fromUtf8(t)
        .replace(QStringLiteral("{fajl}"), m_fajl)
        .replace(QStringLiteral("{katalog}"), m_katalog)
        .replace(QStringLiteral("{server}"), m_server)
        .replace(QStringLiteral("{podaci}"), podaci());
  }
  QString m_fajl;
  QString m_katalog;
  QString m_server;
};

TEST_P(KonekcijaZaGodinuTest, ComposesAndTestsTheYearsConnection) {
  // The provider part comes from Godine.Konekcija when that is long enough to be one, otherwise
  // from the settings. So a=1 is passed over for KonekcijaSQL, while the row's own part is used
  // with user id respelled as User ID and its password dropped. A file takes an SQLite provider
  // even where the settings also hold one for PostgreSQL.
  const std::vector<GodinaSlucaj> slucajevi = {
      {"a file", "{fajl}", nullptr, "", "", "Provider=SQLite;Data source={fajl};"},
      {"a file, provider from settings", "{fajl}", "User ID=x", "Provider=SQLite;", "Provider=PostgreSQL;",
       "Provider=SQLite;Data source={fajl};"},
      {"a catalog on the last server", "{katalog}", nullptr, "", "Provider=PostgreSQL;User ID=orsek;",
       "Provider=PostgreSQL;User ID=orsek;Data source={server};Initial Catalog={katalog}"},
      {"the year's own part, its password left out", "{server};Initial Catalog={katalog}",
       "Provider=PostgreSQL;user id=orsek;Password=tajna", "", "Provider=PostgreSQL;",
       "Provider=PostgreSQL;User ID=orsek;Data source={server};Initial Catalog={katalog}"},
      {"a short own part is ignored", "", "a=1", "",
       "Provider=PostgreSQL;User ID=orsek;Data Source={server};Initial Catalog={katalog};",
       "Provider=PostgreSQL;User ID=orsek;Data Source={server};Initial Catalog={katalog};"},
      {"no row: the provider part alone", nullptr, nullptr, "",
       "Provider=PostgreSQL;User ID=orsek;Data Source={server};Initial Catalog={katalog};",
       "Provider=PostgreSQL;User ID=orsek;Data Source={server};Initial Catalog={katalog};"},
      {"no row and no provider parts", nullptr, nullptr, "", "", ""},
      {"a file that is not there", "{podaci}/nema.db", nullptr, "", "", ""},
  };
  int godina = 2001;
  for (const GodinaSlucaj& c : slucajevi) {
    // Counts up before use, so the first case is 2002 and each case has a year of its own,
    // untouched by earlier rows.
    const QString g = QString::number(++godina);
    if (c.baza != nullptr) {
      // A nullptr becomes a null QString, which dodajGodinu writes as a database null.
      dodajGodinu(QStringLiteral("A1"), g, tekst(c.baza), c.konekcija == nullptr ? QString() : tekst(c.konekcija));
    }
    // The whole file is rewritten before each call, so no provider part is left from the case
    // before.
    pisi(podaci() + QStringLiteral("/vrk.ini"),
         ("[OrsekBaza]\nKonekcijaJET=" + tekst(c.jet) + "\nKonekcijaSQL=" + tekst(c.sql) + "\n").toUtf8());
    const QString rezultat = KonekcijaZaGodinu(QStringLiteral("A1"), g);
    EXPECT_EQ(str(rezultat), str(tekst(c.rezultat))) << c.opis;
    EXPECT_FALSE(rezultat.contains(QLatin1String("tajna"))) << c.opis;
  }
  // A1 does have a row for 2002, from the first case, so the empty answer is due to the code B9.
  EXPECT_EQ(str(KonekcijaZaGodinu(QStringLiteral("B9"), QStringLiteral("2002"))), "")
      << "a code that is no company of Firma has no year";

  // Both the connection and its string go; A1 in 2002 had an answer above, so the empty one now
  // comes from the absent system database.
  ZatvoriKonekciju(gSysKonekcija);
  gSysKonekcijaString.clear();
  EXPECT_EQ(str(KonekcijaZaGodinu(QStringLiteral("A1"), QStringLiteral("2002"))), "")
      << "without a system database there is no year";
}

ORSEK_ON_EVERY_DATABASE(KonekcijaZaGodinuTest);

}  // namespace
}  // namespace orsek
