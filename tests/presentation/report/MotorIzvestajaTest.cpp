/*
 * Runs the report engine from an XML definition to finished pages, against a real SQLite table
 * filled by the fixture. A test loads a definition with ucitaj, may hand over rows, a condition, a
 * statement or parameters, and then calls napravi, which answers with an outcome and leaves the
 * pages in dokument(). The pages are checked either as their text items in memory or, through
 * CrtacIzvestaja and pdftotext, as the text of a saved PDF. ucitaj has to succeed first, since
 * napravi on an engine without a definition answers NijeUcitan. The tests lean on the globals
 * gPutBaze and gKonekcija, which the base fixture sets before a test and puts back after it.
 */
#include "IzvestajTestPomoc.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/MeraTeksta.h"
#include "presentation/report/MotorIzvestaja.h"
#include "presentation/report/Slovima.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace orsek {
namespace {

using test::IzvestajOkruzenje;

// The base fixture makes a new folder, database and table for each test, and the table starts
// empty. A test that expects pages has to add its rows before napravi, or it gets NemaPodataka.
class MotorIzvestajaTest : public IzvestajOkruzenje {
 protected:
  // Builds a new value at each call, so a test may change its own copy, as the subreport tests do
  // with prikaziPodizvestaj. The year 2024 matches the default year of dodajRedove.
  // definicioniFajl names the shipped definition even in tests that load a file of their own: the
  // report that runs is the one given to ucitaj.
  UlazPunjenja ulaz() const {
    UlazPunjenja u;
    u.parametri = {{QStringLiteral("Godina"), QStringLiteral("2024")},
                   {QStringLiteral("Mesec"), QStringLiteral("Mart")}};
    u.uslovDokumenta = QStringLiteral("Obračun za mart 2024");
    u.definicioniFajl = joinPath(gPutBaze, kPodrazumevaniXml);
    u.memorandum = 3;
    return u;
  }

  // Saves the pages the engine holds and returns the path, even when saving failed, since the
  // check here does not end the test. The name is fixed, so a second call in one test replaces the
  // first file: read its text before saving again.
  QString pdf(const MotorIzvestaja& motor) {
    const QString putanja = joinPath(folder(), QStringLiteral("uzorak.pdf"));
    QString greska;
    EXPECT_TRUE(
        CrtacIzvestaja::snimiPdf(motor.dokument(), putanja, QStringLiteral("Uzorak"), QStringLiteral("Ana"), greska))
        << greska.toStdString();
    return putanja;
  }
};

// Follows the shipped report through its own query: the page count of the document, of pdfinfo and
// of the split text must agree before the pages are looked at one by one.
TEST_F(MotorIzvestajaTest, SampleReportOverTheQueryShowsCompanyPagesParametersSumsAndWords) {
  dodajRedove(120);
  // These rows repeat the codes 0001 to 0005 under another year. Were they let in, the gross total
  // would grow by 100.25 * (1 + 2 + 3 + 4 + 5) = 1,503.75, so the exact total checked below holds
  // only without them.
  dodajRedove(5, QStringLiteral("2023"));
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
  motor.postaviPodatke(nullptr, {});
  // Tests that run the shipped definition's own query set the parameters on the engine before
  // napravi. Those that give a recordset, or a statement without parameters, leave this call out.
  motor.postaviParametre(ulaz().parametri);
  ASSERT_EQ(motor.napravi(ulaz()), IshodIzvestaja::Uspeh) << motor.greska().toStdString();
  const int strana = motor.dokument().brojStrana();
  ASSERT_GE(strana, 3) << "120 rows with group headers and footers do not fit on two pages";

  const QString putanja = pdf(motor);
  EXPECT_EQ(test::brojStranaPdfa(putanja), strana);
  const QString tekst = test::tekstPdfa(putanja);
  // pdftotext ends every page with a form feed, the last one too, so a plain split would give one
  // empty part more than there are pages.
  const QStringList stranice = tekst.split(u'\f', Qt::SkipEmptyParts);
  ASSERT_EQ(stranice.size(), strana);
  for (int i = 0; i < strana; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(stranice[i].contains(QStringLiteral("Primorka d.o.o."))) << "the company header on every page";
    EXPECT_TRUE(stranice[i].contains(QStringLiteral("Strana %1 od %2").arg(i + 1).arg(strana)));
    EXPECT_TRUE(stranice[i].contains(QStringLiteral("2024"))) << "the parameter Godina in the page header";
    EXPECT_TRUE(stranice[i].contains(QStringLiteral("Mart"))) << "the parameter Mesec in the page header";
  }
  EXPECT_TRUE(tekst.contains(QStringLiteral("Obračun za mart 2024")));
  EXPECT_TRUE(tekst.contains(QStringLiteral("Opština: Bar")));
  EXPECT_TRUE(tekst.contains(QStringLiteral("0120"))) << "codes are padded by the format 0000";
  EXPECT_FALSE(tekst.contains(QStringLiteral("Radnik 121"))) << "the 2023 rows are not of the bound year";
  // 100.25 * (1 + ... + 120) = 727 815.00
  EXPECT_TRUE(tekst.contains(QStringLiteral("727.815,00")));
  EXPECT_TRUE(tekst.contains(Slovima(*Money::parse(u"727815")))) << "Slovima is the total in words";
}

// With a recordset given, the engine takes its rows instead of running a query, and the predicate
// decides row by row which of them are laid out.
TEST_F(MotorIzvestajaTest, RecordsetRowsAreUsedAsTheyAreWithTheCallersPredicate) {
  dodajRedove(12);
  Recordset rs;
  ASSERT_TRUE(rs.open(*gKonekcija, QStringLiteral("SELECT * FROM UzorakIzvestaja ORDER BY Radnik")));
  // The cursor is set away from the start on purpose: the check of position() at the end could not
  // tell a restored place from an untouched one otherwise.
  rs.moveTo(4);
  MotorIzvestaja motor;
  // The name is in lower case here and "Uzorak" in the other tests, so finding a report must not
  // depend on case.
  ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("uzorak")));
  UslovIzvestaja uslov;
  // dodajRedove picks the municipality by i % 3, with Budva at 1: of twelve rows 1, 4, 7 and 10
  // pass. Row 3 falls in Bar, so neither its name nor a Bar group header may appear.
  uslov.predikat = [](const RecordView& r) { return r.value(u"Opstina").toString() == u"Budva"; };
  motor.postaviPodatke(&rs, uslov);
  ASSERT_EQ(motor.napravi(ulaz()), IshodIzvestaja::Uspeh);
  const QString tekst = test::tekstPdfa(pdf(motor));
  EXPECT_TRUE(tekst.contains(QStringLiteral("Radnik 4")));
  EXPECT_FALSE(tekst.contains(QStringLiteral("Radnik 3 "))) << "rows outside the predicate are left out";
  EXPECT_FALSE(tekst.contains(QStringLiteral("Opština: Bar")));
  EXPECT_EQ(rs.position(), 4) << "the caller's recordset keeps its place";
}

// The condition's text and its values travel apart: values are bound to the question marks, while
// a text that carries a literal or a second statement is turned down with error 1005.
TEST_F(MotorIzvestajaTest, ACallersConditionIsBoundAndAnUnsafeOneIsRefused) {
  dodajRedove(9);
  struct Slucaj {
    const char* uslov;
    QVariantList vrednosti;
    IshodIzvestaja ishod;
  };
  // The second value holds quotes and an OR, but as a bound value it is just a string to compare
  // with Radnik. No code equals it, so the outcome is NemaPodataka and not all nine rows. The
  // third condition would find a row if it ran; it is refused for the literal written into it.
  const Slucaj slucajevi[] = {
      {"Radnik = ?", {QStringLiteral("0003")}, IshodIzvestaja::Uspeh},
      {"Radnik = ?", {QStringLiteral("x' OR '1'='1")}, IshodIzvestaja::NemaPodataka},
      {"Radnik = '0003'", {}, IshodIzvestaja::Greska},
      {"1=1; DROP TABLE UzorakIzvestaja", {}, IshodIzvestaja::Greska},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.uslov);
    MotorIzvestaja motor;
    ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
    motor.postaviPodatke(nullptr, {QString::fromLatin1(s.uslov), s.vrednosti, {}, {}});
    motor.postaviParametre(ulaz().parametri);
    EXPECT_EQ(motor.napravi(ulaz()), s.ishod);
    if (s.ishod == IshodIzvestaja::Greska) {
      EXPECT_EQ(motor.brojGreske(), 1005);
    }
    if (s.ishod == IshodIzvestaja::Uspeh) {
      EXPECT_EQ(motor.dokument().brojStrana(), 1);
    }
  }
  // The table still being there with its nine rows shows that the DROP in the last condition was
  // not run.
  EXPECT_EQ(gKonekcija->scalar(QStringLiteral("SELECT COUNT(*) FROM UzorakIzvestaja"))->toInt(), 9);
}

// Three ways for loading to fail, each with its own number and text: a report name the file lacks,
// a file whose section height is not a number, and a file that is not there.
TEST_F(MotorIzvestajaTest, FailuresGiveTheirMessagesNeverACrash) {
  const QString losFajl = joinPath(folder(), QStringLiteral("Los.xml"));
  QFile f(losFajl);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<Reports><Report name=\"A\"><Section type=\"Detail\" height=\"abc\"/></Report></Reports>");
  // QFile buffers what is written. Without closing, the engine could read an empty or cut file
  // while f is still open.
  f.close();
  const QString plata = joinPath(gPutBaze, kPodrazumevaniXml);
  struct Slucaj {
    QString fajl;
    QString izvestaj;
    int broj;
    QString poruka;
  };
  const Slucaj slucajevi[] = {
      {plata, QStringLiteral("NePostoji"), 1002,
       QStringLiteral("Desila se greška kod štampe izveštaja: 1002\r\nOvaj izveštaj ne postoji u definiciji izveštaja "
                      "(XML fajlu)")},
      {losFajl, QStringLiteral("A"), 1001,
       QStringLiteral("Desila se greška kod štampe izveštaja: 1001\r\nDefinicija izveštaja nije pravilno instalirana. "
                      "Tražite od ") +
           kProizvodjac + QStringLiteral(" odgovarajući XML fajl")},
      {joinPath(folder(), QStringLiteral("Nema.xml")), QStringLiteral("Uzorak"), 0,
       QStringLiteral("Izveštaj koji ste tražili nije trenutno dostupan za prikaz i štampu. Nazovite ") + kProizvodjac +
           QStringLiteral(" i tražite da Vam se pošalje definicija izveštaja ") +
           joinPath(folder(), QStringLiteral("Nema.xml"))},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.izvestaj.toStdString());
    MotorIzvestaja motor;
    EXPECT_FALSE(motor.ucitaj(s.fajl, s.izvestaj));
    // A missing file leaves the number at 0 and differs from the others by its message alone, so a
    // caller has to look at what ucitaj returns and not at brojGreske to learn whether loading
    // succeeded.
    EXPECT_EQ(motor.brojGreske(), s.broj);
    EXPECT_EQ(motor.porukaUcitavanja(), s.poruka);
    EXPECT_EQ(motor.napravi(ulaz()), IshodIzvestaja::NijeUcitan);
  }
}

// The message that asks for a missing definition shows a full path only when the file was looked
// for in the user's own folder. A bare name, a path beside the program and one in the shipped data
// folder all come down to the file name.
TEST_F(MotorIzvestajaTest, AMissingDefinitionIsNamedByTheUsersPathOrByItsNameAlone) {
  // The tests run inside the build folder, as the program does when started
  // from a build: a bare name would otherwise resolve into it.
  const QString izgradnja = QDir::cleanPath(QStringLiteral(ORSEK_BINARY_DIR));
  // A precondition of the test: started from another folder, a bare name could not resolve into
  // the build folder and the check for that would prove nothing.
  ASSERT_TRUE(QDir::cleanPath(QDir::currentPath()).startsWith(izgradnja));
  const QString kodKorisnika = joinPath(homeFolder(), QStringLiteral("Nema.xml"));
  struct Slucaj {
    QString fajl;
    QString ime;  // as the message names it
  };
  const Slucaj slucajevi[] = {
      {QStringLiteral("Nema.xml"), QStringLiteral("Nema.xml")},
      {QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orsek/Nema.xml"), QStringLiteral("Nema.xml")},
      {joinPath(shippedDataFolder(), QStringLiteral("Nema.xml")), QStringLiteral("Nema.xml")},
      {kodKorisnika, QDir::toNativeSeparators(kodKorisnika)},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.fajl.toStdString());
    MotorIzvestaja motor;
    EXPECT_FALSE(motor.ucitaj(s.fajl, QStringLiteral("Uzorak")));
    // The caption is joined to the expected name, so a folder left in front of Nema.xml makes this
    // fail. Comparing the name alone would let "/some/folder/Nema.xml" through, since it ends the
    // same way.
    EXPECT_TRUE(motor.porukaUcitavanja().endsWith(QStringLiteral("definicija izveštaja ") + s.ime))
        << motor.porukaUcitavanja().toStdString();
    EXPECT_FALSE(motor.porukaUcitavanja().contains(izgradnja)) << motor.porukaUcitavanja().toStdString();
  }
}

// Having no rows and having a broken expression are different outcomes: the first is NemaPodataka,
// the second Greska with number 1017.
TEST_F(MotorIzvestajaTest, AnEmptyResultAndAMalformedExpressionAreReported) {
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
  motor.postaviParametre(ulaz().parametri);
  EXPECT_EQ(motor.napravi(ulaz()), IshodIzvestaja::NemaPodataka);

  // The broken report needs rows to work on; over an empty table the run could end as NemaPodataka
  // before the expression mattered.
  dodajRedove(2);
  const QString fajl = joinPath(folder(), QStringLiteral("Izraz.xml"));
  QFile f(fajl);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "<Reports><Report name=\"B\"><Data><Sql>SELECT * FROM UzorakIzvestaja</Sql></Data>"
      "<Section type=\"Detail\" height=\"200\"><Field left=\"0\" top=\"0\" width=\"100\" height=\"200\" "
      "expr=\"Sum(Bruto\"/></Section></Report></Reports>");
  f.close();
  MotorIzvestaja los;
  // The file is well-formed XML, so loading succeeds although Sum(Bruto lacks its closing
  // parenthesis. The expression is reported by napravi.
  ASSERT_TRUE(los.ucitaj(fajl, QStringLiteral("B")));
  EXPECT_EQ(los.napravi(ulaz()), IshodIzvestaja::Greska);
  EXPECT_EQ(los.brojGreske(), 1017);
  EXPECT_EQ(MotorIzvestaja::porukaGreske(1017, {}),
            QStringLiteral("Desila se greška kod štampe izveštaja: 1017\r\nNeispravan skript u izveštaju"));
  // A number without a text of its own, as 4242, takes the description passed in; 1017 above has
  // its own and is given none.
  EXPECT_EQ(MotorIzvestaja::porukaGreske(4242, QStringLiteral("svoj opis")),
            QStringLiteral("Desila se greška kod štampe izveštaja: 4242\r\nsvoj opis"));
}

// The callback gets the number of pages finished so far and stops the run by returning false. Here
// it returns true for page 1 and false for page 2, so two pages remain, and they can still be
// saved.
TEST_F(MotorIzvestajaTest, StoppingThroughProgressKeepsThePagesFinished) {
  dodajRedove(120);
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
  motor.postaviParametre(ulaz().parametri);
  int strana = 0;
  EXPECT_EQ(motor.napravi(ulaz(),
                          [&](int n) {
                            strana = n;
                            // What the engine says is finished is there whole.
                            EXPECT_EQ(motor.dokument().brojStrana(), n);
                            return n < 2;
                          }),
            IshodIzvestaja::Prekinut);
  EXPECT_EQ(strana, 2);
  ASSERT_EQ(motor.dokument().brojStrana(), 2);
  QString greska;
  const QString pdf = joinPath(folder(), QStringLiteral("prekinut.pdf"));
  ASSERT_TRUE(CrtacIzvestaja::snimiPdf(motor.dokument(), pdf, QString(), QString(), greska));
  // The total printed on a page is that of the pages kept, 2, and not what the 120 rows would have
  // taken.
  EXPECT_TRUE(test::tekstPdfa(pdf).contains(QStringLiteral("Strana 2 od 2")));

  // A stop before the rows are read leaves nothing.
  EXPECT_EQ(motor.napravi(ulaz(), [](int) { return false; }), IshodIzvestaja::Prekinut);
  // The same engine held two pages from the run before, so this also shows that a new run drops
  // the old document even when it is stopped at once.
  EXPECT_EQ(motor.dokument().brojStrana(), 0);
}

// A report without groups, one row to a page, whose footer counts and sums
// every row: laid out while its rows are read.
const char* const kTokXml =
    "<Reports><Report name=\"Tok\"><Page paper=\"A4\" left=\"1000\" top=\"700\" right=\"1000\" bottom=\"900\"/>"
    "<Data><Sql>SELECT Radnik, Ime, Bruto, Datum FROM UzorakIzvestaja</Sql></Data>"
    "<Section type=\"PageHeader\" height=\"300\"><Field left=\"0\" top=\"0\" width=\"3000\" height=\"300\" "
    "expr=\"&quot;Strana &quot; &amp; Page()\"/></Section>"
    "<Section type=\"Detail\" height=\"300\" newPageAfter=\"1\">"
    "<Field left=\"0\" top=\"0\" width=\"900\" height=\"300\" expr=\"Radnik\"/>"
    "<Field left=\"900\" top=\"0\" width=\"3000\" height=\"300\" expr=\"Ime\"/>"
    "<Field left=\"3900\" top=\"0\" width=\"1800\" height=\"300\" expr=\"Bruto\" format=\"#,##0.00\"/>"
    "<Field left=\"5700\" top=\"0\" width=\"1800\" height=\"300\" expr=\"Datum\" format=\"dd.MM.yyyy\"/>"
    "</Section>"
    "<Section type=\"ReportFooter\" height=\"300\">"
    "<Field left=\"0\" top=\"0\" width=\"3000\" height=\"300\" expr=\"&quot;Redova &quot; &amp; Count()\"/>"
    "<Field left=\"3000\" top=\"0\" width=\"3000\" height=\"300\" expr=\"Sum(Bruto)\" format=\"#,##0.00\"/>"
    "</Section></Report></Reports>";

// The file is closed, and so written out, when f goes out of scope at the return; the caller can
// load the path right away. A file that could not be opened shows up as the caller's failed
// ucitaj. A second call in the same folder writes the file anew.
QString napisiTok(const QString& folder) {
  const QString fajl = joinPath(folder, QStringLiteral("Tok.xml"));
  QFile f(fajl);
  if (f.open(QIODevice::WriteOnly)) f.write(kTokXml);
  return fajl;
}

// Gives one list per page with the texts in the order of the page's items, so two documents can be
// compared with ==. contains() on such a list looks for a whole text: "Strana 1" does not match
// "Strana 10".
std::vector<QStringList> tekstoviStrana(const DokumentIzvestaja& d) {
  std::vector<QStringList> strane;
  for (int s = 0; s < d.brojStrana(); ++s) {
    QStringList tekstovi;
    for (const StavkaStrane& st : d.strana(s).stavke) tekstovi.append(st.tekst);
    strane.push_back(tekstovi);
  }
  return strane;
}

// The query's rows are read while the pages are laid out: a row that comes
// into the table after the first page was built is still laid out, and the
// footer counts it; one that changes the first rows, laid out already, has
// the pages laid out again over the rows as they are now. Either way the
// pages are the same as those built from a recordset of the same rows.
TEST_F(MotorIzvestajaTest, RowsOfAQueryAreReadWhileThePagesAreLaidOut) {
  dodajRedove(600);
  // The codes in the table run from 0001 to 0600 and the statement sorts by them. 9999 therefore
  // comes last, on the page with index 600 counted from 0, and 0000 comes first, on index 0, among
  // pages that are already laid out.
  const struct {
    const char* radnik;
    size_t strana;  // of the row added
  } slucajevi[] = {{"9999", 600}, {"0000", 0}};
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.radnik);
    // Takes out the row the previous pass added, so both passes start from the same 600 rows.
    ASSERT_TRUE(gKonekcija->execute(QStringLiteral("DELETE FROM UzorakIzvestaja WHERE Ime = 'Kasni'")));
    MotorIzvestaja motor;
    ASSERT_TRUE(motor.ucitaj(napisiTok(folder()), QStringLiteral("Tok")));
    // A precondition: a report that needs its rows ahead would read them all before page 1, and
    // the row added in the callback would come too late.
    ASSERT_TRUE(RasporedIzvestaja::uzastopno(*motor.definicija()));
    motor.postaviPodatke(
        nullptr, {},
        NaredbaIzvestaja{QStringLiteral("SELECT Radnik, Ime, Bruto, Datum FROM UzorakIzvestaja ORDER BY Radnik"), {}});
    int dodato = 0;
    ASSERT_EQ(motor.napravi(ulaz(),
                            [&](int strana) {
                              // Page 1 is reported a second time when the pages are laid out
                              // again, as happens for 0000. The counter lets the insert run at the
                              // first report only; a second row would make 602 rows and could set
                              // off the layout once more.
                              if (strana == 1 && dodato++ == 0) {
                                EXPECT_TRUE(gKonekcija->execute(
                                    QStringLiteral("INSERT INTO UzorakIzvestaja VALUES (?, 'Kasni', 'Bar', 5, 5, "
                                                   "'2024-05-06', '2024')"),
                                    {QString::fromLatin1(s.radnik)}));
                              }
                              return true;
                            }),
              IshodIzvestaja::Uspeh)
        << motor.greska().toStdString();
    const std::vector<QStringList> procitano = tekstoviStrana(motor.dokument());
    // 600 rows and the one added take a page each, and the report footer goes onto one more
    // because the detail breaks after itself: 601 + 1 = 602.
    ASSERT_EQ(procitano.size(), 602u) << "a page to a row and the footer's";
    EXPECT_TRUE(procitano[s.strana].contains(QStringLiteral("Kasni"))) << "the row added after the first page";
    EXPECT_TRUE(procitano.back().contains(QStringLiteral("Redova 601")));
    EXPECT_TRUE(procitano[0].contains(QStringLiteral("Strana 1")));

    Recordset rs;
    // upit() gives the statement the engine used, so the recordset holds the same columns in the
    // same order, now with the added row in it.
    ASSERT_TRUE(rs.open(*gKonekcija, motor.upit()));
    MotorIzvestaja izRecordseta;
    ASSERT_TRUE(izRecordseta.ucitaj(napisiTok(folder()), QStringLiteral("Tok")));
    izRecordseta.postaviPodatke(&rs, {});
    ASSERT_EQ(izRecordseta.napravi(ulaz()), IshodIzvestaja::Uspeh);
    EXPECT_EQ(tekstoviStrana(izRecordseta.dokument()), procitano) << "the same values, formatted the same";
  }
}

// Payslips of a run, several to a page or one (the detail's newPageAfter),
// without sums: read in runs of employees, as the payslips are, the layout
// lets go of the rows of the pages it finished and the reader takes only the
// fields the report shows.
const char* const kListiciXml =
    "<Reports><Report name=\"Listici\"><Page paper=\"A5\" left=\"700\" top=\"700\" right=\"700\" bottom=\"700\"/>"
    "<Section type=\"PageHeader\" height=\"300\"><Field left=\"0\" top=\"0\" width=\"3000\" height=\"300\" "
    "expr=\"&quot;Strana &quot; &amp; Page()\"/></Section>"
    "<Section type=\"Detail\" height=\"1500\" newPageAfter=\"%1\">"
    "<Box left=\"0\" top=\"0\" width=\"6000\" height=\"1450\"/>"
    "<Text left=\"100\" top=\"50\" width=\"1200\" height=\"300\">Radnik</Text>"
    "<Field left=\"1300\" top=\"50\" width=\"2000\" height=\"300\" canGrow=\"1\" expr=\"Radnik &amp; &quot; &quot; "
    "&amp; Ime\"/>"
    "<Field left=\"3400\" top=\"50\" width=\"1200\" height=\"300\" expr=\"Ime\"/>"
    "<Field left=\"4600\" top=\"50\" width=\"1300\" height=\"300\" expr=\"Opstina\"/>"
    "<Text left=\"100\" top=\"400\" width=\"1200\" height=\"300\">Bruto</Text>"
    "<Field left=\"1300\" top=\"400\" width=\"2000\" height=\"300\" align=\"right\" expr=\"Bruto\" "
    "format=\"#,##0.00\"/>"
    "<Field left=\"3400\" top=\"400\" width=\"2500\" height=\"300\" align=\"right\" expr=\"Neto - Bruto\" "
    "format=\"#,##0.00\"/>"
    "<Field left=\"1300\" top=\"750\" width=\"2000\" height=\"300\" expr=\"Datum\" format=\"dd.MM.yyyy\"/>"
    "<Field left=\"3400\" top=\"750\" width=\"2500\" height=\"300\" expr=\"IIf(Neto &lt; 0, &quot;dug&quot;, "
    "&quot;&quot;)\"/>"
    "<Field left=\"100\" top=\"1100\" width=\"2000\" height=\"300\" expr=\"&quot;na strani &quot; &amp; Page()\"/>"
    "</Section>"
    "<Section type=\"PageFooter\" height=\"300\"><Field left=\"0\" top=\"0\" width=\"3000\" height=\"300\" "
    "expr=\"&quot;Do &quot; &amp; Radnik\"/></Section>"
    "%2</Report></Reports>";

// A group of the payslips by a field that only its header shows, its sums in
// its footer, and the page numbers out of the page count: the rows are all
// read before the layout, still only the fields it shows.
const char* const kGrupaListica =
    "<Group name=\"G\" expr=\"Godina\"><Header height=\"300\"><Field left=\"0\" top=\"0\" width=\"3000\" "
    "height=\"300\" expr=\"&quot;Godina &quot; &amp; Godina\"/></Header>"
    "<Footer height=\"600\"><Field left=\"0\" top=\"0\" width=\"3000\" height=\"300\" expr=\"Sum(Bruto)\" "
    "format=\"#,##0.00\"/><Field left=\"0\" top=\"300\" width=\"3000\" height=\"300\" "
    "expr=\"&quot;Strana &quot; &amp; Page() &amp; &quot; od &quot; &amp; Pages()\"/></Footer></Group>";

// The totals at the report's end, of every kind, one of an expression: taken
// as the rows go, their rows let go of page by page.
const char* const kZbiroviNaKraju =
    "<Section type=\"ReportFooter\" height=\"1800\">"
    "<Field left=\"0\" top=\"0\" width=\"3000\" height=\"300\" expr=\"Sum(Bruto)\" format=\"#,##0.00\"/>"
    "<Field left=\"0\" top=\"300\" width=\"3000\" height=\"300\" expr=\"Sum(Neto - Bruto)\" "
    "format=\"#,##0.00\"/>"
    "<Field left=\"0\" top=\"600\" width=\"3000\" height=\"300\" expr=\"Count(Ime) &amp; &quot; / &quot; &amp; "
    "Count()\"/>"
    "<Field left=\"0\" top=\"900\" width=\"3000\" height=\"300\" expr=\"Avg(Neto)\" format=\"#,##0.00\"/>"
    "<Field left=\"0\" top=\"1200\" width=\"3000\" height=\"300\" expr=\"Min(Bruto) &amp; &quot; / &quot; &amp; "
    "Max(Opstina)\"/>"
    "<Field left=\"0\" top=\"1500\" width=\"3000\" height=\"300\" expr=\"&quot;Do &quot; &amp; Radnik\"/>"
    "</Section>";

// The pages of payslips with edge values, laid out while their rows are read
// in runs, are those the layout makes over all the rows at once; the boxes
// of a name that wraps grow with it, a payslip that goes onto the next page
// shows that page's number, and a copy of the pages made item by item has
// the same places.
TEST_F(MotorIzvestajaTest, PayslipsReadInRunsGiveThePagesOfTheRowsLaidOutAtOnce) {
  const QString dugo = QStringLiteral("Prezimenović-Dugačkoimenić Aleksandar Milutin Vukašinović Petrović");
  // Amounts are raw ten-thousandths: -12345600 is -1,234.56, and -1 is -0.0001, which rounds to
  // zero. Missing and empty texts come in both fields, a null name with an empty municipality and
  // the other way round. "Dugo" is a mark that the loop below replaces with the long name.
  const struct {
    const char* ime;  // null: no name
    const char* opstina;
    qint64 bruto, neto;  // in ten-thousandths
  } slucajevi[] = {
      {"Ana", "Bar", 1002500, 700000},
      {nullptr, "", 0, 0},
      {"", nullptr, -12345600, -9000000},
      {"Dugo", "Herceg Novi i okolina do Igala", 9999999999990000, 7000000000000000},
      {"Đorđe Šćepanović", "Kotor", -1, 1},
  };
  const int n = 300;
  // The cases repeat by i % 5, so each has 60 of the 300 rows. Every seventh row has no date,
  // which falls on different cases as 7 and 5 share no factor.
  for (int i = 1; i <= n; ++i) {
    const auto& s = slucajevi[i % std::size(slucajevi)];
    const QVariant ime = s.ime == nullptr              ? QVariant()
                         : qstrcmp(s.ime, "Dugo") == 0 ? QVariant(dugo)
                                                       : QVariant(QString::fromUtf8(s.ime));
    // The code is padded to four digits because it is compared as text: without the zeros "10"
    // would sort before "9" and the runs read by key would not follow the row numbers.
    ASSERT_TRUE(
        gKonekcija->execute(QStringLiteral("INSERT INTO UzorakIzvestaja VALUES (?, ?, ?, ?, ?, ?, '2024')"),
                            {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), ime,
                             s.opstina == nullptr ? QVariant() : QVariant(QString::fromUtf8(s.opstina)),
                             QVariant::fromValue(Money::fromRaw(s.bruto)), QVariant::fromValue(Money::fromRaw(s.neto)),
                             i % 7 == 0 ? QVariant() : QVariant(QDate(2024, 1 + i % 12, 1 + i % 28))}));
  }
  const struct {
    const char* opis;
    int stranaPosle;  // a payslip to a page
    // Put into the definition after the detail. The checks below compare it by address with
    // kGrupaListica and kZbiroviNaKraju, so the table has to hold those very constants and not
    // copies of their text.
    const char* grupa;
    // A lower bound against payslips laid over one another: 300 / 8 = 37 pages allow about eight
    // to a page. With a break after each payslip there must be at least 300.
    int najmanjeStrana;
  } rasporedi[] = {{"several to a page", 0, "", n / 8},
                   {"one to a page", 1, "", n},
                   {"in a group with its sums", 0, kGrupaListica, n / 8},
                   {"with totals at the end", 0, kZbiroviNaKraju, n / 8}};
  for (const auto& r : rasporedi) {
    SCOPED_TRACE(r.opis);
    const QString fajl = joinPath(folder(), QStringLiteral("Listici.xml"));
    {
      // The inner block closes the file before the engine loads it. The first arg fills
      // newPageAfter, the second the place for a group or a footer.
      QFile f(fajl);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QString::fromLatin1(kListiciXml).arg(r.stranaPosle).arg(QLatin1String(r.grupa)).toLatin1());
    }
    const QString sql = QStringLiteral("SELECT * FROM UzorakIzvestaja");
    auto delovi = std::make_shared<DeloviNaredbe>();
    delovi->kljuc = QStringLiteral("Radnik");
    // Builds the statement for one run of rows. Without a key it starts at the beginning; after
    // key 0020 with 10 rows it asks for Radnik > 0020 in order with LIMIT 10, which gives 0021 to
    // 0030. This needs a key without duplicates and the same order as the whole statement, or rows
    // would be skipped at the seam between two runs.
    delovi->deo = [sql](const QVariant& posle, int redova) {
      NaredbaIzvestaja deo{sql, {}};
      if (posle.isValid()) {
        deo.sql += QStringLiteral(" WHERE Radnik > ?");
        deo.vrednosti << posle;
      }
      deo.sql += QStringLiteral(" ORDER BY Radnik LIMIT %1").arg(redova);
      return deo;
    };
    MotorIzvestaja motor;
    ASSERT_TRUE(motor.ucitaj(fajl, QStringLiteral("Listici")));
    // Sizes far below the 300 rows, so the table cannot come in a single run and the seams between
    // runs are exercised.
    motor.postaviVelicineCitanja({20, 10, 30});
    motor.postaviPodatke(nullptr, {}, NaredbaIzvestaja{sql + QStringLiteral(" ORDER BY Radnik"), {}, delovi});
    ASSERT_EQ(motor.napravi(ulaz()), IshodIzvestaja::Uspeh) << motor.greska().toStdString();
    const DokumentIzvestaja& dokument = motor.dokument();
    // Only a group looks ahead: else the rows held are a few pages' and runs'.
    if (r.grupa != kGrupaListica) {
      // Holding every row would give 300 here. Staying at 100 or below shows that the rows of
      // finished pages are let go, also when the footer has totals.
      EXPECT_LE(motor.najviseDrzanihRedova(), 100);
    }

    // The same rows all in memory, laid out at once.
    Recordset rs;
    ASSERT_TRUE(rs.open(*gKonekcija, sql + QStringLiteral(" ORDER BY Radnik")));
    const PodaciIzvestaja svi = PodaciIzvestaja::izRecordseta(rs);
    RasporedIzvestaja raspored;
    // The reference result: the same definition laid out directly by RasporedIzvestaja, without
    // the engine and its reading in runs.
    const auto odjednom = raspored.rasporedi(*motor.definicija(), svi, {});
    ASSERT_TRUE(odjednom.has_value()) << raspored.greska().toStdString();

    // A copy of the pages made item by item.
    DokumentIzvestaja kopija;
    for (int i = 0; i < dokument.brojStrana(); ++i) kopija.dodajStranu(dokument.strana(i));

    ASSERT_GE(dokument.brojStrana(), r.najmanjeStrana);
    // Has to stop the test when it fails, as the loop below uses one page index for the three
    // documents. The check of the item counts does the same for the index j.
    ASSERT_EQ(odjednom->brojStrana(), dokument.brojStrana());
    int rastu = 0;
    for (int i = 0; i < dokument.brojStrana(); ++i) {
      SCOPED_TRACE(i + 1);
      const auto stavke = dokument.strana(i).stavke;
      const DokumentIzvestaja* const drugi[] = {&*odjednom, &kopija};
      for (const DokumentIzvestaja* d : drugi) {
        const auto druge = d->strana(i).stavke;
        ASSERT_EQ(druge.size(), stavke.size());
        for (size_t j = 0; j < stavke.size(); ++j) {
          EXPECT_EQ(druge[j].vrsta, stavke[j].vrsta);
          EXPECT_EQ(druge[j].tekst, stavke[j].tekst);
          EXPECT_EQ(druge[j].mesto, stavke[j].mesto);
          EXPECT_EQ(druge[j].font, stavke[j].font);
          EXPECT_EQ(druge[j].prelom, stavke[j].prelom);
        }
      }
      // A payslip shows the number of the page it came out on.
      for (const StavkaStrane& st : stavke) {
        // A payslip that does not fit moves to the next page whole, so Page() has to be worked out
        // for the page it lands on and not for the one where it was first tried.
        if (st.tekst.startsWith(QStringLiteral("na strani "))) {
          EXPECT_EQ(st.tekst, QStringLiteral("na strani %1").arg(i + 1));
        }
      }
      // The name that wraps has a box as high as its lines.
      for (const StavkaStrane& st : stavke) {
        // Two fields show the long name. The one with the name alone has a fixed height and is
        // skipped by its length; the one with the code in front, "0003 " and the name, may grow
        // and is the one measured.
        if (st.tekst.size() == dugo.size() || !st.tekst.endsWith(dugo)) continue;
        ++rastu;
        EXPECT_TRUE(st.prelom);
        EXPECT_GT(st.mesto.height(), 300);
        EXPECT_NEAR(st.mesto.height(), MeraTeksta::visina(st.font, st.tekst, st.mesto.width()), 0.01);
      }
    }
    // The long name belongs to one case in five, so 300 / 5 = 60 grown boxes. The count also keeps
    // the loop above from passing without having met one.
    EXPECT_EQ(rastu, n / 5);
    // The edge values as shown.
    const std::vector<QStringList> tekstovi = tekstoviStrana(dokument);
    QStringList sve;
    for (const QStringList& t : tekstovi) sve += t;
    for (const char* tekst : {"-1.234,56", "999.999.999.999,00", "-299.999.999.999,00", "-0,00", "dug", "Strana 2"})
      EXPECT_EQ(sve.contains(QString::fromUtf8(tekst)), qstrcmp(tekst, "-0,00") != 0) << tekst;
    EXPECT_TRUE(sve.contains(QStringLiteral("Do 0300")));
    if (r.grupa == kGrupaListica) {
      EXPECT_TRUE(sve.contains(QStringLiteral("Godina 2024")));
      // The one argument fills both places. All rows are of 2024, so there is a single group, its
      // footer stands on the last page, and the page number equals the page count.
      EXPECT_TRUE(sve.contains(QStringLiteral("Strana %1 od %1").arg(dokument.brojStrana())));
      // 60 * (100.25 + 0 - 1234.56 + 999999999999 - 0.0001)
      EXPECT_TRUE(sve.contains(QStringLiteral("59.999.999.931.881,39"))) << "the sum of the group";
    }
    if (r.grupa == kZbiroviNaKraju) {
      // The sixty amounts of -0.0001 show that the sum is taken over exact values: they add up to
      // -0.006 and bring 931,881.40 down to 931,881.394, printed as 39. Adding amounts already
      // rounded to two places would print 40.
      EXPECT_TRUE(sve.contains(QStringLiteral("59.999.999.931.881,39"))) << "the sum of every row";
    }
  }
}

// A field the statement names twice reads its first column, as it did when
// the rows held every column.
TEST_F(MotorIzvestajaTest, AFieldNamedTwiceReadsItsFirstColumn) {
  dodajRedove(3);
  const QString fajl = joinPath(folder(), QStringLiteral("Listici.xml"));
  {
    QFile f(fajl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One payslip to a page, so the list at index i below holds the texts of row i + 1 alone.
    f.write(QString::fromLatin1(kListiciXml).arg(1).arg(QString()).toLatin1());
  }
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(fajl, QStringLiteral("Listici")));
  // The result has two columns called Ime, the constant 'prvi' first and the table's own after it
  // from u.*.
  motor.postaviPodatke(
      nullptr, {},
      NaredbaIzvestaja{QStringLiteral("SELECT 'prvi' AS Ime, u.* FROM UzorakIzvestaja u ORDER BY u.Radnik"), {}});
  ASSERT_EQ(motor.napravi(ulaz()), IshodIzvestaja::Uspeh) << motor.greska().toStdString();
  const std::vector<QStringList> tekstovi = tekstoviStrana(motor.dokument());
  ASSERT_EQ(tekstovi.size(), 3u);
  for (size_t i = 0; i < tekstovi.size(); ++i) {
    EXPECT_TRUE(tekstovi[i].contains(QStringLiteral("000%1 prvi").arg(i + 1))) << tekstovi[i].join(u'|').toStdString();
    // The table's names are "Radnik 1" to "Radnik 3"; finding one would mean that the second
    // column was read.
    EXPECT_FALSE(tekstovi[i].contains(QStringLiteral("Radnik %1").arg(i + 1)));
  }
}

// Which reports may be laid out before their last row is read: a sum or a
// count over rows in a header or in the detail, or a group, needs them all.
TEST_F(MotorIzvestajaTest, OnlyAReportThatNeedsNoRowsAheadIsLaidOutWhileItsRowsAreRead) {
  struct Slucaj {
    const char* opis;
    std::function<void(DefinicijaIzvestaja&)> izmena;
    bool uzastopno;
  };
  // A field with an empty expression is marked as not computed. The cases with Slovima use this:
  // such a field is known by its name and not by an expression.
  const auto polje = [](const char* ime, const char* izraz) {
    PoljeIzvestaja p;
    p.vrsta = VrstaPoljaIzvestaja::Tekst;
    p.ime = QString::fromLatin1(ime);
    p.tekst = QString::fromLatin1(izraz);
    p.izracunat = izraz[0] != 0;
    return p;
  };
  // The same sum changes the answer by its place. In a footer the rows it covers have gone by; in
  // a header or the detail it would have to be shown before they are read.
  const Slucaj slucajevi[] = {
      {"as written", [](DefinicijaIzvestaja&) {}, true},
      {"a sum in the report footer",
       [&](DefinicijaIzvestaja& d) { d.podnozjeIzvestaja.polja.push_back(polje("", "Sum(Bruto)")); }, true},
      {"a sum in the page footer",
       [&](DefinicijaIzvestaja& d) { d.podnozjeStrane.polja.push_back(polje("", "Sum(Bruto)")); }, true},
      {"a count in the page header",
       [&](DefinicijaIzvestaja& d) { d.zaglavljeStrane.polja.push_back(polje("", "\"Od \" & Count()")); }, false},
      {"a maximum inside IIf in the detail",
       [&](DefinicijaIzvestaja& d) { d.detalj.polja.push_back(polje("", "IIf(Bruto > 0, Max(Bruto), 0)")); }, false},
      {"a sum in the report header",
       [&](DefinicijaIzvestaja& d) { d.zaglavljeIzvestaja.polja.push_back(polje("", "Avg(Bruto)")); }, false},
      {"words of a total in the detail",
       [&](DefinicijaIzvestaja& d) {
         d.podnozjeIzvestaja.polja.push_back(polje("FUkupno", "Sum(Bruto)"));
         // This field has no expression that names a sum, yet it puts a total into words, so in
         // the detail it needs the rows ahead just as the sum itself would. In the report footer,
         // the next case, it does not.
         d.detalj.polja.push_back(polje("Slovima", ""));
       },
       false},
      {"words of a total in the report footer",
       [&](DefinicijaIzvestaja& d) {
         d.podnozjeIzvestaja.polja.push_back(polje("FUkupno", "Sum(Bruto)"));
         d.podnozjeIzvestaja.polja.push_back(polje("Slovima", ""));
       },
       true},
      {"a group", [](DefinicijaIzvestaja& d) { d.grupe.push_back(GrupaIzvestaja{}); }, false},
  };
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(napisiTok(folder()), QStringLiteral("Tok")));
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    // A copy for each case: the changes add fields or a group, and in the loaded definition they
    // would pile up from one case to the next.
    DefinicijaIzvestaja d = *motor.definicija();
    s.izmena(d);
    EXPECT_EQ(RasporedIzvestaja::uzastopno(d), s.uzastopno);
  }
}

// The subreport's caption serves as the sign that it was laid out. Both passes save to the same
// PDF, so its text is read within the pass.
TEST_F(MotorIzvestajaTest, TheSubReportShowsOnlyWhenAskedFor) {
  dodajRedove(6);
  for (bool prikazi : {false, true}) {
    SCOPED_TRACE(prikazi);
    MotorIzvestaja motor;
    ASSERT_TRUE(motor.ucitaj(joinPath(gPutBaze, kPodrazumevaniXml), QStringLiteral("Uzorak")));
    UlazPunjenja u = ulaz();
    u.prikaziPodizvestaj = prikazi;
    motor.postaviParametre(u.parametri);
    ASSERT_EQ(motor.napravi(u), IshodIzvestaja::Uspeh);
    const QString tekst = test::tekstPdfa(pdf(motor));
    EXPECT_EQ(tekst.contains(QStringLiteral("Broj radnika po opštinama")), prikazi);
  }
}

// The text field conString is empty in the definition below, and plata.db stands nowhere in it.
// Finding that name in the PDF means the engine filled the field from the connection SetUp opened.
TEST_F(MotorIzvestajaTest, TheSubReportOfAClosedOrderNamesTheDatabaseItReadsFrom) {
  dodajRedove(2);
  const QString fajl = joinPath(folder(), QStringLiteral("Nalog.xml"));
  QFile xml(fajl);
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report name="RNalogZatvorenDet" title="Nalog">
    <Data><Sql>SELECT Radnik FROM UzorakIzvestaja</Sql></Data>
    <Section type="ReportFooter" height="600">
      <SubReport name="Subreport" report="Stavke" left="0" top="0" width="9900" height="300"/>
    </Section>
  </Report>
  <Report name="Stavke" title="Stavke">
    <Data><Sql>SELECT Count(*) AS Broj FROM UzorakIzvestaja</Sql></Data>
    <Section type="ReportHeader" height="300">
      <Text name="conString" left="0" top="0" width="9000" height="280" tag="latin"/>
    </Section>
  </Report>
</Reports>
)");
  // xml lives until the end of the test, so it has to be closed here for the definition to be
  // complete on disk when ucitaj reads it.
  xml.close();
  MotorIzvestaja motor;
  ASSERT_TRUE(motor.ucitaj(fajl, QStringLiteral("RNalogZatvorenDet")));
  UlazPunjenja u = ulaz();
  // Without this the subreport is left out, and the field with the database name along with it.
  u.prikaziPodizvestaj = true;
  ASSERT_EQ(motor.napravi(u), IshodIzvestaja::Uspeh) << motor.greska().toStdString();
  EXPECT_TRUE(test::tekstPdfa(pdf(motor)).contains(QStringLiteral("plata.db")));
}

}  // namespace
}  // namespace orsek
