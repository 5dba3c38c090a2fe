// The annual form window offscreen: its kinds, the fill behind its question,
// the footer totals, the locked key columns, the deletion that asks, the
// prints of OPD2 and OPD3 to PDF, the filing file and "Doprinosi".
#include "OPD23TestPomoc.h"

#include "../presentation/report/IzvestajTestPomoc.h"
#include "forms/GodisnjaPopuna.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "presentation/report/frmIzvestaji.h"
#include "support/PitanjaProzora.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace orsek::test {
namespace {

// Fixture for the window tests: payroll data goes in first, then a window is built on the same
// connection with scripted answers. A test still has to call Pripremi to choose the form's kind
// before it loads a year.
class frmOPD23Test : public OPD23Test {
 protected:
  void SetUp() override {
    OPD23Test::SetUp();
    napuniPlate();
    m_prozor = std::make_unique<frmOPD23>(db(), nullptr, m_pitanja);
  }

  // Types a year and loads it by calling UcitajGodinu directly, so no key press or focus change is
  // needed. Pripremi must have run before.
  void godina(const char* g) {
    m_prozor->txtGodina()->setText(QString::fromLatin1(g));
    m_prozor->UcitajGodinu();
  }

  // Declared before the window because members are destroyed in reverse order: the window goes
  // first, while the object that answers its questions still exists. Tests change `odgovor`
  // between calls to steer the next answer.
  PitanjaProzora m_pitanja{vbYes};
  std::unique_ptr<frmOPD23> m_prozor;
};

TEST_P(frmOPD23Test, TheKindSetsCaptionAndButtonsAndTheWindowOpensOnLastYear) {
  // The table is dropped after the window is constructed but before Pripremi, so the check below
  // proves that preparing the form creates it.
  izvrsi(QStringLiteral("DROP TABLE OPD23"));
  m_prozor->Pripremi(QStringLiteral("OPD2"));
  EXPECT_EQ(m_prozor->windowTitle(), QStringLiteral("Obrazac OPD2"));
  EXPECT_EQ(m_prozor->txtGodina()->text(), QString::number(QDate::currentDate().year() - 1));
  const bool vidljivaOPD2[] = {true, false, false, true};
  // isHidden is read rather than isVisible because the window is never shown here: isVisible would
  // be false for every button, while isHidden tells which ones were switched off.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(!m_prozor->dugme(i)->isHidden(), vidljivaOPD2[i]) << i;
  // The missing table is made empty; the fill waits for "Popuni".
  EXPECT_TRUE(PostojiTabela(QStringLiteral("OPD23"), &db()));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(m_prozor->rsOPD23().recordCount(), 0);
  // With no rows the total is a formatted zero, not an empty text.
  EXPECT_EQ(m_prozor->zbir(6), QStringLiteral("0,00"));

  frmOPD23 opd3(db());
  opd3.Pripremi(QStringLiteral("OPD3"));
  EXPECT_EQ(opd3.windowTitle(), QStringLiteral("Obrazac OPD3"));
  const bool vidljivaOPD3[] = {false, true, true, true};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(!opd3.dugme(i)->isHidden(), vidljivaOPD3[i]) << i;
}

TEST_P(frmOPD23Test, TheFillAsksFirstThenShowsTheYearAndItsTotals) {
  m_prozor->Pripremi(QStringLiteral("OPD3"));
  godina("2024");
  ASSERT_EQ(m_prozor->rsOPD23().recordCount(), 1);  // the row of an earlier fill
  // A refused fill must leave the single earlier row alone. The same call with Yes then gives two
  // rows, so the answer alone makes the difference.
  m_pitanja.odgovor = vbNo;
  m_prozor->cmdPopuni_Click();
  ASSERT_EQ(m_pitanja.opisi().size(), 1);
  EXPECT_TRUE(m_pitanja.opisi()[0].contains(QStringLiteral("Da li želite kumuliranje po ovim pravilima")));
  EXPECT_EQ(m_prozor->rsOPD23().recordCount(), 1);

  m_pitanja.odgovor = vbYes;
  m_prozor->cmdPopuni_Click();
  ASSERT_EQ(m_prozor->rsOPD23().recordCount(), 2);
  EXPECT_EQ(m_prozor->zbir(9), QStringLiteral("3.000,00"));  // paid gross: 1000 + 2000
  EXPECT_EQ(m_prozor->zbir(6), QStringLiteral("4.600,00"));  // accrued gross

  // The key of a stored row is not edited in place; an amount is, and the totals follow.
  QAbstractItemModel* model = m_prozor->grid()->model();
  EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->flags(model->index(0, 9)) & Qt::ItemIsEditable);
  // The first row's paid gross goes from 1000 to 1500. The next line reads it back from the table,
  // which shows the edit is stored at once, and the total becomes 1500 + 2000 = 3.500,00.
  ASSERT_TRUE(model->setData(model->index(0, 9), QStringLiteral("1500")));
  EXPECT_EQ(iznos("2024", "0001", "Bruto"), Money::fromUnits(1500));
  EXPECT_EQ(m_prozor->zbir(9), QStringLiteral("3.500,00"));

  // Deleting asks first; No keeps the row.
  m_prozor->idiNaRed(1);
  m_pitanja.odgovor = vbNo;
  m_prozor->ObrisiRed();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23 WHERE Godina = '2024'")), 2);
  m_pitanja.odgovor = vbYes;
  m_prozor->ObrisiRed();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23 WHERE Godina = '2024'")), 1);
  // The deleted row was the one of 2000, so only the edited 1500 is left in the total.
  EXPECT_EQ(m_prozor->zbir(9), QStringLiteral("1.500,00"));

  // A year that is not four digits reads nothing and fills nothing.
  m_pitanja.zaboravi();
  // The answer is still Yes here, so a fill that got as far as asking would be accepted. The
  // unchanged count of 2 is the one row left of 2024 and one row of another year.
  godina("24'");
  EXPECT_FALSE(m_prozor->rsOPD23().isOpen());
  m_prozor->cmdPopuni_Click();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23")), 2);
}

// The footer shows its totals in the program's one format, its row whole
// (no scroll bar of its own eats its room), and follows the grid when the
// keys take the grid to its last column.
TEST_P(frmOPD23Test, TheFooterShowsItsTotalsWholeAndScrollsWithTheGrid) {
  m_prozor->Pripremi(QStringLiteral("OPD3"));
  godina("2024");
  m_prozor->cmdPopuni_Click();
  // Narrow on purpose: the columns must not fit, or there would be nothing to scroll.
  m_prozor->resize(420, 400);
  m_prozor->show();
  // Viewport heights and scroll ranges are settled by the layout of a shown window, so they are
  // measured only after it is exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_prozor.get()));
  auto* podnozje = m_prozor->findChild<QTableView*>(QStringLiteral("gridZbir"));
  ASSERT_NE(podnozje, nullptr);
  const QModelIndex bruto = podnozje->model()->index(0, 6);
  EXPECT_EQ(bruto.data().toString(), QStringLiteral("4.600,00"));
  EXPECT_FALSE(podnozje->horizontalScrollBar()->isVisible());
  EXPECT_GE(podnozje->viewport()->height(), podnozje->rowHeight(0)) << "the row shows whole";
  EXPECT_GE(podnozje->viewport()->height(), podnozje->fontMetrics().height()) << "the text shows whole";

  QTableView* grid = m_prozor->grid();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, 1));
  QTest::keyClick(grid, Qt::Key_End);
  QApplication::processEvents();
  // Without this check the comparison below could pass with both bars at zero.
  ASSERT_GT(grid->horizontalScrollBar()->value(), 0) << "the grid is wider than the window";
  EXPECT_EQ(podnozje->horizontalScrollBar()->value(), grid->horizontalScrollBar()->value());
  // Equal scroll values line the columns up only if the widths before them are equal too, so the
  // position of one column is compared as well.
  EXPECT_EQ(podnozje->columnViewportPosition(6), grid->columnViewportPosition(6));
}

TEST_P(frmOPD23Test, DoprinosiOpensTheCurrentEmployeesContributionsOfTheYear) {
  m_prozor->Pripremi(QStringLiteral("OPD3"));
  QStringList pozivi;
  // Replaces the opening of the contributions with a record of employee and year. The single entry
  // expected at the end also proves that the click in 2022, a year without rows, called nothing.
  m_prozor->prikaziDoprinose = [&](const QString& radnik, const QString& g) { pozivi << radnik + u'/' + g; };
  godina("2022");
  m_prozor->cmdDopr_Click();  // no rows: nothing
  godina("2023");
  m_prozor->idiNaRed(0);
  m_prozor->cmdDopr_Click();
  EXPECT_EQ(pozivi, QStringList{QStringLiteral("0009/2023")});
}

TEST_P(frmOPD23Test, OPD2AndOPD3PrintToPdfThroughTheirReports) {
  QTemporaryDir folder;
  const QString stariPut = gPutBaze;
  // The path is a global that outlives the test, so the old value is kept and put back on the last
  // line. The report definitions are placed in the temporary folder before any print.
  gPutBaze = folder.path();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  QString greska;
  // Filled directly and not through the window, so no question is recorded and the later check for
  // an empty list of questions holds.
  ASSERT_EQ(PopuniOPD23(db(), QStringLiteral("2024"), greska), KrajRada::Zavrsen) << greska.toStdString();
  // A QPointer turns null if its report window is destroyed, yet the entry stays in the list, so
  // the size counts every report ever requested.
  QList<QPointer<frmIzvestaji>> izvestaji;
  // Gives a form window a factory that records each report it creates, so the test can save it to
  // PDF. Both windows share the one list: index 0 is the OPD2 report, index 1 the OPD3 one.
  auto uPdf = [&](frmOPD23& w) {
    w.noviIzvestaj = [&] {
      frmIzvestaji* r = frmIzvestaji::novi();
      r->Ekran(true);
      izvestaji << r;
      return r;
    };
  };

  m_prozor->Pripremi(QStringLiteral("OPD2"));
  uPdf(*m_prozor);
  godina("2024");
  m_prozor->idiNaRed(0);
  QString od;
  // Stands in for the choice of employees. It notes the suggested start, which is the current
  // row's employee, and returns a range from 0001 to 0001, so the second employee must be missing
  // from the PDF.
  m_prozor->izborRadnika = [&](const QString& predlog, int) {
    od = predlog;
    return std::optional(std::pair{QStringLiteral("0001"), QStringLiteral("0001")});
  };
  m_prozor->cmdStampa_Click(0);
  EXPECT_EQ(od, QStringLiteral("0001"));
  ASSERT_EQ(izvestaji.size(), 1);
  const QString pdf2 = folder.filePath(QStringLiteral("opd2.pdf"));
  ASSERT_TRUE(izvestaji[0]->snimiPdf(pdf2, PdfOpcije{}, greska)) << greska.toStdString();
  izvestaji[0]->close();
  const QString tekst2 = tekstPdfa(pdf2);
  EXPECT_TRUE(tekst2.contains(QStringLiteral("Petrović Ana"))) << tekst2.toStdString();
  EXPECT_TRUE(tekst2.contains(QStringLiteral("Njegoševa 1")));
  EXPECT_FALSE(tekst2.contains(QStringLiteral("Jovanović")));

  frmOPD23 opd3(db(), nullptr, m_pitanja);
  opd3.Pripremi(QStringLiteral("OPD3"));
  uPdf(opd3);
  opd3.txtGodina()->setText(QStringLiteral("2024"));
  opd3.UcitajGodinu();
  opd3.cmdStampa_Click(1);
  ASSERT_EQ(izvestaji.size(), 2);
  const QString pdf3 = folder.filePath(QStringLiteral("opd3.pdf"));
  ASSERT_TRUE(izvestaji[1]->snimiPdf(pdf3, PdfOpcije{}, greska)) << greska.toStdString();
  izvestaji[1]->close();
  const QString tekst3 = tekstPdfa(pdf3);
  EXPECT_TRUE(tekst3.contains(QStringLiteral("Obrazac OPD3"))) << tekst3.toStdString();
  EXPECT_TRUE(tekst3.contains(QStringLiteral("Jovanović Marko")));
  EXPECT_TRUE(tekst3.contains(QStringLiteral("3.000,00")));  // the paid gross in total
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << "2024 prints OPD3 2007 without a question";

  // Before 2006 the question chooses the layout; Cancel prints nothing.
  izvrsi(QStringLiteral("UPDATE OPD23 SET Godina = '2005' WHERE Godina = '2024'"));
  // The rows now belong to 2005, so the year has to be loaded again; with rows present, a missing
  // report can only come from the Cancel.
  opd3.txtGodina()->setText(QStringLiteral("2005"));
  opd3.UcitajGodinu();
  m_pitanja.odgovor = vbCancel;
  opd3.cmdStampa_Click(1);
  EXPECT_EQ(izvestaji.size(), 2);
  ASSERT_EQ(m_pitanja.opisi().size(), 1);
  // A recorded question is its text, title and button captions joined by a bar, so this end checks
  // the title and both choices.
  EXPECT_TRUE(m_pitanja.opisi()[0].endsWith(QStringLiteral("|Opd3 obrazac|Zbirni;Radnik")));
  QApplication::processEvents();
  gPutBaze = stariPut;
}

TEST_P(frmOPD23Test, SnimiWritesTheYearsFilingFile) {
  QString greska;
  ASSERT_EQ(PopuniOPD23(db(), QStringLiteral("2024"), greska), KrajRada::Zavrsen) << greska.toStdString();
  m_prozor->Pripremi(QStringLiteral("OPD3"));
  QTemporaryDir folder;
  const QString putanja = folder.filePath(QStringLiteral("OPD3.csv"));
  // Queues the path for the next save dialog. The year without rows opens no dialog, so the path
  // is still there when 2024 is saved.
  m_pitanja.fajloviZaSnimanje({putanja});
  godina("2022");
  m_prozor->cmdStampa_Click(2);
  ASSERT_EQ(m_pitanja.opisi().size(), 1);
  EXPECT_TRUE(m_pitanja.opisi()[0].startsWith(QStringLiteral("Nemate podataka za snimanje")));
  EXPECT_EQ(m_pitanja.broj(Izreceno::Vrsta::FajlZaSnimanje), 0) << "no dialog for a year without rows";
  godina("2024");
  m_prozor->cmdStampa_Click(2);
  EXPECT_EQ(m_pitanja.predlozi(Izreceno::Vrsta::FajlZaSnimanje), QStringList{QStringLiteral("OPD3")});
  ASSERT_EQ(m_pitanja.opisi().size(), 2);
  EXPECT_TRUE(m_pitanja.opisi()[1].startsWith(QStringLiteral("Podaci za OPD3 obrazac snimljeni u fajl ") + putanja));
  QFile f(putanja);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Three line ends for a year with two rows, and they must be CRLF.
  EXPECT_EQ(f.readAll().count("\r\n"), 3);

  // The workbook says where it went too.
  const QString radnaSveska = folder.filePath(QStringLiteral("OPD3.xls"));
  // Only the file name differs from the previous save: the same button now writes a workbook.
  m_pitanja.fajloviZaSnimanje({radnaSveska});
  m_prozor->cmdStampa_Click(2);
  ASSERT_EQ(m_pitanja.opisi().size(), 3);
  EXPECT_TRUE(
      m_pitanja.opisi()[2].startsWith(QStringLiteral("Podaci za OPD3 obrazac snimljeni u fajl ") + radnaSveska + u'|'))
      << m_pitanja.opisi()[2].toStdString();
  EXPECT_TRUE(QFile::exists(radnaSveska));

  // A cancelled dialog writes nothing and says nothing.
  QFile::remove(radnaSveska);
  QFile::remove(putanja);
  m_prozor->cmdStampa_Click(2);
  // Three dialogs in all: the first file, the workbook and this one, which finds the queue empty
  // and counts as cancelled. The three messages are the one for no data and one for each saved
  // file.
  EXPECT_EQ(m_pitanja.broj(Izreceno::Vrsta::FajlZaSnimanje), 3);
  EXPECT_EQ(m_pitanja.opisi().size(), 3);
  // Both earlier files were removed first, so an empty folder shows that the cancelled save
  // created nothing.
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// TEST_P only defines the test bodies; they run once the suite is instantiated with its
// parameters, which happens here.
ORSEK_ON_EVERY_DATABASE(frmOPD23Test);

}  // namespace
}  // namespace orsek::test
