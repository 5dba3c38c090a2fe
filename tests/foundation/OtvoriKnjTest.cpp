/*
 * Runs OtvoriKnj against real system databases and checks what it leaves behind: settings in the
 * local and shared files, globals such as gImeBaze and gFirmaSifra, recorded messages and the log.
 * The chooser is passed in as a function, so each fixture supplies one that drives a real
 * IzborKnjige without a user and counts how often it was asked. OtvoriKnjTest starts from a system
 * database that opens and runs for the database kinds it is instantiated with.
 * SistemskaBazaNeOtvaraTest starts from bare private folders and covers a system database that is
 * missing, damaged or out of reach. The globals outlive a single call, so tests set the ones they
 * depend on before calling OtvoriKnj.
 */
#include "foundation/OtvoriKnj.h"

#include "dialogs/GlavniProzor.h"
#include "foundation/Firma.h"
#include "foundation/IzborKnjige.h"
#include "foundation/Recordset.h"
#include "foundation/SqlIdentifier.h"

#include "SistemskaBazaFixture.h"
#include "support/NeispravneBaze.h"
#include "support/OdgovoriPorukom.h"
#include "support/SkriptaPitanja.h"
#include "support/StarijiRaspored.h"

#include <QFileInfo>
#include <QLabel>

#include <vector>

namespace orsek {
namespace {

using test::lokalno;
using test::postaviLokalno;
using test::postaviZajednicko;
using test::str;
using test::zajednicko;

// What the chooser was given and what it answered.
struct Izbor {
  // Adds up over all calls in one test, so a test with two openings sees the sum; zero means the
  // list was not needed.
  int prikazano = 0;
  // The code OtvoriKnj asked to have preselected in the latest call; empty when there was none to
  // offer.
  QString strKnj;
  QStringList sifre;  ///< the codes of the list it was given
};

class OtvoriKnjTest : public test::SistemskaBazaTest {
 protected:
  void SetUp() override {
    SistemskaBazaTest::SetUp();
    postaviSistemskuBazu();
  }

  // A chooser that confirms `sifra` for `godina` through the chooser's own
  // work, or leaves without a choice when `sifra` is empty.
  PrikazIzboraKnjige bira(const QString& sifra, const QString& godina) {
    // The lambda holds copies of the code and the year but writes through `this`, so it may be
    // used only while the fixture lives.
    return [this, sifra, godina](const QString& sqlStr, const QVariantList& parametri, const QString& strKnj) {
      ++m_izbor.prikazano;
      m_izbor.strKnj = strKnj;
      IzborKnjige izbor;
      // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
      // return an outcome.
      EXPECT_TRUE(izbor.Otvori(sqlStr, parametri, strKnj)) << str(izbor.konekcija().lastErrorText());
      // The codes are read after this call, and the limit to the user's companies still holds
      // then: user 7 is expected to see 001,003 and not all three.
      izbor.PrikaziSve(true);
      // Unlike the counter, the list is emptied for each call and describes the latest one.
      m_izbor.sifre.clear();
      for (int red = 0; red < izbor.rowCount(); ++red) {
        m_izbor.sifre << izbor.index(red, 0).data().toString();
        // A code that is not in the list moves nothing, and the row that was current stays current
        // for Izaberi.
        if (izbor.index(red, 0).data().toString() == sifra) izbor.postaviTekuciRed(red);
      }
      if (sifra.isEmpty()) {
        izbor.Odustani();
      } else {
        EXPECT_EQ(izbor.Izaberi(godina), IzborKnjige::Ishod::Izabrano);
      }
      // Both ways out pass through here before OK, Knjigovodstvo and KonekcijaGod are read into
      // the answer.
      izbor.Zavrsi();
      return IshodIzboraKnjige{izbor.OK, izbor.Knjigovodstvo, izbor.KonekcijaGod};
    };
  }

  // Company 003 has no town, which gives the short title "Treća 003 / 2021", while 002 gives
  // "Druga - Kotor 002 / 2022".
  void tri() {
    napraviFirme({{"001", "Prva", "Bar", "/p/prva.db"},
                  {"002", "Druga", "Kotor", "/p/druga.db"},
                  {"003", "Treća", "", "/p/treca.db"}});
  }

  Izbor m_izbor;
};

// Builds Firma and Godine with only the older columns, fills them, and lets a single OtvoriKnj
// both extend the tables and open a company through the new columns.
TEST_P(OtvoriKnjTest, OneCallBringsAnOldSystemDatabaseUpToDate) {
  // Firma and Godine in the older layout of the system database.
  ASSERT_TRUE(test::napraviStarijiRaspored(
      db(), SqlTabeleFirma(kind()), QStringLiteral("Firma"),
      {QStringLiteral("Id"), QStringLiteral("Sifra"), QStringLiteral("Firma"), QStringLiteral("Ime"),
       QStringLiteral("Mesto"), QStringLiteral("Adresa"), QStringLiteral("ZiroRacun"), QStringLiteral("Telefon"),
       QStringLiteral("Slika"), QStringLiteral("Baza"), QStringLiteral("MaticniBroj"), QStringLiteral("RegBroj"),
       QStringLiteral("SifraDelatnosti"), QStringLiteral("Fax"), QStringLiteral("PIB"),
       QStringLiteral("SifraPoslovnice")}))
      << db().lastErrorText().toStdString();
  ASSERT_TRUE(test::napraviStarijiRaspored(
      db(), SqlTabeleGodine(kind()), QStringLiteral("Godine"),
      {QStringLiteral("Id"), QStringLiteral("Sifra"), QStringLiteral("Godina"), QStringLiteral("Baza")}))
      << db().lastErrorText().toStdString();
  // S1 gets a row in Godine below; S2 has neither a year nor a database, and serves the second
  // call with the year 2002.
  ASSERT_TRUE(
      db().execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Mesto, Baza) VALUES "
                                  "(1, 'S1', 'Stara', 'Tivat', '/p/s1.db'), (2, 'S2', 'Starija', '', '')")));
  // The path differs from the company's own /p/s1.db, so gImeBaze shows later that the year's row
  // was used and not the company's.
  ASSERT_TRUE(
      db().execute(QStringLiteral("INSERT INTO Godine (Sifra, Godina, Baza) VALUES ('S1', '2024', '/p/s1-2024.db')")));

  ASSERT_TRUE(OtvoriKnj(true, bira(QStringLiteral("S1"), QStringLiteral("2024"))));
  EXPECT_EQ(m_izbor.prikazano, 1);

  // Names are compared without regard to case, since PostgreSQL folds unquoted identifiers to
  // lower case.
  const QStringList firma = tableColumns(db(), QStringLiteral("Firma"));
  for (const char* kolona :
       {"Aktivno", "ZiroRacun1", "ZiroRacun2", "ZiroRacun3", "Banka", "Banka1", "Banka2", "Banka3", "Opstina",
        "Direktor", "PIBRadnika", "email", "Konfiguracija", "Registracija", "DatumRegistracije", "BazaOrsek"}) {
    EXPECT_TRUE(firma.contains(QLatin1String(kolona), Qt::CaseInsensitive)) << kolona;
  }
  const QStringList godine = tableColumns(db(), QStringLiteral("Godine"));
  EXPECT_TRUE(godine.contains(QStringLiteral("Aktivno"), Qt::CaseInsensitive));
  EXPECT_TRUE(godine.contains(QStringLiteral("Konekcija"), Qt::CaseInsensitive));
  EXPECT_TRUE(PostojiTabela(QStringLiteral("secUsersFirma"), &db()));

  // Both rows were inserted before these two columns existed, so the values read here were filled
  // in by the upgrade.
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Aktivno, Konfiguracija FROM Firma")));
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    EXPECT_TRUE(rs.value(u"Aktivno").toBool()) << "every old company is active";
    EXPECT_EQ(str(rs.text(u"Konfiguracija")), "vrk");
  }
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Aktivno = ?"), {true})->toInt(), 1);
  EXPECT_EQ(str(gImeBaze), "/p/s1-2024.db") << "the year, found through the new columns";

  ASSERT_TRUE(OtvoriKnj(true, bira(QStringLiteral("S2"), QStringLiteral("2002")))) << "a second call has nothing to do";
  EXPECT_EQ(str(gFirmaSifra), "S2");
}

// No company is added before the call, so OtvoriKnj fails before it reaches the chooser, and the
// tables the upgrade would bring must not remain.
TEST_P(OtvoriKnjTest, ASystemDatabaseWithoutCompaniesIsReportedAndLeftAsItWas) {
  ASSERT_FALSE(OtvoriKnj(true, bira(QStringLiteral("001"), QStringLiteral("2024"))));
  EXPECT_EQ(m_izbor.prikazano, 0);
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Godine"), &db())) << "the upgrade was undone as a whole";
  EXPECT_FALSE(PostojiTabela(QStringLiteral("secUsersFirma"), &db()));
  // ASSERT stops the test here when the count is wrong, since the next line reads the first
  // message.
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_EQ(str(test::recordedMessages()[0].text),
            str(QStringLiteral("Ne postoje podaci o aktivnim korisnicima sistema ili su trenutno nedostupni zbog "
                               "greške :\n") +
                lokacijaSistemske()));
  // The system connection is dropped on failure just as it is after a successful opening.
  EXPECT_FALSE(gSysKonekcija);
  EXPECT_TRUE(log().contains(QLatin1String("OtvoriKnj.errFirma")));
}

// With an answers object as third argument the same failure text arrives there, and the ordinary
// message record stays empty.
TEST_P(OtvoriKnjTest, ItsFailureGoesToTheCallersAnswersOnly) {
  test::SkriptaPitanja pitanja;
  ASSERT_FALSE(OtvoriKnj(true, bira(QStringLiteral("001"), QStringLiteral("2024")), pitanja));
  ASSERT_EQ(pitanja.tekstovi().size(), 1);
  EXPECT_TRUE(pitanja.tekstovi()[0].startsWith(QStringLiteral("Ne postoje podaci o aktivnim korisnicima sistema")))
      << str(pitanja.tekstovi()[0]);
  EXPECT_TRUE(test::recordedMessages().empty());
}

// The upgrade is made to fail between two tables: Firma is a real table it can extend, Godine a
// view it cannot. Firma must then be back at its three columns.
TEST_P(OtvoriKnjTest, AnUpgradeThatFailsHalfwayIsUndoneAsAWhole) {
  // An older layout of Firma, which the upgrade extends.
  ASSERT_TRUE(test::napraviStarijiRaspored(db(), SqlTabeleFirma(kind()), QStringLiteral("Firma"),
                                           {QStringLiteral("Id"), QStringLiteral("Sifra"), QStringLiteral("Firma")}))
      << db().lastErrorText().toStdString();
  // There is no column list, so the insert depends on the older layout having exactly these three
  // columns in this order.
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Firma VALUES (1, 'S1', 'Stara')")));
  // Years kept in a view cannot gain columns: the upgrade fails after it changed Firma.
  ASSERT_TRUE(
      db().execute(QStringLiteral("CREATE VIEW Godine AS SELECT Sifra, Sifra AS Godina, Firma AS Baza FROM Firma")));
  EXPECT_FALSE(OtvoriKnj(true, bira(QStringLiteral("S1"), QStringLiteral("2002"))));
  EXPECT_EQ(m_izbor.prikazano, 0);
  // Joining the whole list checks names, number and order at once; lower case evens out the
  // database kinds.
  const QStringList firma = tableColumns(db(), QStringLiteral("Firma"));
  EXPECT_EQ(str(firma.join(u',').toLower()), "id,sifra,firma") << "no column of the upgrade stays";
  EXPECT_FALSE(PostojiTabela(QStringLiteral("secUsersFirma"), &db()));
  EXPECT_EQ(test::recordedMessages().size(), 1u);
}

// Rows in secUsersFirma limit a user to the companies named there, and a user without rows sees
// all of them.
TEST_P(OtvoriKnjTest, TheListHoldsTheUsersCompaniesOrAll) {
  tri();
  ASSERT_TRUE(db().execute(SqlTabeleSecUsersFirma(kind())));
  // User 7 gets 003 before 001, yet 001,003 is expected, so the check covers the order of the list
  // too.
  ASSERT_TRUE(
      db().execute(QStringLiteral("INSERT INTO secUsersFirma (UserId, FirmaSifra) VALUES "
                                  "('7', '003'), ('7', '001'), ('8', '002')")));
  struct Slucaj {
    int korisnik;
    const char* sifre;
  };
  for (const Slucaj& c : {Slucaj{7, "001,003"}, Slucaj{8, "002"}, Slucaj{9, "001,002,003"}}) {
    gKorisnikId = c.korisnik;
    // The chooser is left without a choice; the call still succeeds and the codes it was shown are
    // what counts.
    ASSERT_TRUE(OtvoriKnj(true, bira({}, {})));
    EXPECT_EQ(str(m_izbor.sifre.join(u',')), c.sifre) << "user " << c.korisnik;
  }
}

// Opens the same company once per kind of location and checks that the local settings, the globals
// and the status line all follow the choice.
TEST_P(OtvoriKnjTest, TheChoiceIsRecordedForTheNextOpening) {
  tri();
  struct Slucaj {
    const char* baza;
    // The year's own connection string; nullptr saves an empty one, and the shared setting for
    // that type applies.
    const char* konekcija;
    const char* tip;
    // The expected local Konekcija. In the second case it is left empty, because the expected text
    // is read from the shared KonekcijaSQL at run time.
    const char* deo;
    const char* imeBaze;  ///< gImeBaze afterwards
  };
  // In the third case {imebaze} becomes plata2024 and the password part is not written to the
  // settings. In the fourth, "ODBC:plata" is saved as chosen, while gImeBaze holds only "plata".
  const std::vector<Slucaj> slucajevi = {
      {"/p/prva-2024.db", nullptr, "JET", "Provider=SQLite;", "/p/prva-2024.db"},
      {"plata2024", nullptr, "SQL", "", "plata2024"},  // the data folder's KonekcijaSQL
      {"plata2024", "Provider=PostgreSQL;User ID=ana;Initial Catalog={imebaze};Password=tajna", "SQL",
       "Provider=PostgreSQL;User ID=ana;Initial Catalog=plata2024", "plata2024"},
      {"ODBC:plata", nullptr, "ODBC", "Provider=ODBC;Data Source=VRK;", "plata"},
  };
  // A plain label takes the place of the status line, so the text shown there can be read back.
  QLabel status;
  gStatusPanel = &status;
  // Raised before use, so the cases get 2031 to 2034. A separate year for each lets one company
  // hold all four locations, and the chosen year picks the case.
  int godina = 2030;
  for (const Slucaj& c : slucajevi) {
    const QString g = QString::number(++godina);
    dodajGodinu(QStringLiteral("002"), g, QString::fromUtf8(c.baza),
                c.konekcija == nullptr ? QString() : QString::fromUtf8(c.konekcija));
    ASSERT_TRUE(OtvoriKnj(true, bira(QStringLiteral("002"), g))) << c.baza;
    EXPECT_EQ(str(lokalno(QStringLiteral("Knj"))), "002");
    EXPECT_EQ(str(lokalno(QStringLiteral("Godina"))), str(g));
    EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), c.baza) << "the location as chosen";
    EXPECT_EQ(str(lokalno(QStringLiteral("TipKonekcije"))), c.tip) << c.baza;
    // Only the SQL case without its own connection string takes the shared value; the other SQL
    // case and the remaining types compare with `deo`.
    const std::string ocekivano =
        std::string(c.tip) == "SQL" && c.konekcija == nullptr ? str(zajednicko(QStringLiteral("KonekcijaSQL"))) : c.deo;
    EXPECT_EQ(str(lokalno(QStringLiteral("Konekcija"))), ocekivano) << c.baza;
    EXPECT_EQ(str(gImeBaze), c.imeBaze);
    EXPECT_EQ(str(gRadnaGodina), str(g));
    EXPECT_EQ(str(gFirmaSifra), "002");
    EXPECT_EQ(str(gNazivKnjige), "Druga - Kotor 002 / " + str(g));
    EXPECT_EQ(str(status.text()), str(gNazivKnjige)) << "the status line shows the company";
    EXPECT_FALSE(gSysKonekcija) << "the system connection is dropped at the end";
  }
  EXPECT_EQ(str(zajednicko(QStringLiteral("KonekcijaJET"))), "Provider=SQLite;");
  EXPECT_EQ(str(zajednicko(QStringLiteral("KonekcijaODBC"))), "Provider=ODBC;Data Source=VRK;");
  EXPECT_FALSE(zajednicko(QStringLiteral("KonekcijaSQL")).isEmpty());
}

// Leaving the chooser counts as success: the saved company and year are opened again, and the
// working database from gImeBaze is written to the local ImeBaze.
TEST_P(OtvoriKnjTest, ALeftChooserKeepsThePreviousCompany) {
  tri();
  postaviLokalno(QStringLiteral("Knj"), QStringLiteral("003"));
  postaviLokalno(QStringLiteral("Godina"), QStringLiteral("2021"));
  gImeBaze = QStringLiteral("/p/treca-2021.db");
  gFirmaSifra = QStringLiteral("003");
  ASSERT_TRUE(OtvoriKnj(true, bira({}, {})));
  EXPECT_EQ(str(m_izbor.strKnj), "003") << "the last company is preselected";
  EXPECT_EQ(str(gFirmaSifra), "003");
  EXPECT_EQ(str(gRadnaGodina), "2021");
  EXPECT_EQ(str(gNazivKnjige), "Treća 003 / 2021");
  EXPECT_EQ(str(lokalno(QStringLiteral("Knj"))), "003");
  EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), "/p/treca-2021.db");
}

// The chooser would pick 001 in both calls, so ending at 002 after the first shows that it was not
// asked. The second call saves a code that no company has, which brings the list up even though
// the first argument is false.
TEST_P(OtvoriKnjTest, ASavedCompanyIsTakenWithoutTheListUnlessItIsGone) {
  tri();
  postaviLokalno(QStringLiteral("Knj"), QStringLiteral("002"));
  postaviLokalno(QStringLiteral("Godina"), QStringLiteral("2022"));
  ASSERT_TRUE(OtvoriKnj(false, bira(QStringLiteral("001"), QStringLiteral("2002"))));
  EXPECT_EQ(m_izbor.prikazano, 0);
  EXPECT_EQ(str(gFirmaSifra), "002");
  EXPECT_EQ(str(gNazivKnjige), "Druga - Kotor 002 / 2022");
  EXPECT_TRUE(lokalno(QStringLiteral("ImeBaze")).isEmpty()) << "nothing is written";

  postaviLokalno(QStringLiteral("Knj"), QStringLiteral("099"));
  ASSERT_TRUE(OtvoriKnj(false, bira(QStringLiteral("001"), QStringLiteral("2002"))));
  EXPECT_EQ(m_izbor.prikazano, 1);
  EXPECT_EQ(str(m_izbor.strKnj), "") << "a company that is gone is not preselected";
  EXPECT_EQ(str(lokalno(QStringLiteral("Knj"))), "001");
  EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), "/p/prva.db") << "the year 2002 uses the company's own database";
}

// The local year wins over the shared one, and 2013 is used when both are empty. The year found is
// written to the local file in every case.
TEST_P(OtvoriKnjTest, TheYearComesFromEitherSettingsFileOr2013) {
  tri();
  struct Slucaj {
    const char* lokalna;
    const char* zajednicka;
    const char* godina;
  };
  for (const Slucaj& c : {Slucaj{"2024", "2019", "2024"}, Slucaj{"", "2019", "2019"}, Slucaj{"", "", "2013"}}) {
    // The previous case left its year in this file; without the removal the second case would find
    // 2024 instead of 2019.
    QFile::remove(m_folderi->kuca() + QStringLiteral("/vrklokal.ini"));
    // An empty local year leaves the key out altogether, whereas the shared file below gets the
    // key with an empty value.
    if (*c.lokalna != '\0') postaviLokalno(QStringLiteral("Godina"), QString::fromUtf8(c.lokalna));
    QFile ini(podaci() + QStringLiteral("/vrk.ini"));
    // Truncating drops every shared setting, so the location of the system database, and on a
    // server its connection string, have to be written again with the year.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(("[OrsekBaza]\nGodina=" + QString::fromUtf8(c.zajednicka) + "\nSisBaza=" + lokacijaSistemske() +
               "\nKonekcijaSql=" +
               (kind() == DbKind::Server ? QStringLiteral("Provider=PostgreSQL;User ID=orsek;") : QString()) + "\n")
                  .toUtf8());
    // Closing flushes the text, so OtvoriKnj reads a complete file.
    ini.close();
    ASSERT_TRUE(OtvoriKnj(true, bira({}, {})));
    EXPECT_EQ(str(gRadnaGodina), c.godina);
    EXPECT_EQ(str(lokalno(QStringLiteral("Godina"))), c.godina);
    // A shared year that was given stays as it is, even where the local one won: the first case
    // keeps 2019. Only an empty one is replaced, by 2013.
    EXPECT_EQ(str(zajednicko(QStringLiteral("Godina"))), *c.zajednicka != '\0' ? c.zajednicka : "2013");
  }
}

// The presence of a table Ini is enough to turn gIniUBazi on, and the shared connection setting is
// then found as a row of that table.
TEST_P(OtvoriKnjTest, WithTableIniTheSharedSettingsGoThere) {
  tri();
  ASSERT_TRUE(db().execute(QStringLiteral(
      "CREATE TABLE Ini (Konfiguracija VARCHAR(20) NOT NULL, Sekcija VARCHAR(50) NOT NULL, Kljuc VARCHAR(50) NOT "
      "NULL, Vrednost VARCHAR(250), PRIMARY KEY (Konfiguracija, Sekcija, Kljuc))")));
  ASSERT_TRUE(OtvoriKnj(true, bira(QStringLiteral("001"), QStringLiteral("2002"))));
  EXPECT_TRUE(gIniUBazi);
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Vrednost FROM Ini WHERE Kljuc = 'KonekcijaJET'"))->toString(),
            QStringLiteral("Provider=SQLite;"));
}

// TEST_P bodies run only once they are instantiated; where the kinds of database differ, the tests
// ask kind().
ORSEK_ON_EVERY_DATABASE(OtvoriKnjTest);

// ---------------------------------------------------------------------------
// When the system database does not open.

class SistemskaBazaNeOtvaraTest : public ::testing::Test {
 protected:
  // The globals are reset before as well as after each test, so neither earlier tests nor later
  // ones share values with it.
  void SetUp() override {
    test::resetujGlobaleIzbora();
    m_folderi = std::make_unique<test::PrivatniFolderi>();
    test::clearRecordedMessages();
  }
  void TearDown() override {
    test::resetujGlobaleIzbora();
    m_folderi.reset();
    test::clearRecordedMessages();
  }
  QString podaci() const { return m_folderi->podaci(); }
  // Runs the choice with a chooser that is left without a choice.
  bool izbor() {
    // The first argument asks for the list, so m_prikazano stays at zero only when OtvoriKnj fails
    // before it gets there.
    return OtvoriKnj(true, [this](const QString& sqlStr, const QVariantList& parametri, const QString& strKnj) {
      ++m_prikazano;
      IzborKnjige izbor;
      EXPECT_TRUE(izbor.Otvori(sqlStr, parametri, strKnj));
      izbor.Odustani();
      izbor.Zavrsi();
      return IshodIzboraKnjige{izbor.OK, izbor.Knjigovodstvo, izbor.KonekcijaGod};
    });
  }
  std::unique_ptr<test::PrivatniFolderi> m_folderi;
  int m_prikazano = 0;
};

TEST_F(SistemskaBazaNeOtvaraTest, TheDataFoldersDatabaseStandsInWithoutBecomingTheWorkingOne) {
  const QString rezervna = podaci() + QStringLiteral("/rezervna.db");
  {
    // The block ends the life of this connection before OtvoriKnj opens the same file.
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + rezervna);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(c.execute(SqlTabeleFirma(DbKind::Embedded)));
    ASSERT_TRUE(
        c.execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Baza) VALUES (1, 'R1', 'Rez', '/p/r1.db')")));
  }
  // A bare file name, which the later check on gSysKonekcijaString expects to be completed with
  // the data folder.
  postaviZajednicko(QStringLiteral("ImeBaze"), QStringLiteral("rezervna.db"));
  gImeBaze = QStringLiteral("/p/radna.db");
  postaviLokalno(QStringLiteral("Knj"), QStringLiteral("R1"));

  ASSERT_TRUE(izbor());
  EXPECT_EQ(m_prikazano, 1);
  EXPECT_EQ(str(zajednicko(QStringLiteral("SisBaza"))), str(podaci() + QStringLiteral("/VRKSys.db")))
      << "the default system database is written back";
  EXPECT_EQ(str(gImeBaze), "/p/radna.db") << "the stand-in is not the working database";
  EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), "/p/radna.db");
  EXPECT_EQ(str(gSysKonekcijaString), str(QStringLiteral("Provider=SQLite;Data source=") + rezervna));
  EXPECT_TRUE(m_folderi->log().contains(QLatin1String("OtvoriKnj.sysConn.Open")));
  EXPECT_TRUE(test::recordedMessages().empty());
}

TEST_F(SistemskaBazaNeOtvaraTest, AMissingSystemDatabaseIsToldAbout) {
  EXPECT_FALSE(izbor());
  EXPECT_EQ(m_prikazano, 0);
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_EQ(test::recordedMessages()[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(str(test::recordedMessages()[0].title), "Greška kod otvaranja baze podataka");
  EXPECT_TRUE(
      test::recordedMessages()[0].text.startsWith(QLatin1String("Ne postoji sistemska baza podataka, obratite se")));
  EXPECT_FALSE(gSysKonekcija);
}

TEST_F(SistemskaBazaNeOtvaraTest, ADamagedSystemFileIsRepairedOnceAfterABackupCopy) {
  const QString ostecena = podaci() + QStringLiteral("/ostecena.db");
  {
    // The file object goes out of scope with the block, which closes it and puts the bytes on disk
    // before the opening.
    QFile f(ostecena);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
  }
  postaviZajednicko(QStringLiteral("ImeBaze"), ostecena);
  gImeBaze = QStringLiteral("/p/radna.db");
  EXPECT_FALSE(izbor());
  EXPECT_EQ(m_prikazano, 0);
  // Only the warnings about damage are counted, since the final failure may record messages of its
  // own.
  int upozorenja = 0;
  for (const auto& poruka : test::recordedMessages()) {
    if (poruka.text.startsWith(QLatin1String("Baza podataka je ostecena"))) ++upozorenja;
  }
  EXPECT_EQ(upozorenja, 1) << "one repair, no endless loop";
  EXPECT_TRUE(test::procitajFajl(ostecena) == QByteArray(8192, 'x')) << "a repair that fails leaves the file as it was";
  EXPECT_FALSE(QFileInfo::exists(ostecena + QStringLiteral(".bak"))) << "and no copy of it beside it";
  EXPECT_EQ(str(gImeBaze), "/p/radna.db") << "the working database is not touched";
  EXPECT_FALSE(gSysKonekcija);
}

// An unreachable server gives one message with the Critical icon, where a missing system file
// gives Exclamation.
TEST_F(SistemskaBazaNeOtvaraTest, AServerThatCannotBeReachedIsToldAtOnce) {
  postaviZajednicko(QStringLiteral("SisBaza"), QStringLiteral("127.0.0.1,1;Initial Catalog=VRKSys"));
  postaviZajednicko(QStringLiteral("KonekcijaSql"), QStringLiteral("Provider=PostgreSQL;User ID=orsek;"));
  EXPECT_FALSE(izbor());
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_EQ(test::recordedMessages()[0].icon, MessageIcon::Critical);
  EXPECT_EQ(str(test::recordedMessages()[0].text),
            "Nije moguće otvoriti bazu podataka (SQL SERVER nije startovan ili je nemoguće uspostaviti vezu sa "
            "njim).");
}

}  // namespace
}  // namespace orsek
