/*
 * Checks how the blank company database is built: its tables, the rows it starts with, and what
 * happens on a repeated, partly done or failed build. Most tests call NapraviPraznuBazu on db(),
 * taken to be empty at the start, and then compare the tables and rows with a reference or an
 * earlier snapshot. They run on both the file and the server kind, and where the two should differ
 * the expectation depends on kind(). The last fixture works without db() and makes the blank's
 * file in its own data folder, through gPutBaze.
 */
#include "calculation/TabeleObracuna.h"
#include "database/PraznaBaza.h"
#include "database/TabeleBaze.h"
#include "support/DatabaseTest.h"
#include "support/StarijiRaspored.h"
#include "support/TestEnvironment.h"

#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "support/BezPitanja.h"
#include "support/SkriptaPitanja.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek {
namespace {

using test::DatabaseTest;

/// Every row of every table of the blank database as text, table by table,
/// in a fixed order: what a second call must leave exactly as it was.
QStringList sviRedovi(Connection& k) {
  // The table names come from the same list that builds the database, so a table added there is
  // covered here without a change.
  QStringList tabele;
  for (const TabelaBaze& t : TabelePrazneBaze()) tabele << t.ime;
  return test::tableRows(k, tabele);
}

// Reads one number, an amount or a count, as Money, so that "0.5" and a stored 0.50 are compared
// by value and not by their text. A failed query is reported with its SQL and gives raw -1, which
// matches none of the expected values.
Money iznos(Connection& k, const QString& upit, const QVariantList& parametri = {}) {
  const auto vrednost = k.scalar(upit, parametri);
  EXPECT_TRUE(vrednost.has_value()) << upit.toStdString();
  return vrednost ? Money::fromVariant(*vrednost).value_or(Money::fromRaw(-1)) : Money::fromRaw(-1);
}

// For literals known to be valid numbers: the parsed result is taken without a check.
Money m(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

class PraznaBazaTest : public DatabaseTest {};
ORSEK_ON_EVERY_DATABASE(PraznaBazaTest);

// Compares the built tables with the bare definitions, so a step of the build that adds, drops or
// reorders a column is noticed.
TEST_P(PraznaBazaTest, EveryTableHasTheColumnsOfItsDefinition) {
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));

  // The definitions made one by one on a second empty database are the reference.
  QString greska;
  // An empty connection string means that the second database could not be made, and greska then
  // holds the reason.
  const QString druga = test::newDatabase(kind(), folder(), greska);
  ASSERT_FALSE(druga.isEmpty()) << greska.toStdString();
  Connection referenca(druga);
  ASSERT_TRUE(referenca.open(OpenMode::CreateIfMissing));

  // The order is part of the check, since the lists are compared element by element.
  const QStringList ocekivane{"Firma",         "Period",   "Banke",   "Opstine",        "RadnaMesta",
                              "Kvalifikacije", "Koef",     "Radnik",  "DoprinosiSifre", "Doprinosi",
                              "PorezGodisnji", "Obracun0", "Obracun", "IzvodiObracuna"};
  QStringList imena;
  for (const TabelaBaze& t : TabelePrazneBaze()) imena << t.ime;
  EXPECT_EQ(imena, ocekivane);

  for (const TabelaBaze& t : TabelePrazneBaze()) {
    SCOPED_TRACE(t.ime.toStdString());
    ASSERT_TRUE(referenca.execute(t.sql(kind())));
    const QStringList kolone = tableColumns(db(), t.ime);
    // Without this, a table missing from both databases would give two empty lists and pass as
    // equal.
    EXPECT_FALSE(kolone.isEmpty());
    EXPECT_EQ(kolone, tableColumns(referenca, t.ime));
  }
  // Columns that the upgrades of older databases look for, spot-checked by name.
  for (const auto& [tabela, kolona] :
       std::initializer_list<std::pair<const char*, const char*>>{{"Obracun0", "Do"},
                                                                  {"Obracun0", "ZaglavljeID"},
                                                                  {"Obracun", "SatiRadNedeljom"},
                                                                  {"Obracun", "Sindikat"},
                                                                  {"Obracun", "FondRada_izn"},
                                                                  {"Radnik", "DatumDo"},
                                                                  {"RadnaMesta", "koef_zak"}}) {
    // Letter case is ignored because a server turns unquoted column names into small letters, so
    // "Do" may come back as "do".
    const QStringList kolone = tableColumns(db(), QString::fromLatin1(tabela));
    EXPECT_TRUE(kolone.contains(QString::fromLatin1(kolona), Qt::CaseInsensitive)) << tabela << "." << kolona;
  }
}

TEST_P(PraznaBazaTest, SeedsTheRatesInForceAndTheCodeTables) {
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));

  const QString stopa = QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = ? AND Doprinos = ?");
  struct Slucaj {
    const char* grupa;
    const char* doprinos;
    const char* stopa;
  };
  // Group and code are text, so the leading zeros count: "003" is not "3".
  for (const Slucaj& s : {Slucaj{"003", "101", "10"}, Slucaj{"003", "102", "0"}, Slucaj{"003", "103", "0.5"},
                          Slucaj{"003", "201", "0"}, Slucaj{"003", "202", "0"}, Slucaj{"003", "203", "0.5"},
                          Slucaj{"003", "204", "0.2"}, Slucaj{"003", "507", "13"}, Slucaj{"003", "999", "10.5"},
                          Slucaj{"170", "101", "10"}, Slucaj{"150", "102", "0"}, Slucaj{"164", "102", "0"}}) {
    EXPECT_EQ(iznos(db(), stopa, {QString::fromLatin1(s.grupa), QString::fromLatin1(s.doprinos)}), m(s.stopa))
        << s.grupa << "/" << s.doprinos;
  }
  // Exactly one municipality group, so the data opening has nothing to merge.
  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(DISTINCT Opstina) FROM Doprinosi WHERE Opstina < '100'")), m("1"));
  // Every code of the rates has its name.
  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM Doprinosi d WHERE NOT EXISTS "
                                       "(SELECT 1 FROM DoprinosiSifre s WHERE s.Doprinos = d.Doprinos)")),
            m("0"));

  Recordset skala;
  ASSERT_TRUE(skala.open(db(), QStringLiteral("SELECT * FROM PorezGodisnji")));
  // Stops the test unless there is exactly one row, since the reads below need a current row.
  ASSERT_EQ(skala.recordCount(), 1);
  EXPECT_EQ(skala.money(u"Oslobodjen"), m("700"));
  // The lower bound starts one hundredth above the exempt 700, so no amount with two decimals
  // falls between them or into both.
  EXPECT_EQ(skala.money(u"DonjaGranica"), m("700.01"));
  EXPECT_EQ(skala.money(u"GornjaGranica"), m("1000"));
  EXPECT_EQ(skala.money(u"Stopa1"), m("0"));
  EXPECT_EQ(skala.money(u"Stopa2"), m("9"));
  EXPECT_EQ(skala.money(u"Stopa3"), m("15"));

  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM Opstine")), m("26"));
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Naziv FROM Opstine WHERE Opstina = '018'"))->toString(),
            QStringLiteral("Podgorica"));
  // The codes a new employee starts with exist.
  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM Opstine WHERE Opstina = '000'")), m("1"));
  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM Kvalifikacije WHERE Kvalifikacija = 'SSS'")), m("1"));
  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM RadnaMesta WHERE RadnoMesto = '002'")), m("1"));
  // The company row carries only the placeholder name that sends a new
  // company to its employer data; no employee or run comes with it.
  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM Firma")), m("1"));
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Firma FROM Firma"))->toString(), QStringLiteral("Naziv firme"));
  // These tables must exist but stay empty: a new company brings no data of its own into them.
  for (const char* tabela : {"Radnik", "Obracun0", "Obracun", "Period", "Koef"})
    EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)), m("0")) << tabela;
}

// The seed fills in what is missing and does not correct what is there, so the build can be
// repeated on a database in use.
TEST_P(PraznaBazaTest, SecondCallChangesNothingAndKeepsEditedRows) {
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));
  // A rate the user changed is his: a later call does not put the seed back.
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Doprinosi SET Stopa = 15 WHERE Doprinos = '507'")));
  // The snapshot is taken after the edit. If the second call restored the seeded 13 in place of
  // 15, or added a row twice, the comparison would fail.
  const QStringList prije = sviRedovi(db());
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));
  EXPECT_EQ(sviRedovi(db()), prije);
}

// Starts from a database with one table and one row, as an interrupted or hand-made one might
// have.
TEST_P(PraznaBazaTest, CompletesAPartlyMadeDatabase) {
  ASSERT_TRUE(db().execute(SqlTabeleOpstine(kind())));
  // Code '018' is seeded as Podgorica; the different name here shows whether the existing row is
  // kept.
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Opstine (Opstina, Naziv) VALUES ('018', 'Glavni grad')")));
  ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja()));
  for (const TabelaBaze& t : TabelePrazneBaze()) EXPECT_TRUE(PostojiTabela(t.ime, &db())) << t.ime.toStdString();
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Naziv FROM Opstine WHERE Opstina = '018'"))->toString(),
            QStringLiteral("Glavni grad"));
  // The one row present plus the 25 added make 26, so '018' was not put in a second time.
  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM Opstine")), m("26"));
}

TEST_P(PraznaBazaTest, FailureMidwayLeavesNoTableBehind) {
  // A scale table of an old layout: every table is made, then the scale's
  // row cannot be written.
  ASSERT_TRUE(test::napraviStarijiRaspored(db(), SqlTabelePorezGodisnji(kind()), QStringLiteral("PorezGodisnji"),
                                           {QStringLiteral("Oslobodjen")}))
      << db().lastErrorText().toStdString();
  // A recording script in place of BezPitanja, because the test must see that the failure was told
  // to someone.
  test::SkriptaPitanja pitanja;
  EXPECT_FALSE(NapraviPraznuBazu(db(), pitanja));
  EXPECT_FALSE(pitanja.tekstovi().isEmpty()) << "the failure is handed to the caller's answers";
  for (const TabelaBaze& t : TabelePrazneBaze()) {
    // This table was there before the call, so undoing the build must not remove it; the checks
    // after the loop show it still has its single column and no row.
    if (t.ime == QLatin1String("PorezGodisnji")) continue;
    EXPECT_FALSE(PostojiTabela(t.ime, &db())) << t.ime.toStdString();
  }
  EXPECT_EQ(tableColumns(db(), QStringLiteral("PorezGodisnji")).size(), 1);
  EXPECT_EQ(iznos(db(), QStringLiteral("SELECT COUNT(*) FROM PorezGodisnji")), m("0"));
}

// Only an empty server database is taken for the office's new company: a
// database holding any table, and a file, are left as they are.
TEST_P(PraznaBazaTest, OnlyAnEmptyServerDatabaseIsPreparedAsANewCompany) {
  // Radnik stands for the whole set of tables here. A check that fails counts as absent.
  const auto tabela = [this] { return ProveraTabele(QStringLiteral("Radnik"), &db()).value_or(false); };
  // The tables read are handed on only where they are the database's as it stands.
  std::optional<QStringList> procitane;
  ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Beleska (Tekst VARCHAR(20))")));
  ASSERT_TRUE(PripremiNovuBazuServera(db(), test::BezPitanja(), &procitane));
  EXPECT_FALSE(tabela()) << "a database holding a table of someone else's";
  // The server reports the unquoted name Beleska in small letters. For a file nothing is handed
  // on, because the call does not apply to it.
  EXPECT_EQ(procitane, kind() == DbKind::Server ? std::optional(QStringList{QStringLiteral("beleska")}) : std::nullopt);

  ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE Beleska")));
  // Cleared so that the list from the first call cannot pass for an answer of the second.
  procitane.reset();
  ASSERT_TRUE(PripremiNovuBazuServera(db(), test::BezPitanja(), &procitane));
  // The same call prepares an empty server database and leaves an empty file without tables, yet
  // returns true for both: having nothing to do is not a failure.
  EXPECT_EQ(tabela(), kind() == DbKind::Server) << "an empty database";
  EXPECT_EQ(procitane, std::nullopt) << "the tables just made are read by whoever needs them";
  // The rest concerns a database already prepared, which only the server kind has at this point.
  if (kind() != DbKind::Server) return;
  const QStringList pre = sviRedovi(db());
  // The database now holds tables, so this call must only read them: rows stay as they were, and
  // the list comes back because it describes the database as it stands.
  ASSERT_TRUE(PripremiNovuBazuServera(db(), test::BezPitanja(), &procitane));
  EXPECT_EQ(sviRedovi(db()), pre) << "prepared once";
  ASSERT_TRUE(procitane.has_value());
  // Shows that the list handed on is complete enough to decide that no company table is missing.
  EXPECT_EQ(NedostajuceMedju(TabeleSvakeKompanije(), *procitane), QStringList());
}

// The blank's path follows gPutBaze, so the fixture points that global at a temporary folder and
// puts the old value back afterwards.
class PlataBlankoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    m_raniji = gPutBaze;
    gPutBaze = m_folder.path();
  }
  void TearDown() override { gPutBaze = m_raniji; }
  QTemporaryDir m_folder;
  QString m_raniji;
};

TEST_F(PlataBlankoTest, MakesTheFileOnceAndLeavesNothingElse) {
  // Both sides are made absolute so that the check is about the place and not about how the path
  // is written.
  EXPECT_EQ(QFileInfo(PutanjaPrazneBaze()).absoluteFilePath(),
            QFileInfo(QDir(m_folder.path()).filePath(QStringLiteral("PlataBlanko.db"))).absoluteFilePath());
  ASSERT_TRUE(NapraviPlataBlanko(test::BezPitanja()));
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("PlataBlanko.db")});
  {
    // The scope closes the connection before the file is overwritten below.
    Connection baza(QStringLiteral("Provider=SQLite;Data Source=") + PutanjaPrazneBaze());
    ASSERT_TRUE(baza.open());
    for (const TabelaBaze& t : TabelePrazneBaze()) EXPECT_TRUE(PostojiTabela(t.ime, &baza)) << t.ime.toStdString();
    EXPECT_EQ(Money::fromVariant(*baza.scalar(QStringLiteral("SELECT COUNT(*) FROM Opstine"))), m("26"));
  }
  // An existing file is never rebuilt or replaced.
  QFile fajl(PutanjaPrazneBaze());
  // The file is replaced with text that is no database, so a rebuild, or even a repair, would
  // change its content and be seen.
  ASSERT_TRUE(fajl.open(QIODevice::WriteOnly | QIODevice::Truncate));
  fajl.write("nije baza");
  fajl.close();
  // Success here means that a file is present under that name; its content is not judged, as this
  // text shows.
  EXPECT_TRUE(NapraviPlataBlanko(test::BezPitanja()));
  ASSERT_TRUE(fajl.open(QIODevice::ReadOnly));
  EXPECT_EQ(fajl.readAll(), QByteArray("nije baza"));
}

}  // namespace
}  // namespace orsek
