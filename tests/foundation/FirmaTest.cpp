/*
 * Checks how the company table is created and how a company row is loaded. KreirajFirmu goes from
 * the gFirma globals to the database: it makes the table Firma and writes one row from them.
 * UcitajFirmu goes the other way, from the current row of a recordset to the globals, and then
 * builds the caption gNazivKnjige from name, place, code and working year. Because these globals
 * are process-wide, the fixture resets them around each test. The tests run on the embedded and
 * the server database, which report column sizes and keys in different ways.
 */
#include "foundation/Firma.h"

#include "dialogs/GlavniProzor.h"
#include "foundation/Globals.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "support/DatabaseTest.h"
#include "support/StarijiRaspored.h"

#include "SistemskaBazaFixture.h"

#include <QLabel>

#include <utility>
#include <vector>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;
using test::str;

class FirmaTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Also done before the test, so that a value left by another suite cannot pass for one that
    // was loaded here.
    test::resetujGlobaleIzbora();
  }
  void TearDown() override {
    test::resetujGlobaleIzbora();
    DatabaseTest::TearDown();
  }

  // The declared size of a text column, as the database reports it.
  int duzina(const QString& kolona) {
    // The server keeps unquoted names in lower case, while callers pass them as "Sifra", so both
    // sides are lowered. A column that is not found gives 0.
    if (kind() == DbKind::Server) {
      return db()
          .scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE "
                                 "lower(table_name) = 'firma' AND lower(column_name) = lower(?)"),
                  {kolona})
          .value_or(QVariant())
          .toInt();
    }
    // SQLite keeps the declared type as text, so the size has to be cut out of it.
    const QString tip = db().scalar(QStringLiteral("SELECT type FROM pragma_table_info('Firma') WHERE "
                                                   "lower(name) = lower(?)"),
                                    {kolona})
                            .value_or(QVariant())
                            .toString();
    // For a type ending in "(20)" the part after the bracket is "20)"; dropping the last character
    // leaves 20. This needs a column that exists and is declared with a length, because chopped(1)
    // may not be called on an empty text.
    return tip.section(QLatin1Char('('), 1).chopped(1).toInt();
  }

  QString imeKljuca() {
    if (kind() == DbKind::Server) {
      return db()
          .scalar(QStringLiteral("SELECT constraint_name FROM information_schema.table_constraints WHERE "
                                 "lower(table_name) = 'firma' AND constraint_type = 'PRIMARY KEY'"))
          .value_or(QVariant())
          .toString();
    }
    // SQLite's table_info does not give the name of a key, so it is looked for in the stored
    // CREATE statement. The clause must appear there exactly as spelled, blanks and case included;
    // otherwise the result is empty and the caller's comparison fails.
    const QString sql = db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Firma'"))
                            .value_or(QVariant())
                            .toString();
    return sql.contains(QLatin1String("CONSTRAINT PK_Firme PRIMARY KEY (Id)")) ? QStringLiteral("pk_firme") : QString();
  }

  // A failed query gives -1 and so cannot be mistaken for an empty table.
  int brojRedova() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Firma")).value_or(QVariant(-1)).toInt(); }

  // Leaves gFirmaId alone, so KreirajFirmu has to choose the number. The codes have leading zeros,
  // which would be lost if they were treated as numbers, and two of the texts contain letters
  // outside ASCII.
  static void postaviFirmu() {
    gFirmaSifra = QStringLiteral("0042");
    gFirmaNaziv = QStringLiteral("Primorka d.o.o.");
    gFirmaIme = QStringLiteral("Primorka, trgovina");
    gFirmaAdresa = QStringLiteral("Obala 1");
    gFirmaMesto = QStringLiteral("Bar");
    gFirmaZiroRacun = QStringLiteral("510-1234-56");
    gFirmaTelefon = QStringLiteral("030 123 456");
    gFirmaMaticniBroj = QStringLiteral("02012345");
    gFirmaPIB = QStringLiteral("02012345");
    gFirmaSifraPoslovnice = QStringLiteral("07");
    gFirmaBanka3 = QStringLiteral("Treća banka");
    gFirmaDirektor = QStringLiteral("Ana Anić");
    gFirmaPIBRadnika = QStringLiteral("1234567890123");
  }
};

TEST_P(FirmaTest, KreirajFirmuMakesTheWholeTableWithItsKeyAndTheCompanyRow) {
  postaviFirmu();
  db().close();
  ASSERT_TRUE(KreirajFirmu(db())) << str(db().lastErrorText());
  EXPECT_TRUE(db().isOpen()) << "a closed connection is opened with its own connection string";

  const QStringList kolone = tableColumns(db(), QStringLiteral("Firma"));
  const QStringList ocekivane = {u"Id"_s,
                                 u"Sifra"_s,
                                 u"Firma"_s,
                                 u"Ime"_s,
                                 u"Mesto"_s,
                                 u"Adresa"_s,
                                 u"ZiroRacun"_s,
                                 u"Telefon"_s,
                                 u"Slika"_s,
                                 u"Baza"_s,
                                 u"BazaOrsek"_s,
                                 u"MaticniBroj"_s,
                                 u"RegBroj"_s,
                                 u"Registracija"_s,
                                 u"DatumRegistracije"_s,
                                 u"SifraDelatnosti"_s,
                                 u"Fax"_s,
                                 u"PIB"_s,
                                 u"SifraPoslovnice"_s,
                                 u"ZiroRacun1"_s,
                                 u"ZiroRacun2"_s,
                                 u"ZiroRacun3"_s,
                                 u"Banka"_s,
                                 u"Banka1"_s,
                                 u"Banka2"_s,
                                 u"Banka3"_s,
                                 u"Opstina"_s,
                                 u"Direktor"_s,
                                 u"PIBRadnika"_s,
                                 u"email"_s,
                                 u"Aktivno"_s,
                                 u"Konfiguracija"_s};
  // Joining the names checks their number and order in one comparison and shows both lists when it
  // fails. Case is levelled because the server returns lower-case names.
  EXPECT_EQ(str(kolone.join(u',').toLower()), str(ocekivane.join(u',').toLower()));
  EXPECT_EQ(str(imeKljuca().toLower()), "pk_firme");

  const std::vector<std::pair<QString, int>> duzine = {
      {u"Sifra"_s, 20},          {u"Firma"_s, 150},     {u"Ime"_s, 255},           {u"Mesto"_s, 20},
      {u"Slika"_s, 100},         {u"BazaOrsek"_s, 250}, {u"MaticniBroj"_s, 15},    {u"Registracija"_s, 30},
      {u"SifraDelatnosti"_s, 6}, {u"PIB"_s, 13},        {u"SifraPoslovnice"_s, 3}, {u"ZiroRacun2"_s, 22},
      {u"Banka3"_s, 30},         {u"email"_s, 50},      {u"Konfiguracija"_s, 10}};
  // Covers a selection of the text columns; the others are checked by name only.
  for (const auto& [kolona, velicina] : duzine) EXPECT_EQ(duzina(kolona), velicina) << str(kolona);

  EXPECT_EQ(gFirmaId, 1) << "a company without a number becomes company 1";
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Firma")));
  // The field checks below read the current row, so there has to be one.
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.integer(u"Id"), 1);
  EXPECT_EQ(str(rs.text(u"Sifra")), "0042");
  EXPECT_EQ(str(rs.text(u"Firma")), "Primorka d.o.o.");
  EXPECT_EQ(str(rs.text(u"SifraPoslovnice")), "07");
  EXPECT_EQ(str(rs.text(u"Banka3")), "Treća banka");
  EXPECT_EQ(str(rs.text(u"PIBRadnika")), "1234567890123");
  EXPECT_TRUE(rs.value(u"Aktivno").toBool());
  // postaviFirmu sets no configuration; the new row gets this one regardless.
  EXPECT_EQ(str(rs.text(u"Konfiguracija")), "vrk");
  EXPECT_TRUE(rs.isNull(u"Opstina")) << "the municipality is not the creator's to fill";
  EXPECT_TRUE(rs.isNull(u"DatumRegistracije"));
}

TEST_P(FirmaTest, KreirajFirmuOnAnExistingTableFailsAndAddsNoRow) {
  postaviFirmu();
  ASSERT_TRUE(KreirajFirmu(db()));
  // With a new number and code the primary key alone would not stop a second row, so the count
  // below really tests that KreirajFirmu gives up once the table exists.
  gFirmaId = 7;
  gFirmaSifra = QStringLiteral("0099");
  EXPECT_FALSE(KreirajFirmu(db()));
  EXPECT_FALSE(db().errors().isEmpty()) << "the database's error is left for the caller";
  EXPECT_EQ(brojRedova(), 1);
}

TEST_P(FirmaTest, AFailureMidwayLeavesNoTableBehind) {
  postaviFirmu();
  // A name the database cannot take fails the row after the table was made:
  // the server refuses it for its size, the file has no room left for it.
  gFirmaIme = QString(20000, QLatin1Char('x'));
  // SQLite does not enforce declared text lengths, so here the failure has to come from lack of
  // space. The limit is the current page count plus 2: enough to begin the table, but not for a
  // name of 20000 characters, which with 4096-byte pages needs about five. On the server the name
  // is far above the 255 characters of Ime.
  if (kind() == DbKind::Embedded) {
    const int strane = db().scalar(QStringLiteral("PRAGMA page_count")).value_or(QVariant()).toInt();
    ASSERT_TRUE(db().execute(QStringLiteral("PRAGMA max_page_count = %1").arg(strane + 2)));
  }
  EXPECT_FALSE(KreirajFirmu(db()));
  // Table and row have to stand or fall together: a table left behind would make the next
  // KreirajFirmu fail, as the test above shows.
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Firma"), &db())) << "no half-made table";
  EXPECT_EQ(gFirmaId, 0) << "the company number is not taken either";
}

INSTANTIATE_TEST_SUITE_P(Db, FirmaTest, ::testing::Values(DbKind::Embedded, DbKind::Server), test::kindName);

// UcitajFirmu over tables of several ages.
class UcitajFirmuTest : public FirmaTest {
 protected:
  Recordset m_rs;
  // The order matters, because a test steps from company 5 to company 6 with moveNext. A failed
  // ASSERT in here leaves only this helper, and the test body goes on.
  void otvori() { ASSERT_TRUE(m_rs.open(db(), QStringLiteral("SELECT * FROM Firma ORDER BY Id"))); }
};

TEST_P(UcitajFirmuTest, FillsTheCompanyGlobalsAndTheCaption) {
  ASSERT_TRUE(db().execute(SqlTabeleFirma(kind())));
  // Telefon is left out on purpose and so is null, while Opstina is filled although the load must
  // not take it over.
  ASSERT_TRUE(db().execute(
      QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Ime, Mesto, Adresa, ZiroRacun, Slika, MaticniBroj, Fax, "
                     "PIB, SifraPoslovnice, RegBroj, SifraDelatnosti, ZiroRacun1, ZiroRacun2, ZiroRacun3, Banka, "
                     "Banka1, Banka2, Banka3, Direktor, PIBRadnika, Konfiguracija, Opstina) "
                     "VALUES (5, 'K05', 'Lovćen a.d.', 'Lovćen', 'Cetinje', 'Njegoševa 2', '510-1', 'logo.png', "
                     "'0201', '041', '0301', '02', 'R1', '4711', '520-1', '520-2', '520-3', 'B0', 'B1', 'B2', "
                     "'B3', 'Marko', '0101', 'firma5', 'Cetinje')")));
  ASSERT_TRUE(
      db().execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Mesto, Konfiguracija) "
                                  "VALUES (6, 'K06', 'Bez mesta', '', '')")));
  gRadnaGodina = QStringLiteral("2024");
  // Old values tell the two cases apart: the municipality must survive the load, and the telephone
  // must be replaced by the empty text.
  gFirmaOpstina = QStringLiteral("ostaje");
  gFirmaTelefon = QStringLiteral("stari");
  QLabel status;
  // UcitajFirmu also writes the caption to this label, so it has to live until the last call in
  // this test.
  gStatusPanel = &status;
  otvori();

  UcitajFirmu(&m_rs);
  EXPECT_EQ(str(gFirmaNaziv), "Lovćen a.d.");
  EXPECT_EQ(str(gFirmaIme), "Lovćen");
  EXPECT_EQ(str(gFirmaAdresa), "Njegoševa 2");
  EXPECT_EQ(str(gFirmaTelefon), "") << "a null column gives the empty text";
  EXPECT_EQ(str(gFirmaPIB), "0301");
  EXPECT_EQ(str(gFirmaSifra), "K05");
  EXPECT_EQ(gFirmaId, 5);
  EXPECT_EQ(str(gFirmaSifraDelatnosti), "4711");
  // Checks three globals at once: "520-3", "B0" and "B3" run together.
  EXPECT_EQ(str(gFirmaZiroRacun3 + gFirmaBanka + gFirmaBanka3), "520-3B0B3");
  EXPECT_EQ(str(gFirmaDirektor + gFirmaPIBRadnika), "Marko0101");
  EXPECT_EQ(str(gFirmaKonfiguracija), "firma5");
  EXPECT_EQ(str(gFirmaOpstina), "ostaje") << "the municipality is the settings load's";
  EXPECT_EQ(str(gNazivKnjige), "Lovćen a.d. - Cetinje K05 / 2024");
  EXPECT_EQ(str(status.text()), str(gNazivKnjige));

  // Company 6 has an empty place and an empty configuration, which brings out the two fallbacks
  // below.
  m_rs.moveNext();
  UcitajFirmu(&m_rs);
  EXPECT_EQ(str(gNazivKnjige), "Bez mesta K06 / 2024") << "no place, no dash";
  EXPECT_EQ(str(gFirmaKonfiguracija), "vrk") << "an empty configuration is the shared one";
}

TEST_P(UcitajFirmuTest, AnOlderTableLeavesWhatItLacksAlone) {
  // The company table in the older layout, before the later columns.
  ASSERT_TRUE(test::napraviStarijiRaspored(db(), SqlTabeleFirma(kind()), QStringLiteral("Firma"),
                                           {QStringLiteral("Id"), QStringLiteral("Sifra"), QStringLiteral("Firma"),
                                            QStringLiteral("Mesto"), QStringLiteral("MaticniBroj")}))
      << db().lastErrorText().toStdString();
  // Names no columns, so the values must match the five columns of the older layout in number and
  // order.
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Firma VALUES (3, 'S3', 'Stara', 'Kotor', '0207')")));
  // The list holds pointers so that the assignment reaches the globals themselves. None of the
  // columns behind them is in the older table, and the same list is checked again after the load.
  for (QString* g : {&gFirmaZiroRacun1, &gFirmaBanka2, &gFirmaDirektor, &gFirmaPIBRadnika, &gFirmaTelefon})
    *g = QStringLiteral("ranije");
  gFirmaKonfiguracija = QStringLiteral("firma9");
  otvori();
  UcitajFirmu(&m_rs);
  EXPECT_EQ(str(gFirmaPIB), "0207") << "without a tax number the registration number stands in";
  EXPECT_EQ(str(gFirmaNaziv), "Stara");
  for (QString* g : {&gFirmaZiroRacun1, &gFirmaBanka2, &gFirmaDirektor, &gFirmaPIBRadnika, &gFirmaTelefon})
    EXPECT_EQ(str(*g), "ranije");
  // Unlike the fields above, the configuration does not keep its earlier value when its column is
  // missing; it falls back to the shared one.
  EXPECT_EQ(str(gFirmaKonfiguracija), "vrk");
}

TEST_P(UcitajFirmuTest, WithoutACurrentRowOnlyTheCaptionIsBuiltAgain) {
  ASSERT_TRUE(db().execute(SqlTabeleFirma(kind())));
  gFirmaNaziv = QStringLiteral("Ranija");
  gFirmaMesto = QStringLiteral("Budva");
  gFirmaSifra = QStringLiteral("R1");
  gFirmaId = 4;
  gRadnaGodina = QStringLiteral("2023");
  gFirmaKonfiguracija = QStringLiteral("firma4");

  // A null pointer returns before anything is touched: the configuration stays and no caption is
  // built.
  UcitajFirmu(nullptr);
  EXPECT_EQ(str(gFirmaKonfiguracija), "firma4") << "no recordset, nothing happens";
  EXPECT_TRUE(gNazivKnjige.isEmpty());

  otvori();
  // The table was just made and has no rows, so the recordset is open but has no current row.
  ASSERT_TRUE(m_rs.eof());
  UcitajFirmu(&m_rs);
  EXPECT_EQ(str(gFirmaNaziv), "Ranija");
  EXPECT_EQ(gFirmaId, 4);
  // Besides the caption, the configuration changes here too: it goes back to the shared one, while
  // name and number keep their earlier values.
  EXPECT_EQ(str(gFirmaKonfiguracija), "vrk");
  EXPECT_EQ(str(gNazivKnjige), "Ranija - Budva R1 / 2023");
}

// A derived fixture is a suite of its own, so the instantiation of FirmaTest does not cover these
// tests, nor does this one run the base tests again.
INSTANTIATE_TEST_SUITE_P(Db, UcitajFirmuTest, ::testing::Values(DbKind::Embedded, DbKind::Server), test::kindName);

}  // namespace
}  // namespace orsek
