/*
 * Runs the report window from start to finish against a table of sample rows: building the preview
 * page by page, stopping it, paging, searching, printing and saving to files. A test adds rows,
 * creates a window with frmIzvestaji::novi, sets it up and then calls Prikaz or one of the print
 * methods; settings such as Ekran, the clock and the step hook have to be made before that call,
 * because the build runs inside it. Input boxes are answered by a function the test supplies, and
 * notices are collected as recorded messages. Windows may close and delete themselves, so tests
 * hold them in QPointer and check it after events have run.
 */
#include "IzvestajTestPomoc.h"
#include "foundation/Recordset.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/grid/frmBrows.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/frmIzvestaji.h"
#include "support/DrugaStanica.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace orsek {
namespace {

using test::IzvestajOkruzenje;
using test::izvestajSaUnosom;
using test::UnosIzvestaja;

// The report windows that are open now.
std::vector<frmIzvestaji*> otvoreniIzvestaji() {
  std::vector<frmIzvestaji*> prozori;
  // Qt lists hidden top-level widgets as well, so a window that was closed but not yet deleted has
  // to be filtered out by its visibility.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* f = qobject_cast<frmIzvestaji*>(w); f != nullptr && f->isVisible()) prozori.push_back(f);
  }
  return prozori;
}

// The loop runs over a list taken beforehand, so windows that close do not disturb it. The events
// are then processed to let the closing finish before the caller goes on.
void zatvoriSve() {
  for (frmIzvestaji* f : otvoreniIzvestaji()) f->close();
  QApplication::processEvents();
}

// Fixture for the window tests. Messages are cleared after the base has been set up, so a count
// taken in a test starts from zero. On the way out the windows are closed before the base is torn
// down, while the surroundings they were opened in still exist.
class frmIzvestajiTest : public IzvestajOkruzenje {
 protected:
  void SetUp() override {
    IzvestajOkruzenje::SetUp();
    test::clearRecordedMessages();
  }
  void TearDown() override {
    zatvoriSve();
    IzvestajOkruzenje::TearDown();
  }

  // Shows the sample report on the screen (no print dialog).
  QPointer<frmIzvestaji> uzorakNaEkranu() {
    // The pointer turns null if the window deletes itself, which lets a caller tell a closed
    // report from an open one.
    QPointer<frmIzvestaji> f = frmIzvestaji::novi(m_odgovori);
    // Has to come before Prikaz: without it the report goes to the printer and a modal print
    // dialog holds up the test.
    f->Ekran(true);
    f->ParametarDodaj(QStringLiteral("Godina"), QStringLiteral("2024"));
    f->ParametarDodaj(QStringLiteral("Mesec"), QStringLiteral("Mart"));
    f->Prikaz(QStringLiteral("Uzorak"), nullptr, {}, kPodrazumevaniXml);
    return f;
  }

  /// The answers of the sample's windows: the input boxes take what a test
  /// sets; the notices are recorded as the program's messages.
  UnosIzvestaja m_odgovori;

  // Texts come in the order they were recorded, so back() is the latest message.
  std::vector<QString> poruke() const {
    std::vector<QString> tekstovi;
    for (const auto& p : test::recordedMessages()) tekstovi.push_back(p.text);
    return tekstovi;
  }
};

TEST_F(frmIzvestajiTest, DefinitionFileIsTakenInsideTheDataFolder) {
  struct Slucaj {
    const char* folder;
    const char* ime;
    const char* putanja;
  };
  const Slucaj slucajevi[] = {{"/d/Data", "Plata.xml", "/d/Data/Plata.xml"},
                              {"/d/Data", "", "/d/Data/Robno.xml"},
                              {"", "Plata.xml", "Plata.xml"},
                              {"", "", "Robno.xml"}};
  for (const Slucaj& s : slucajevi) {
    gPutBaze = QString::fromLatin1(s.folder);
    // A new window for each case, so that a name set in one case cannot carry over into the next.
    frmIzvestaji f;
    f.xmlFile(QString::fromLatin1(s.ime));
    EXPECT_EQ(f.xmlFile(), QString::fromLatin1(s.putanja)) << s.folder << " + " << s.ime;
  }
  frmIzvestaji prazan;
  EXPECT_EQ(prazan.xmlFile(), QStringLiteral("Robno.xml")) << "read before any write";
}

TEST_F(frmIzvestajiTest, PreviewShowsTheSamePagesAsThePdf) {
  dodajRedove(120);
  QPointer<frmIzvestaji> f = uzorakNaEkranu();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->naSta, 1);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Izvestaji"));
  // The page count of the preview is the yardstick: the PDF written from the same window must have
  // as many pages, and the page label must name the same total.
  const int strana = f->dokument().brojStrana();
  ASSERT_GE(strana, 3);
  QString greska;
  const QString pdf = joinPath(folder(), QStringLiteral("p.pdf"));
  ASSERT_TRUE(f->snimiPdf(pdf, {true, QStringLiteral("Uzorak"), QString(), QStringLiteral("Ana")}, greska));
  EXPECT_EQ(test::brojStranaPdfa(pdf), strana);
  EXPECT_TRUE(test::tekstPdfa(pdf).contains(QStringLiteral("Strana 1 od")));
  EXPECT_EQ(f->PrikaziBrojStrane(), QStringLiteral("Strana 1 od %1").arg(strana));
}

// How a build on the screen is ended from the window, at its second page.
struct Prekid {
  const char* ime;
  std::function<void(frmIzvestaji&)> kako;
  // False for the close box, where the test ends once the window is seen to be gone; the checks on
  // kept pages need a living window.
  bool prozorOstaje;
};

std::ostream& operator<<(std::ostream& os, const Prekid& p) {
  return os << p.ime;
}

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class PrekidGradnjeTest : public frmIzvestajiTest, public ::testing::WithParamInterface<Prekid> {};

// The build is stepped through its hook: a clock that moves a tenth of a
// second at every reading lets the window repaint after every page.
TEST_P(PrekidGradnjeTest, FirstPageShowsBeforeTheBuildEndsAndAStopKeepsThePagesBuilt) {
  dodajRedove(120);
  QPointer<frmIzvestaji> f = frmIzvestaji::novi();
  f->Ekran(true);
  f->ParametarDodaj(QStringLiteral("Godina"), QStringLiteral("2024"));
  qint64 ms = 0;
  // Each reading adds the full repaint interval, so the first answer is one interval, the second
  // two, and so on. No real time has to pass for a repaint to fall due.
  f->postaviSat([&ms] { return ms += TaktOsvezavanja::kRazmakMs; });
  std::vector<int> koraci;
  // The hook gets the number of pages finished so far, with 0 meaning that none is. It runs while
  // Prikaz is still working, so its checks see the window in the middle of a build.
  f->postaviKorakGradnje([&](int strana) {
    koraci.push_back(strana);
    EXPECT_TRUE(f->isVisible()) << "the window is there from the start, before the rows are read";
    EXPECT_TRUE(f->radi());
    EXPECT_EQ(f->pregled().brojStrana(), strana) << "every page finished is shown";
    if (strana == 1) {
      EXPECT_EQ(f->pregled().strana(), 1);
      // This one button has two roles: it reads "Stop" while the build runs and "Izlaz" once the
      // window is idle.
      EXPECT_EQ(f->findChild<QPushButton*>(QStringLiteral("cmdStop"))->text(), QStringLiteral("Stop"));
      // The user pages nowhere yet: the next page is not built.
      f->Listaj(2);
      EXPECT_EQ(f->pregled().strana(), 1);
    }
    // The interruption happens inside the build, at the second finished page. Even the close box
    // is therefore used while Prikaz has not yet returned, and the window must survive until the
    // build has unwound.
    if (strana == 2) GetParam().kako(*f);
  });
  f->Prikaz(QStringLiteral("Uzorak"), nullptr, {}, kPodrazumevaniXml);
  QApplication::processEvents();
  // The steps 0, 1 and 2 are the fewest possible; the last one must be 2, as no third page may be
  // finished after the stop.
  ASSERT_GE(koraci.size(), 3u);
  EXPECT_EQ(koraci[0], 0) << "the window answers before the rows are read";
  EXPECT_EQ(koraci.back(), 2) << "the build ends at the stop";
  if (!GetParam().prozorOstaje) {
    // Both outcomes count as closed: the window may already be deleted, or may just be hidden and
    // waiting for its deletion.
    EXPECT_TRUE(!f || !f->isVisible()) << "the close box ends the build and the window";
    return;
  }
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->radi());
  // The ampersand that marks the shortcut letter is part of the button text, so it is removed
  // before the comparison.
  EXPECT_EQ(f->findChild<QPushButton*>(QStringLiteral("cmdStop"))->text().remove(u'&'), QStringLiteral("Izlaz"));
  EXPECT_EQ(f->pregled().brojStrana(), 2);
  EXPECT_EQ(f->dokument().brojStrana(), 2) << "the page being laid out at the stop goes";
  EXPECT_EQ(f->PrikaziBrojStrane(), QStringLiteral("Strana 1 od 2"));
  // Command 3 goes to the last page. The third page was begun but dropped, so the last one is now
  // 2.
  f->Listaj(3);
  EXPECT_EQ(f->pregled().strana(), 2);
  QString greska;
  const QString pdf = joinPath(folder(), QStringLiteral("p.pdf"));
  ASSERT_TRUE(f->snimiPdf(pdf, {true, QStringLiteral("Uzorak"), QString(), QStringLiteral("Ana")}, greska));
  EXPECT_TRUE(test::tekstPdfa(pdf).contains(QStringLiteral("Strana 2 od 2"))) << "the kept pages count themselves";

  // Idle now, the exit button closes the window.
  QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(!f || !f->isVisible());
}

// Each case name becomes part of the test name, which is why the names are single words without
// blanks. Esc is tried on the preview and on the window itself, since the key goes to whichever
// widget has the focus.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrekidGradnjeTest,
    ::testing::Values(Prekid{"Stop",
                             [](frmIzvestaji& f) {
                               QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
                             },
                             true},
                      Prekid{"EscInThePreview", [](frmIzvestaji& f) { QTest::keyClick(&f.pregled(), Qt::Key_Escape); },
                             true},
                      Prekid{"EscOnTheWindow", [](frmIzvestaji& f) { QTest::keyClick(&f, Qt::Key_Escape); }, true},
                      Prekid{"CloseBox", [](frmIzvestaji& f) { f.close(); }, false}),
    [](const auto& info) { return std::string(info.param.ime); });

// One row to a page, no groups and no sums: a report laid out while its rows are read.
const char* const kTokXml =
    "<Reports><Report name=\"Tok\"><Page paper=\"A4\"/><Data><Sql>SELECT 1 AS Nista</Sql></Data>"
    "<Section type=\"Detail\" height=\"300\" newPageAfter=\"1\">"
    "<Field left=\"0\" top=\"0\" width=\"900\" height=\"300\" expr=\"Radnik\"/>"
    "<Field left=\"900\" top=\"0\" width=\"3000\" height=\"300\" expr=\"Ime\"/></Section>"
    "</Report></Reports>";

// A window on the screen for the report Tok, written into `folder`, whose
// clock moves on at every question, so that each page built is a build step.
QPointer<frmIzvestaji> tokKorakPoKorak(const QString& folder) {
  QFile xml(joinPath(folder, QStringLiteral("Tok.xml")));
  // An ASSERT would not compile here, as it returns without a value and this function returns a
  // pointer.
  EXPECT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write(kTokXml);
  // Closing the file writes out what is still buffered; the window reads the file later, when
  // Prikaz is called.
  xml.close();
  QPointer<frmIzvestaji> f = frmIzvestaji::novi();
  f->Ekran(true);
  // The counter lives inside the lambda because the clock is read after this function has
  // returned. A local variable captured by reference would no longer exist by then.
  f->postaviSat([ms = qint64{0}]() mutable { return ms += TaktOsvezavanja::kRazmakMs; });
  return f;
}

// The rows of the caller's statement come while the pages are laid out: the
// first page is on the screen, and the user may stop, while the build goes
// on; the pages built stay, and the table view reads the same statement.
TEST_F(frmIzvestajiTest, AStatementsFirstPageShowsWhileItsRowsAreReadAndAStopKeepsThePages) {
  dodajRedove(400);
  QPointer<frmIzvestaji> f = tokKorakPoKorak(folder());
  std::vector<int> koraci;
  f->postaviKorakGradnje([&](int strana) {
    koraci.push_back(strana);
    EXPECT_TRUE(f->radi());
    EXPECT_EQ(f->pregled().brojStrana(), strana);
    // The click arrives when page 3 is finished, so three pages stay out of the 400 that the rows
    // would fill.
    if (strana == 3) QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
  });
  // The caller's statement takes the place of the one in the XML, which has neither a Radnik nor
  // an Ime column. It must be given before Prikaz, where the rows are read.
  f->UpitPodataka(QStringLiteral("SELECT Radnik, Ime FROM UzorakIzvestaja WHERE Godina = ?"), {QStringLiteral("2024")});
  f->Prikaz(QStringLiteral("Tok"), nullptr, {}, QStringLiteral("Tok.xml"));
  QApplication::processEvents();
  ASSERT_TRUE(f);
  // Step 0 comes twice, both times with an empty preview, before the first page is finished.
  EXPECT_EQ(koraci, (std::vector<int>{0, 0, 1, 2, 3}));
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->radi());
  EXPECT_EQ(f->pregled().brojStrana(), 3);
  EXPECT_EQ(f->findChild<QPushButton*>(QStringLiteral("cmdStop"))->text().remove(u'&'), QStringLiteral("Izlaz"));
  EXPECT_TRUE(f->dokument().strana(2).stavke.size() >= 2);
  // Pages and items count from 0: strana(2) is the third page, and its item 1 is the second field
  // of the section, Ime. With one row to a page, it holds the third row.
  EXPECT_EQ(f->dokument().strana(2).stavke[1].tekst, QStringLiteral("Radnik 3"));

  // Starts at -1 so that a table window that never came up is not mistaken for an empty table.
  int redova = -1;
  // Set up before the command, because mnuPrint(6) shows a modal window and does not return until
  // it is closed. The rows are counted while that window is alive, and the callback has to close
  // it.
  test::whenModalShown<frmBrows>([&](frmBrows& b) {
    redova = b.findChild<QTableView*>()->model()->rowCount();
    b.close();
  });
  f->mnuPrint(6);
  // The stop cut the preview to 3 pages, but not the table: it shows all 400 rows of the
  // statement.
  EXPECT_EQ(redova, 400) << "the table view reads the caller's statement";
  EXPECT_TRUE(poruke().empty());
}

// The company file is not held while the preview builds: another
// workstation, which waits for no lock, saves between two build steps before
// the first page, with it on the screen, and later. What it saved before the
// rest of the rows was read is laid out, each row once.
TEST_F(frmIzvestajiTest, AnotherWorkstationSavesWhileThePreviewBuilds) {
  dodajRedove(400);
  QPointer<frmIzvestaji> f = tokKorakPoKorak(folder());
  test::DrugaStanica druga(gKonekcijaString);
  int pre = 0;  // saves made before the layout reached the rows not read first
  std::vector<int> koraci;
  f->postaviKorakGradnje([&](int strana) {
    // Saves are made at the steps 0, 0, 1, 2 and 300 and skipped at the others. The first four
    // raise pre to 4, while the fifth comes too late to be laid out.
    if (strana > 2 && strana != 300) return;
    koraci.push_back(strana);
    // The number of steps recorded so far makes each saved row unique: the first save writes D1
    // with "Druga 1", the fifth D5 with "Druga 5".
    EXPECT_TRUE(druga.upisi(QStringLiteral("INSERT INTO UzorakIzvestaja (Radnik, Ime, Godina) VALUES (?, ?, '2024')"),
                            {QStringLiteral("D%1").arg(koraci.size()), QStringLiteral("Druga %1").arg(koraci.size())}))
        << "at step " << strana << ": " << druga.greska().toStdString();
    if (strana <= 2) ++pre;
  });
  f->UpitPodataka(QStringLiteral("SELECT Radnik, Ime FROM UzorakIzvestaja WHERE Godina = ? ORDER BY Radnik"),
                  {QStringLiteral("2024")});
  f->Prikaz(QStringLiteral("Tok"), nullptr, {}, QStringLiteral("Tok.xml"));
  QApplication::processEvents();
  ASSERT_TRUE(f);
  EXPECT_EQ(koraci, (std::vector<int>{0, 0, 1, 2, 300}));
  // With pre at 4 this is 404 pages, one for each row: the 400 there at the start and the four
  // saved early.
  ASSERT_EQ(f->pregled().brojStrana(), 400 + pre);
  QStringList imena;
  for (int s = 0; s < f->dokument().brojStrana(); ++s) {
    ASSERT_GE(f->dokument().strana(s).stavke.size(), 2u);
    imena.append(f->dokument().strana(s).stavke[1].tekst);
  }
  // The page count alone could hide a row laid out twice in place of another. If 404 names are
  // still there once duplicates are removed, no row was repeated or lost.
  imena.removeDuplicates();
  EXPECT_EQ(imena.size(), 400 + pre) << "each row once";
  EXPECT_EQ(imena.back(), QStringLiteral("Druga %1").arg(pre));
  EXPECT_TRUE(poruke().empty());
}

TEST_F(frmIzvestajiTest, PagingEnablesTheCommandsThatStillLeadSomewhere) {
  dodajRedove(120);
  QPointer<frmIzvestaji> f = uzorakNaEkranu();
  const int n = f->dokument().brojStrana();
  f->Listaj(3);
  EXPECT_EQ(f->pregled().strana(), n);
  // The four flags stand for the commands 0 to 3: first, previous, next and last page. On the last
  // page just the two that lead back are enabled, on the first page just the two that lead
  // forward.
  EXPECT_EQ(f->stanjeListanja(), (std::array<bool, 4>{true, true, false, false}));
  f->Listaj(0);
  EXPECT_EQ(f->stanjeListanja(), (std::array<bool, 4>{false, false, true, true}));
  f->Listaj(2);
  f->Listaj(1);
  EXPECT_EQ(f->pregled().strana(), 1);
  EXPECT_EQ(f->stanjeListanja(), (std::array<bool, 4>{false, false, true, true}));
  f->Listaj(1);
  EXPECT_EQ(f->pregled().strana(), 1) << "the page never goes below 1";

  // The answer is a function, so it can be replaced between two commands on the same window.
  m_odgovori.unos = [] { return std::optional<QString>(u"99"_qs); };
  f->IdiNaStranu();
  EXPECT_EQ(f->pregled().strana(), n) << "a page past the end shows the last one";
  // The same input box serves the zoom; 9999 is beyond the largest zoom and is cut down to it.
  m_odgovori.unos = [] { return std::optional<QString>(u"9999"_qs); };
  f->ProizvoljanPogled();
  EXPECT_EQ(f->pregled().zum(), PregledIzvestaja::najveciZum());
}

TEST_F(frmIzvestajiTest, FoundTextIsFramedInThePreviewOnly) {
  dodajRedove(120);
  QPointer<frmIzvestaji> f = uzorakNaEkranu();
  // Counts the items on each page of the document. Comparing the counts before and after the
  // searches shows that the frames are kept by the preview and do not get into what is printed or
  // saved.
  const auto stavki = [&f] {
    std::vector<size_t> n;
    for (int s = 0; s < f->dokument().brojStrana(); ++s) n.push_back(f->dokument().strana(s).stavke.size());
    return n;
  };
  const std::vector<size_t> pre = stavki();
  // Among 120 rows this one lies beyond the first page, so the search has to turn the page to show
  // it.
  QString tekst = QStringLiteral("Radnik 110");
  f->TraziTekst(tekst);
  ASSERT_EQ(f->pregled().okviri().size(), 1u);
  EXPECT_GT(f->pregled().strana(), 1) << "the found page is shown";
  f->TraziTekst(tekst);
  // The second frame joins the first one instead of replacing it.
  EXPECT_EQ(f->pregled().okviri().size(), 2u) << "a second search frames again";
  EXPECT_EQ(stavki(), pre);

  QString nema = QStringLiteral("nepostojeći tekst");
  f->TraziTekst(nema);
  ASSERT_FALSE(poruke().empty());
  EXPECT_EQ(poruke().back(), QStringLiteral("Tekst 'nepostojeći tekst' nije pronađen u ovom dokumentu."));
}

TEST_F(frmIzvestajiTest, EmptyDataAndUnknownReportGiveTheirMessages) {
  // No rows have been added yet, so the report finds no data: it gives one message and the window
  // goes away by itself.
  QPointer<frmIzvestaji> prazan = uzorakNaEkranu();
  ASSERT_EQ(poruke().size(), 1u);
  EXPECT_EQ(poruke()[0], QStringLiteral("Nema podataka za izveštaj"));
  QApplication::processEvents();
  EXPECT_TRUE(!prazan || !prazan->isVisible());

  // Cleared so that the count of one below belongs to the unknown report alone.
  test::clearRecordedMessages();
  dodajRedove(3);
  QPointer<frmIzvestaji> f = frmIzvestaji::novi();
  f->Ekran(true);
  f->Prikaz(QStringLiteral("NemaGa"), nullptr, {}, kPodrazumevaniXml);
  ASSERT_EQ(poruke().size(), 1u);
  EXPECT_EQ(poruke()[0], QStringLiteral("Desila se greška kod štampe izveštaja: 1002\r\n"
                                        "Ovaj izveštaj ne postoji u definiciji izveštaja (XML fajlu)"));
}

TEST_F(frmIzvestajiTest, ConnectionFieldShowsTheDatabaseWithoutCredentials) {
  dodajRedove(2);
  const QString baza = gKonekcijaString;
  gKonekcijaString =
      QStringLiteral("Provider=PostgreSQL;Data Source=db,5432;Initial Catalog=plata;User ID=ana;Password=tajna");
  QPointer<frmIzvestaji> f = uzorakNaEkranu();
  // Put back as soon as the preview is built, since other tests open connections with this string.
  gKonekcijaString = baza;
  bool nadjen = false;
  for (const StavkaStrane& s : f->dokument().strana(0).stavke) {
    EXPECT_FALSE(s.tekst.contains(QStringLiteral("tajna")));
    // The user name is short enough to turn up inside ordinary words, so it counts as a leak just
    // when "User" stands in the same text.
    EXPECT_FALSE(s.tekst.contains(QStringLiteral("ana")) && s.tekst.contains(QStringLiteral("User")));
    // The whole text of an item must equal the database name; a longer text that merely contains
    // it, such as the full connection string, does not count.
    nadjen = nadjen || s.tekst == u"plata";
  }
  EXPECT_TRUE(nadjen);
}

TEST_F(frmIzvestajiTest, WithoutAPrinterOnlyPaperIsRefused) {
  postaviProveruStampaca([] { return false; });
  dodajRedove(4);
  QPointer<frmIzvestaji> pregled = uzorakNaEkranu();
  EXPECT_TRUE(pregled && pregled->isVisible()) << "the preview works without a printer";
  EXPECT_TRUE(poruke().empty());

  QStandardItemModel model(3, 2);
  QTableView grid;
  // The view does not own its model. The model is declared first, so it is destroyed after the
  // view that uses it.
  grid.setModel(&model);
  QPointer<frmIzvestaji> papir = frmIzvestaji::novi();
  papir->PrintTable(grid, QStringLiteral("Tabela"), false, 0, QString());
  ASSERT_EQ(poruke().size(), 1u);
  EXPECT_EQ(poruke()[0], kNemaStampaca);

  // Two ways to paper are tried, a grid and the print button of an open preview. Clearing in
  // between shows that each gives exactly one message.
  test::clearRecordedMessages();
  pregled->cmdPrint_Click();
  ASSERT_EQ(poruke().size(), 1u);
  EXPECT_EQ(poruke()[0], kNemaStampaca);
}

TEST_F(frmIzvestajiTest, PrintingPutsTheSamePagesOnThePrinter) {
  postaviProveruStampaca([] { return true; });
  dodajRedove(120);
  QPointer<frmIzvestaji> f = uzorakNaEkranu();
  const QString izlaz = joinPath(folder(), QStringLiteral("papir.pdf"));
  // Takes the place of the print dialog: it directs the output into a PDF file and returns true,
  // as if the user had accepted. The pages on paper can then be counted.
  f->postaviDijalogStampe([&](QPrinter& stampac) {
    stampac.setOutputFormat(QPrinter::PdfFormat);
    stampac.setOutputFileName(izlaz);
    return true;
  });
  f->cmdPrint_Click();
  EXPECT_EQ(test::brojStranaPdfa(izlaz), f->dokument().brojStrana());
  // The program keeps this printer for later printouts, so the file name is taken off again;
  // otherwise they would go into this test's file.
  TekuciStampac().setOutputFileName(QString());
}

TEST_F(frmIzvestajiTest, GridsPrintLandscapeWhenWide) {
  struct Slucaj {
    int kolona;
    bool krozGrid;  // through the grid helper's print command, else PrintTable with portrait asked
    bool polozeno;
  };
  // The cases sit on both sides of each limit: through the grid helper 7 columns stay upright and
  // 8 turn the page, while PrintTable turns it between 15 and 16, even though portrait was asked
  // for.
  const Slucaj slucajevi[] = {{7, true, false}, {8, true, true}, {15, false, false}, {16, false, true}};
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.kolona);
    QStandardItemModel model(5, s.kolona);
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < s.kolona; ++k) model.setItem(r, k, new QStandardItem(QStringLiteral("v%1%2").arg(r).arg(k)));
    QTableView grid;
    grid.setModel(&model);
    if (s.krozGrid) {
      clsGrid pomoc;
      pomoc.setGrdTabela(&grid);
      pomoc.Stampa(QStringLiteral("Tabela"));
    } else {
      frmIzvestaji::novi()->PrintTable(grid, QStringLiteral("Tabela"), true, 0, QString());
    }
    const auto prozori = otvoreniIzvestaji();
    ASSERT_EQ(prozori.size(), 1u);
    // A reference into the window's own document, so it must not be used after zatvoriSve.
    const DokumentIzvestaja& d = prozori[0]->dokument();
    EXPECT_EQ(d.orijentacija == QPageLayout::Landscape, s.polozeno);
    EXPECT_EQ(d.velicina.width() > d.velicina.height(), s.polozeno);
    // Every round expects exactly one open window, so this round's window has to go before the
    // next begins.
    zatvoriSve();
  }
}

TEST_F(frmIzvestajiTest, SixteenColumnRecordsetSpansTheTextAreaInTheAskedOrientation) {
  QStringList kolone;
  // Both places marked %1 get the same number, so the first column reads 'x1' AS Kolona1.
  for (int i = 1; i <= 16; ++i) kolone.append(QStringLiteral("'x%1' AS Kolona%1").arg(i));
  Recordset rs;
  ASSERT_TRUE(rs.open(*gKonekcija, QStringLiteral("SELECT ") + kolone.join(u',')));
  QPointer<frmIzvestaji> f = frmIzvestaji::novi();
  f->PrintRecordset(rs, QStringLiteral("Šesnaest"), true, 0);
  const DokumentIzvestaja& d = f->dokument();
  EXPECT_EQ(d.orijentacija, QPageLayout::Portrait) << "only the grid printout turns a wide table";
  double sirina = 0;
  int naslova = 0;
  for (const StavkaStrane& s : d.strana(0).stavke) {
    // Row 0 of the table is its heading. It has one item for each column, so its items give both
    // the number of columns and their total width.
    if (s.redTabele != 0) continue;
    sirina += s.mesto.width();
    ++naslova;
  }
  EXPECT_EQ(naslova, 16);
  // The columns together fill 95 percent of the page width less 2000, give or take one unit. A
  // page 12000 wide would give 9500.
  EXPECT_NEAR(sirina, 0.95 * (d.velicina.width() - 2000), 1.0);
}

TEST_F(frmIzvestajiTest, FileCommandsWriteAndAFileThatCannotBeWrittenIsReported) {
  dodajRedove(5);
  QPointer<frmIzvestaji> f = uzorakNaEkranu();
  QString odgovor;
  // The lambda refers to the variable, so changing odgovor is enough to change what the next
  // command is told.
  m_odgovori.unos = [&odgovor] { return std::optional<QString>(odgovor); };
  struct Slucaj {
    int komanda;
    const char* ime;
    const char* fajl;
    const char* pocetak;
  };
  const Slucaj slucajevi[] = {
      {3, "izv", "izv.rtf", "{\\rtf1"}, {5, "izv", "izv.htm", "<!DOCTYPE html>"}, {7, "izv", "izv.vsp", ""}};
  for (const Slucaj& s : slucajevi) {
    odgovor = QString::fromLatin1(s.ime);
    f->mnuPrint(s.komanda);
    // The answer carries no extension; each command adds its own, so "izv" becomes izv.rtf for
    // command 3 and izv.htm for command 5.
    QFile fajl(joinPath(reportFolder(), QString::fromLatin1(s.fajl)));
    ASSERT_TRUE(fajl.open(QIODevice::ReadOnly)) << s.fajl;
    EXPECT_TRUE(fajl.readAll().startsWith(s.pocetak)) << s.fajl;
  }
  EXPECT_TRUE(poruke().empty());

  const int strana = f->dokument().brojStrana();
  // A second window with its own answer, so that the pages it shows can come from the saved file
  // and not from the first window's document.
  QPointer<frmIzvestaji> drugi = izvestajSaUnosom([] { return std::optional<QString>(u"izv.vsp"_qs); });
  drugi->mnuPrint(8);
  EXPECT_EQ(drugi->dokument().brojStrana(), strana) << "a saved preview opens again";

  // No folder can be created under /proc, so the write fails whatever rights the user has.
  odgovor = QStringLiteral("/proc/nema/izv");
  f->mnuPrint(3);
  ASSERT_EQ(poruke().size(), 1u);
  EXPECT_TRUE(poruke()[0].startsWith(QStringLiteral("Izveštaj nije snimljen u fajl /proc/nema/izv.rtf")));

  test::clearRecordedMessages();
  odgovor.clear();
  f->mnuPrint(5);
  EXPECT_TRUE(poruke().empty()) << "an empty answer writes nothing and says nothing";
  // The clean-up after a test reaches just the windows that are visible, so this one is deleted
  // here.
  delete drugi;
}

TEST_F(frmIzvestajiTest, CancellingThePrintDialogProducesNothing) {
  dodajRedove(3);
  QPointer<frmIzvestaji> f = frmIzvestaji::novi();
  // Queued before Prikaz, which does not return while the print dialog is open. The timer fires
  // inside the dialog's own event loop and closes it, which counts as cancelling.
  QTimer::singleShot(0, [] {
    if (QWidget* dijalog = QApplication::activeModalWidget()) dijalog->close();
  });
  f->Prikaz(QStringLiteral("Uzorak"), nullptr, {}, kPodrazumevaniXml);
  // The window may already be gone; a null pointer is then taken as the expected 5.
  EXPECT_EQ(f ? f->naSta : 5, 5);
  QApplication::processEvents();
  // processEvents does not deliver deferred deletions when no event loop is running, so they are
  // sent explicitly before the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.isNull()) << "the report window closes itself";
}

}  // namespace
}  // namespace orsek
