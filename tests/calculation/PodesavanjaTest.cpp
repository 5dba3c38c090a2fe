/*
 * Checks how the program's options are loaded from vrk.ini and how the company record is loaded
 * from the payroll database. The first fixture points the global gPutBaze at a temporary folder;
 * its tests write ini text, run the load, then compare both the options in memory and the file,
 * because loading also writes defaults for missing keys. The second fixture runs the wider
 * UcitajPodesavanja on a test database and follows the company row into the gFirma globals and the
 * window callbacks. Both fixtures change process-wide state, so each puts the old data path back
 * in TearDown.
 */
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "forms/TabeleObrazaca.h"
#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Recordset.h"
#include "foundation/SqlIdentifier.h"
#include "support/DatabaseTest.h"
#include "support/StarijiRaspored.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace orsek {
namespace {

using Kljucevi = QMap<QString, QString>;  // "Section/Key" -> value

// The parse result is dereferenced unchecked, so pass only text that is a valid amount. It is
// written with a decimal point ("532.54") even where the ini file holds "532,54".
Money iznos(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

/// A data folder of its own with a vrk.ini, in the workstation's regional
/// number format of Montenegro (decimal comma).
class PodesavanjaFajl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    // The path and the default locale belong to the whole process, so the old values are taken
    // before they are replaced and TearDown can restore them for later tests.
    m_staraPutanja = gPutBaze;
    m_stariLocale = QLocale();
    gPutBaze = m_folder.path();
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro));
    // Expected file texts such as "532,54" depend on this separator, so a Qt locale without the
    // comma stops the test here rather than in a puzzling comparison.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  }
  void TearDown() override {
    gPutBaze = m_staraPutanja;
    QLocale::setDefault(m_stariLocale);
  }

  QString putanja() const { return m_folder.filePath(QStringLiteral("vrk.ini")); }

  // Replaces the whole file, so a second call within a test also drops the keys an earlier load
  // added.
  void pisi(const QString& sadrzaj) {
    QFile f(putanja());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(sadrzaj.toUtf8());
  }

  // Reads the file with its own small parser, so the checks see the stored text and not the
  // loader's interpretation of it. "[Minimalac]" followed by "Minimalac=600,5" gives
  // "Minimalac/Minimalac" -> "600,5". A file that can't be opened gives an empty map, and a
  // repeated key keeps its last value.
  Kljucevi procitajFajl() {
    Kljucevi k;
    QFile f(putanja());
    if (!f.open(QIODevice::ReadOnly)) return k;
    QString sekcija;
    QTextStream in(&f);
    while (!in.atEnd()) {
      const QString red = in.readLine().trimmed();
      if (red.startsWith(u'[') && red.endsWith(u']')) {
        sekcija = red.mid(1, red.size() - 2);
      } else if (const qsizetype jednako = red.indexOf(u'='); jednako > 0) {
        // The split is at the first equals sign, so a value may contain further ones; an empty
        // value is kept as an empty string.
        k.insert(sekcija + u'/' + red.left(jednako).trimmed(), red.mid(jednako + 1).trimmed());
      }
    }
    return k;
  }

  // Not reset between loads inside one test, so an option the load leaves alone keeps its earlier
  // value.
  Podesavanja m_p;
  TekuciObracun m_tekuci;
  QTemporaryDir m_folder;
  QString m_staraPutanja;
  QLocale m_stariLocale;
};

TEST_F(PodesavanjaFajl, AnEmptyFileEndsWithTheDefaults) {
  pisi(QString());
  // Both flags start opposite to the values expected below, so the checks pass only if the load
  // sets them itself.
  m_p.gKumulativ1 = false;
  m_p.gUkljuciOPDN1 = true;
  UcitajPodesavanjaOpcije(m_p, m_tekuci);

  const Kljucevi ocekivano{
      {QStringLiteral("Krizni/PorezKrizniOdbiOdNeta"), QStringLiteral("False")},
      {QStringLiteral("IOPPD/RekapitulacijaIzIOPPDa"), QStringLiteral("True")},
      {QStringLiteral("IOPPD/IoppdDozvoliIzmene"), QStringLiteral("False")},
      {QStringLiteral("IOPPD/IoppdPopuniStari"), QStringLiteral("False")},
      {QStringLiteral("IOPPD/OsnovIdStatus9"), QStringLiteral("1")},
      {QStringLiteral("STAZ/Radio"), QStringLiteral("0")},
      {QStringLiteral("STAZ/StazNaBruto"), QStringLiteral("False")},
      {QStringLiteral("STAZ/Zaokruzenje"), QStringLiteral("0")},
      {QStringLiteral("STAZ/ZapocetaGodina"), QStringLiteral("1")},
      {QStringLiteral("STAZ/DoKrajaTekucegMeseca"), QStringLiteral("True")},
      {QStringLiteral("STAZ/StazDodaj"), QStringLiteral("False")},
      {QStringLiteral("OPD1/StvarnoNeto"), QStringLiteral("True")},
      {QStringLiteral("STIMULANS/StimulansNaNeto"), QStringLiteral("False")},
      {QStringLiteral("OSNOVICA/StartniOsnovUkljucenUOsnovicu"), QStringLiteral("False")},
      {QStringLiteral("PROCENTI/ProcBolDo60"), QStringLiteral("100")},
      {QStringLiteral("PROCENTI/ProcBolOd60"), QStringLiteral("100")},
      {QStringLiteral("PROCENTI/ProcPraznik"), QStringLiteral("100")},
      {QStringLiteral("PROCENTI/ProcRadNocu"), QStringLiteral("100")},
      {QStringLiteral("PROCENTI/ProcDezurstvo"), QStringLiteral("100")},
      {QStringLiteral("PROCENTI/ProcPrekovr"), QStringLiteral("100")},
      {QStringLiteral("PROCENTI/ProcPrinudni"), QStringLiteral("100")},
      {QStringLiteral("PROCENTI/ProcPlaceno"), QStringLiteral("100")},
      {QStringLiteral("PROCENTI/ProsecanBrutoPrGod"), QStringLiteral("766")},
      {QStringLiteral("PROCENTI/OsnovicaBrutoKrizni"), QStringLiteral("766")},
      {QStringLiteral("Minimalac/Minimalac"), QStringLiteral("532,54")},
      {QStringLiteral("Minimalac/MinimalacEvropa2"), QStringLiteral("670,39")},
      {QStringLiteral("Minimalac/MinimalacEvropa2Visa"), QStringLiteral("915,53")},
  };
  // Comparing the whole map also catches extra keys: defaults such as gKumulativ1 or gOdGodina are
  // set in memory but not written to the file.
  EXPECT_EQ(procitajFajl(), ocekivano);

  EXPECT_TRUE(m_p.gKumulativ1 && m_p.gKumulativ2 && m_p.gKumulativ3 && m_p.gSkalaFiksna && m_p.gPorezOdbiNovim);
  EXPECT_FALSE(m_p.gUkljuciOPDN1);
  EXPECT_EQ(m_p.gOdGodina, QStringLiteral("2004"));
  EXPECT_EQ(m_p.gOdMesec, QStringLiteral("01"));
  EXPECT_TRUE(m_p.gStvarnoNeto);
  EXPECT_TRUE(m_p.gZapocetaGodina);
  EXPECT_TRUE(m_p.gDoKrajaTekucegMeseca);
  EXPECT_TRUE(m_p.gRekapitulacijaIzIOPPDa);
  EXPECT_EQ(m_p.gProcBolDo60, 100);
  EXPECT_EQ(m_p.gProcPlaceno, 100);
  EXPECT_EQ(m_p.gMinimalac, iznos("532.54"));
  EXPECT_EQ(m_p.gOsnovicaBrutoKrizni, iznos("766"));
  EXPECT_EQ(m_p.gOsnovIdStatus9, 1);

  // A second load reads back exactly what the first wrote.
  const Kljucevi prvi = procitajFajl();
  // A fresh object, so the values checked below can't be left over from the first load. 915.53 has
  // to survive being written as "915,53" and read back.
  Podesavanja drugi;
  UcitajPodesavanjaOpcije(drugi, m_tekuci);
  EXPECT_EQ(procitajFajl(), prvi);
  EXPECT_EQ(drugi.gMinimalacEvropa2Visa, iznos("915.53"));
  EXPECT_TRUE(drugi.gZapocetaGodina);
}

TEST_F(PodesavanjaFajl, StoredKeysAreReadAndNeverOverwritten) {
  pisi(
      QStringLiteral("[PROCENTI]\nOsnovicaBrutoKrizni=800\nProcBolOd60=90\nProcPraznik=\nProcRadNocu=abc\n"
                     "[Minimalac]\nMinimalac=600,5\n[OPD1]\nStvarnoNeto=False\nKumulativ2=0\nOdGodina=2010\n"
                     "[IOPPD]\nOsnovIdStatus9=9\nRekapitulacijaIzIOPPDa=false\n[STAZ]\nStazDodaj=TRUE\n"
                     "DoKrajaTekucegMeseca=0\n"));
  // Differs from the default of 100, which shows that the unreadable "abc" leaves the option as it
  // was instead of resetting it.
  m_p.gProcRadNocu = 120;
  UcitajPodesavanjaOpcije(m_p, m_tekuci);
  const Kljucevi k = procitajFajl();

  EXPECT_EQ(m_p.gOsnovicaBrutoKrizni, iznos("800"));
  EXPECT_EQ(k.value(QStringLiteral("PROCENTI/OsnovicaBrutoKrizni")), QStringLiteral("800"));
  EXPECT_EQ(m_p.gProcBolOd60, 90);
  EXPECT_EQ(m_p.gProcBolDo60, 100) << "each percentage on its own";
  EXPECT_EQ(k.value(QStringLiteral("PROCENTI/ProcBolDo60")), QStringLiteral("100"));
  EXPECT_EQ(k.value(QStringLiteral("PROCENTI/ProcBolOd60")), QStringLiteral("90"));
  EXPECT_EQ(m_p.gProcPraznik, 100) << "an empty key is a missing key";
  EXPECT_EQ(m_p.gProcRadNocu, 120) << "a value that is no number keeps the option";
  EXPECT_EQ(k.value(QStringLiteral("PROCENTI/ProcRadNocu")), QStringLiteral("abc"));
  EXPECT_EQ(m_p.gMinimalac, iznos("600.5")) << "amounts in the regional format";
  EXPECT_EQ(m_p.gMinimalacEvropa2, iznos("670.39"));

  // The real-net key stays as stored although the service-on-gross key was missing.
  EXPECT_FALSE(m_p.gStvarnoNeto);
  EXPECT_EQ(k.value(QStringLiteral("OPD1/StvarnoNeto")), QStringLiteral("False"));
  EXPECT_EQ(k.value(QStringLiteral("STAZ/StazNaBruto")), QStringLiteral("False"));

  EXPECT_FALSE(m_p.gKumulativ2) << "a number reads as yes/no";
  EXPECT_EQ(m_p.gOdGodina, QStringLiteral("2010"));
  EXPECT_EQ(m_p.gOsnovIdStatus9, 9);
  EXPECT_FALSE(m_p.gRekapitulacijaIzIOPPDa);
  // Stored as "TRUE", while the flag above is stored as "false": the case of the word does not
  // matter.
  EXPECT_TRUE(m_p.gStazDodaj);
  EXPECT_TRUE(m_tekuci.gTekuciStazDodajOsnov) << "the current run follows the option";
  EXPECT_FALSE(m_p.gDoKrajaTekucegMeseca);
}

TEST_F(PodesavanjaFajl, RoundingOfTheYearsOfServiceStaysBetween0And3) {
  // A value outside the range is not moved to the nearest limit: 7 becomes 1, not 3, while -2
  // becomes 0.
  const std::pair<const char*, int> slucajevi[] = {{"7", 1}, {"-2", 0}, {"3", 3}, {"2", 2}, {"0", 0}, {"x", 0}};
  for (const auto& [tekst, ocekivano] : slucajevi) {
    pisi(QStringLiteral("[STAZ]\nZaokruzenje=%1\n").arg(QLatin1String(tekst)));
    UcitajPodesavanjaOpcije(m_p, m_tekuci);
    EXPECT_EQ(m_p.gZaokruzenje, ocekivano) << tekst;
  }
}

// StvarnoNeto is true in memory in both halves, but reaches the file only when StazNaBruto is
// missing too. With StazNaBruto=True stored, the key stays absent; with an empty file, it is
// written as "True".
TEST_F(PodesavanjaFajl, MissingServiceOnGrossTurnsOnAMissingRealNet) {
  pisi(QStringLiteral("[STAZ]\nStazNaBruto=True\n"));
  UcitajPodesavanjaOpcije(m_p, m_tekuci);
  EXPECT_TRUE(m_p.gStazNaBruto);
  EXPECT_TRUE(m_p.gStvarnoNeto) << "a missing StvarnoNeto is true";
  EXPECT_FALSE(procitajFajl().contains(QStringLiteral("OPD1/StvarnoNeto")));

  pisi(QString());
  UcitajPodesavanjaOpcije(m_p, m_tekuci);
  EXPECT_FALSE(m_p.gStazNaBruto);
  EXPECT_EQ(procitajFajl().value(QStringLiteral("OPD1/StvarnoNeto")), QStringLiteral("True"));
}

// The company record of the payroll database.
class PodesavanjaFirma : public test::DatabaseTest {
 protected:
  // The base fixture goes first because folder() and the database come from it. The company
  // globals are emptied so that values left by an earlier test can't satisfy the checks.
  void SetUp() override {
    DatabaseTest::SetUp();
    m_staraPutanja = gPutBaze;
    gPutBaze = folder();
    gFirmaNaziv.clear();
    gFirmaOpstina.clear();
    gFirmaDirektor.clear();
    gFirmaPIBRadnika.clear();
  }
  void TearDown() override {
    gPutBaze = m_staraPutanja;
    DatabaseTest::TearDown();
  }
  void izvrsi(const QString& sql) {
    ASSERT_TRUE(db().execute(sql)) << sql.toStdString() << ": " << db().lastErrorText().toStdString();
  }
  // The company table in the older layout of databases made before the
  // columns that the options load adds.
  void staraFirma() {
    // Only these four columns exist at first, so the load has to add the others before it can fill
    // them. The place "Bar" in the row below is what Opstina is later expected to take over.
    ASSERT_TRUE(test::napraviStarijiRaspored(
        db(), SqlTabeleFirma(kind()), QStringLiteral("Firma"),
        {QStringLiteral("Id"), QStringLiteral("Firma"), QStringLiteral("Mesto"), QStringLiteral("PIB")}))
        << db().lastErrorText().toStdString();
    izvrsi(QStringLiteral("INSERT INTO Firma (Id, Firma, Mesto, PIB) VALUES (1, 'Orsek d.o.o.', 'Bar', '02001')"));
  }

  Podesavanja m_p;
  TekuciObracun m_tekuci;
  QString m_staraPutanja;
};

TEST_P(PodesavanjaFirma, AnOlderCompanyTableGetsItsColumnsFromThePlaceAndTheNewestOPD1) {
  staraFirma();
  izvrsi(SqlTabeleOPD1(kind()));
  // The newest return, 2024/02, is neither the first nor the last row inserted, and 2023/12 has
  // the higher month, so the year must be compared before the month. The doubled quote is SQL for
  // a single one: the stored name is O'Neil.
  izvrsi(
      QStringLiteral("INSERT INTO OPD1 (Godina, Mesec, OvlasteniRadnik, PIBRadnika) VALUES "
                     "('2023', '12', 'Stari Direktor', '111'), "
                     "('2024', '02', 'Marko O''Neil', '222'), ('2024', '01', 'Ana', '333')"));
  QString naslov;
  ProzoriPodesavanja prozori;
  prozori.naslovGlavnogProzora = [&](const QString& n) { naslov = n; };
  bool otvoren = false;
  prozori.podaciOFirmi = [&] { otvoren = true; };

  ASSERT_TRUE(UcitajPodesavanja(m_p, m_tekuci, db(), prozori)) << db().lastErrorText().toStdString();
  for (const char* kolona : {"Opstina", "Direktor", "PIBRadnika", "Banka", "ZiroRacun2", "Banka2", "email"})
    EXPECT_TRUE(tableColumns(db(), QStringLiteral("Firma")).contains(QLatin1String(kolona), Qt::CaseInsensitive))
        << kolona;
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Firma")));
  EXPECT_EQ(rs.text(u"Opstina"), QStringLiteral("Bar"));
  EXPECT_EQ(rs.text(u"Direktor"), QStringLiteral("Marko O'Neil")) << "a quote in the name is a value, not SQL";
  EXPECT_EQ(rs.text(u"PIBRadnika"), QStringLiteral("222"));
  EXPECT_EQ(gFirmaNaziv, QStringLiteral("Orsek d.o.o."));
  EXPECT_EQ(gFirmaOpstina, QStringLiteral("Bar"));
  EXPECT_EQ(gFirmaDirektor, QStringLiteral("Marko O'Neil"));
  EXPECT_EQ(gFirmaPIBRadnika, QStringLiteral("222"));
  EXPECT_EQ(naslov, QStringLiteral("Orsek - Orsek d.o.o."));
  // The company already has a real name, so its data window is not opened; the next test covers
  // the name that does open it.
  EXPECT_FALSE(otvoren);
  EXPECT_EQ(m_p.gProcBolDo60, 100) << "the options are loaded first";
}

TEST_P(PodesavanjaFirma, WithoutOPD1ReturnsTheSignatoryIsEmptyAndANewCompanyOpensItsData) {
  staraFirma();
  // This name marks a company whose data is not filled in yet, and it is what makes the load call
  // podaciOFirmi.
  izvrsi(QStringLiteral("UPDATE Firma SET Firma = 'Naziv firme'"));
  // A leftover value, so the empty result below proves that the load overwrites the global when
  // there is no signatory to read.
  gFirmaDirektor = QStringLiteral("iz ranije");
  bool otvoren = false;
  ProzoriPodesavanja prozori;
  prozori.podaciOFirmi = [&] { otvoren = true; };
  ASSERT_TRUE(UcitajPodesavanja(m_p, m_tekuci, db(), prozori)) << db().lastErrorText().toStdString();
  EXPECT_EQ(gFirmaOpstina, QStringLiteral("Bar"));
  EXPECT_EQ(gFirmaDirektor, QString());
  EXPECT_EQ(gFirmaPIBRadnika, QString());
  EXPECT_TRUE(otvoren);
}

// Goes through two stages on one database: first no Firma table, then an empty one. Both loads
// return false without calling either callback, yet the options loaded beforehand remain in place.
TEST_P(PodesavanjaFirma, WithoutACompanyRowTheCompanyPartEndsQuietly) {
  bool pozvan = false;
  ProzoriPodesavanja prozori;
  prozori.naslovGlavnogProzora = [&](const QString&) { pozvan = true; };
  prozori.podaciOFirmi = [&] { pozvan = true; };
  EXPECT_FALSE(UcitajPodesavanja(m_p, m_tekuci, db(), prozori)) << "no table";
  izvrsi(SqlTabeleFirma(kind()));
  EXPECT_FALSE(UcitajPodesavanja(m_p, m_tekuci, db(), prozori)) << "no row";
  EXPECT_FALSE(pozvan);
  EXPECT_EQ(m_p.gProcBolDo60, 100) << "the options stay loaded";
}

// Supplies the database kinds as test parameters; without an instantiation, GoogleTest would not
// run the TEST_P bodies above.
ORSEK_ON_EVERY_DATABASE(PodesavanjaFirma);

}  // namespace
}  // namespace orsek
