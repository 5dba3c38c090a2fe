/*
 * Checks how a report definition gets its company data and parameters before printing, and how the
 * definition file is found and put in place. The filling tests set the gFirma globals, parse a
 * small XML report, let popuni change that definition in place, and read the field texts back.
 * Since the input is global state, the globals have to be set before popuni or the static text
 * builders run, and the fixture clears them around each test. The last test works on real files in
 * a temporary directory and uses no fixture.
 */
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/PunjenjeIzvestaja.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// The company globals outlive a test, so they are cleared both before and after it: a value left
// behind would fill a field that another test expects to keep its definition text.
class PunjenjeIzvestajaTest : public ::testing::Test {
 protected:
  void SetUp() override { ocistiFirmu(); }
  void TearDown() override { ocistiFirmu(); }
  static void ocistiFirmu() {
    for (QString* g :
         {&gFirmaNaziv,     &gFirmaIme,        &gFirmaAdresa,      &gFirmaMesto,      &gFirmaTelefon,
          &gFirmaFax,       &gFirmaPIB,        &gFirmaMaticniBroj, &gFirmaRegBroj,    &gFirmaSifraDelatnosti,
          &gFirmaZiroRacun, &gFirmaZiroRacun1, &gFirmaZiroRacun2,  &gFirmaZiroRacun3, &gFirmaBanka,
          &gFirmaBanka1,    &gFirmaBanka2,     &gFirmaBanka3,      &gFirmaSlika,      &gFirmaOpstina,
          &gKonekcijaString})
      g->clear();
  }

  // A report whose header holds the named text fields.
  static DefinicijaIzvestaja izvestaj(const QStringList& polja, const char* tag = "") {
    // Names and tags go into the XML unescaped, so they must hold no markup characters. Every
    // field starts with the text "Definicija", which lets a test tell an untouched field from a
    // filled one.
    QString xml = QStringLiteral("<Reports><Report name=\"R\"><Section type=\"ReportHeader\" height=\"500\">");
    for (const QString& p : polja)
      xml += QStringLiteral("<Text name=\"%1\" tag=\"%2\">Definicija</Text>").arg(p, QString::fromLatin1(tag));
    xml += QStringLiteral("</Section></Report></Reports>");
    CitacDefinicija c;
    EXPECT_TRUE(c.ucitajTekst(xml.toUtf8()));
    return *c.izvestaj(QStringLiteral("R"));
  }

  // Takes the first field of that name; at(0) needs at least one, so ask only for names given to
  // izvestaj().
  static QString tekst(DefinicijaIzvestaja& d, const QString& ime) { return d.poljaImena(ime).at(0)->tekst; }
};

// With the address alone no labels or separators appear; each further value brings its own label,
// and the registration number and PIB go on a second line after "\r\n".
TEST_F(PunjenjeIzvestajaTest, AddressLine) {
  gFirmaAdresa = QStringLiteral("Njegoševa 12");
  EXPECT_EQ(PunjenjeIzvestaja::adresnaLinija(), QStringLiteral("Njegoševa 12")) << "no trailing comma";
  gFirmaTelefon = QStringLiteral("030 123");
  gFirmaSifraDelatnosti = QStringLiteral("6920");
  gFirmaRegBroj = QStringLiteral("30/31-0001");
  gFirmaPIB = QStringLiteral("02345678");
  EXPECT_EQ(PunjenjeIzvestaja::adresnaLinija(),
            QStringLiteral(
                "Njegoševa 12, Telefon: 030 123, šifra delatnosti: 6920 \r\nPDV reg. broj: 30/31-0001, PIB: 02345678"));
}

// Slots 1 and 3 are empty at first, so the list goes straight from the main account to slot 2. The
// size handed back through velicina is 11 for two accounts and 10 once a third is set.
TEST_F(PunjenjeIzvestajaTest, BankAccounts) {
  gFirmaZiroRacun = QStringLiteral("510-1-11");
  gFirmaBanka = QStringLiteral("CKB");
  gFirmaZiroRacun2 = QStringLiteral("530-2-22");
  gFirmaBanka2 = QStringLiteral("NLB");
  int velicina = 0;
  EXPECT_EQ(PunjenjeIzvestaja::ziroRacuni(QString(), velicina), QStringLiteral("510-1-11 - CKB\n530-2-22 - NLB"));
  EXPECT_EQ(velicina, 11);
  gFirmaZiroRacun3 = QStringLiteral("535-3-33");
  PunjenjeIzvestaja::ziroRacuni(QString(), velicina);
  EXPECT_EQ(velicina, 10);
  // An account passed in takes the place of the whole company list and gets a heading line.
  EXPECT_EQ(PunjenjeIzvestaja::ziroRacuni(QStringLiteral("999-9"), velicina), QStringLiteral("Žiro račun:\n999-9"));

  // Numbered fields follow their own slot: the empty slot 1 leaves its field alone, and slot 2 is
  // not moved up into it.
  DefinicijaIzvestaja d = izvestaj({QStringLiteral("ZiroRacun1"), QStringLiteral("ZiroRacun2")});
  PunjenjeIzvestaja().popuni(d, {});
  EXPECT_EQ(tekst(d, QStringLiteral("ZiroRacun1")), QStringLiteral("Definicija")) << "no first extra account";
  EXPECT_EQ(tekst(d, QStringLiteral("ZiroRacun2")), QStringLiteral("Ž. R.: 530-2-22 - NLB"));
}

TEST_F(PunjenjeIzvestajaTest, CompanyFieldsByNameInAnyCaseAndTheDatabaseWithoutCredentials) {
  gFirmaNaziv = QStringLiteral("Primorka");
  gFirmaMesto = QStringLiteral("Bar");
  gFirmaAdresa = QStringLiteral("Obala 1");
  gKonekcijaString =
      QStringLiteral("Provider=PostgreSQL;Data Source=srv,5432;Initial Catalog=plata;User ID=ana;Password=x");
  DefinicijaIzvestaja d =
      izvestaj({QStringLiteral("hfirma"), QStringLiteral("HOpstina"), QStringLiteral("AdresaFirme1"),
                QStringLiteral("CONSTRING"), QStringLiteral("HTelefon"), QStringLiteral("Naziv")});
  UlazPunjenja ulaz;
  // The second parameter has no name; the fields checked below must come out right with it
  // present.
  ulaz.parametri = {{QStringLiteral("Naziv"), QStringLiteral("Platni spisak")}, {QString(), QStringLiteral("x")}};
  PunjenjeIzvestaja().popuni(d, ulaz);
  EXPECT_EQ(tekst(d, QStringLiteral("HFIRMA")), QStringLiteral("Primorka"));
  EXPECT_EQ(tekst(d, QStringLiteral("HOpstina")), QStringLiteral("Bar"));
  EXPECT_EQ(tekst(d, QStringLiteral("AdresaFirme1")), QStringLiteral("Bar, Obala 1"));
  // Of the whole connection string only the Initial Catalog value is shown, so user and password
  // stay off the report.
  EXPECT_EQ(tekst(d, QStringLiteral("CONSTRING")), QStringLiteral("plata"));
  EXPECT_EQ(tekst(d, QStringLiteral("HTelefon")), QStringLiteral("Definicija"))
      << "an empty value keeps the definition";
  EXPECT_EQ(tekst(d, QStringLiteral("Naziv")), QStringLiteral("Platni spisak"));
}

TEST_F(PunjenjeIzvestajaTest, LetterheadKinds) {
  gFirmaNaziv = QStringLiteral("Primorka");
  gFirmaAdresa = QStringLiteral("Obala 1");
  struct Slucaj {
    int vrsta;
    const char* adresa;
    const char* memo;
  };
  // Kinds 0 and 1 blank AdresaFirme, overwriting "Definicija" with an empty text, while 2 and 3
  // print the address. TekstMemo is the company name in all four.
  const Slucaj slucajevi[] = {
      {0, "", "Primorka"}, {1, "", "Primorka"}, {2, "Obala 1", "Primorka"}, {3, "Obala 1", "Primorka"}};
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.vrsta);
    DefinicijaIzvestaja d =
        izvestaj({QStringLiteral("AdresaFirme"), QStringLiteral("AdresaFirme0"), QStringLiteral("TekstMemo")});
    UlazPunjenja ulaz;
    ulaz.memorandum = s.vrsta;
    PunjenjeIzvestaja p;
    p.popuni(d, ulaz);
    EXPECT_EQ(tekst(d, QStringLiteral("AdresaFirme")), QString::fromUtf8(s.adresa));
    EXPECT_EQ(tekst(d, QStringLiteral("AdresaFirme0")), QStringLiteral(", Obala 1"));
    EXPECT_EQ(tekst(d, QStringLiteral("TekstMemo")), QString::fromUtf8(s.memo));
  }
}

TEST_F(PunjenjeIzvestajaTest, CyrillicConvertsLiteralTextsWithoutATag) {
  gFirmaNaziv = QStringLiteral("Primorka");
  for (const char* tag : {"", "latin"}) {
    SCOPED_TRACE(tag);
    DefinicijaIzvestaja d = izvestaj({QStringLiteral("HFirma"), QStringLiteral("Ostalo"), QStringLiteral("PIB")}, tag);
    UlazPunjenja ulaz;
    ulaz.cirilica = true;
    PunjenjeIzvestaja().popuni(d, ulaz);
    // An empty tag starts with the terminating zero, so latinica is false and Cyrillic is
    // expected; "latin" keeps the Latin text though cirilica is set in both passes.
    const bool latinica = *tag != 0;
    EXPECT_EQ(tekst(d, QStringLiteral("HFirma")), latinica ? QStringLiteral("Primorka") : QStringLiteral("Приморка"));
    // No value is given for this field, so it shows that the definition's own text is converted
    // too, not just filled values.
    EXPECT_EQ(tekst(d, QStringLiteral("Ostalo")),
              latinica ? QStringLiteral("Definicija") : QStringLiteral("Дефиниција"));
  }
}

TEST(Izvestaji, DefinitionFileNameAndItsDefaultCopy) {
  QTemporaryDir dir;
  // gPutBaze is not among the globals the fixture clears, so it is saved here and put back at the
  // end.
  const QString stari = gPutBaze;
  gPutBaze = dir.path();
  EXPECT_EQ(CitajImeXml(), QStringLiteral("Plata.xml"));
  EXPECT_EQ(gImeXml, QStringLiteral("Plata.xml"));

  // Neither "nova" nor "firma" exists yet, so the call has to create both levels before it places
  // the file.
  const QString novi = dir.filePath(QStringLiteral("nova/firma"));
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(novi));
  CitacDefinicija citac;
  ASSERT_TRUE(citac.ucitaj(novi + QStringLiteral("/Plata.xml"))) << citac.opis().toStdString();
  for (const QString& ime : citac.imena()) EXPECT_TRUE(citac.izvestaj(ime).has_value()) << ime.toStdString();
  EXPECT_TRUE(citac.imaIzvestaj(QStringLiteral("Uzorak")));

  // Opening for writing alone truncates the placed copy, and closing flushes the short text to
  // disk before the second call looks at it. That call must still return true with a file already
  // there.
  QFile vlastiti(novi + QStringLiteral("/Plata.xml"));
  ASSERT_TRUE(vlastiti.open(QIODevice::WriteOnly));
  vlastiti.write("<Reports/>");
  vlastiti.close();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(novi));
  ASSERT_TRUE(vlastiti.open(QIODevice::ReadOnly));
  EXPECT_EQ(vlastiti.readAll(), QByteArray("<Reports/>")) << "the company's own copy is never replaced";
  gPutBaze = stari;
}

}  // namespace
}  // namespace orsek
