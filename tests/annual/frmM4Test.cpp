// The M4 window offscreen: the form's year filled on its first view, the four
// views with their footers, their reports printed to PDF, the individual
// forms for a range of codes, the fill's question and the Excel export.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "M4TestPomoc.h"
#include "annual/prozori/frmM4.h"
#include "dialogs/frmDialog.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "presentation/export/IzvozTabele.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/frmIzvestaji.h"
#include "support/ModalWindow.h"
#include "support/PitanjaProzora.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// Runs the window on a test database while the fixture points the program's global folder and
// connection string at temporary ones, since the reports read their definitions from there.
// Windows come from prozor(), which replaces the report factory so that every report opened is
// kept in a list; pdfPoslednjeg() then prints the last one to a file and reads back its text.
// Questions and errors go to one recorder, whose answer a test can change between clicks. The
// tests compare footers, table contents and PDF text, and some add a database trigger to force a
// failure.
class frmM4Test : public M4Baza {
 protected:
  void SetUp() override {
    M4Baza::SetUp();
    // A fatal assertion in the base leaves only the base's SetUp, so it is checked here before the
    // database is used.
    if (HasFatalFailure()) return;
    m_stariPut = gPutBaze;
    m_staraVeza = gKonekcijaString;
    gPutBaze = m_folder.path();
    gKonekcijaString = connectionString();
    ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  }
  void TearDown() override {
    gPutBaze = m_stariPut;
    gKonekcijaString = m_staraVeza;
    M4Baza::TearDown();
  }

  /// A window on 2024 whose messages are recorded and answered by
  /// `m_pitanja.odgovor`.
  std::unique_ptr<frmM4> prozor(VarijantaM4 v = VarijantaM4::IOPPD) {
    auto w = std::make_unique<frmM4>(db(), v, nullptr, m_pitanja);
    // The unique_ptr owns the window; deleting itself on close as well would free it twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The report window is created as usual but also remembered, so a test can reach what
    // cmdStampa_Click opened.
    w->noviIzvestaj = [this] {
      frmIzvestaji* r = frmIzvestaji::novi();
      r->Ekran(true);
      izvestaji << r;
      return r;
    };
    w->txtGodina()->setText(QStringLiteral("2024"));
    return w;
  }

  /// The text of the last report window printed to PDF (then closed).
  QString pdfPoslednjeg(const char* ime) {
    // ASSERT macros need a void function, so the failure is recorded here and the next line
    // returns an empty text instead of calling last() on an empty list.
    EXPECT_FALSE(izvestaji.isEmpty());
    if (izvestaji.isEmpty() || !izvestaji.last()) return {};
    const QString pdf = m_folder.filePath(QString::fromLatin1(ime) + QStringLiteral(".pdf"));
    QString greska;
    EXPECT_TRUE(izvestaji.last()->snimiPdf(pdf, PdfOpcije{}, greska)) << greska.toStdString();
    izvestaji.last()->close();
    return tekstPdfa(pdf);
  }

  // Expected amounts go through the program's own formatter, so they match the footers' text
  // whatever separators it uses.
  static QString iznos(const char* tekst) { return FormatPrograma::iznos(novac(tekst)); }

  QTemporaryDir m_folder;
  QString m_stariPut, m_staraVeza;
  /// The texts of the window's questions and notices since the last
  /// `zaboravi`.
  QStringList poruke() const {
    QStringList t;
    for (const PitanjeSaStilom& p : m_pitanja.pitanja()) t << p.tekst;
    return t;
  }
  PitanjaProzora m_pitanja{vbYes};
  // QPointer turns null when a report window is deleted, so a closed report is noticed instead of
  // being used.
  QList<QPointer<frmIzvestaji>> izvestaji;
};

TEST_P(frmM4Test, TheFourViewsShowTheirTotalsAndPrintTheirReports) {
  godina2024();
  auto w = prozor();
  // The year has no M4 rows yet: the view fills it without a question.
  w->PrikaziPodatkeM4();
  EXPECT_TRUE(poruke().isEmpty()) << poruke().join(u'\n').toStdString();
  ASSERT_EQ(w->rsM4().recordCount(), 3);
  EXPECT_EQ(w->podnozje(9), iznos("4000"));
  EXPECT_EQ(w->podnozje(11), iznos("410"));
  EXPECT_EQ(w->podnozje(12), iznos("700"));
  EXPECT_EQ(w->podnozje(13), iznos("75"));
  EXPECT_EQ(w->podnozje(18), QString());
  EXPECT_FALSE(w->grid()->isColumnHidden(20)) << "one employee has an hours correction";
  EXPECT_TRUE(w->grid()->isColumnHidden(10));
  EXPECT_EQ(w->grid()->model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Bruto Naknade"));
  // A changed gross is saved into the form and the totals follow it.
  QAbstractItemModel* model = w->grid()->model();
  EXPECT_FALSE(model->flags(model->index(0, 18)) & Qt::ItemIsEditable) << "the levy is no column of the form";
  // Row 0 held 2000, so 2100 raises the total from 4000 to 4100, both in the footer and in the
  // table.
  ASSERT_TRUE(model->setData(model->index(0, 9), novac("2100").toSqlValue()));
  EXPECT_EQ(model->index(0, 9).data().toString(), iznos("2100"));
  EXPECT_EQ(w->podnozje(9), iznos("4100"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT SUM(Bruto) FROM M4")).toString().toDouble(), 4100.0);
  // A save the database refuses is reported through the window's answers,
  // not a message box of the grid's own, and the form keeps what it held.
  if (kind() == DbKind::Server) {
    izvrsi(
        QStringLiteral("CREATE FUNCTION odbij_m4() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                       "RAISE EXCEPTION 'izmena odbijena'; END $f$"));
    izvrsi(QStringLiteral("CREATE TRIGGER odbij_m4 BEFORE UPDATE ON M4 FOR EACH ROW EXECUTE FUNCTION odbij_m4()"));
  } else {
    // SQLite's RAISE(ABORT) cancels the update inside the trigger itself; PostgreSQL needs a
    // separate function that raises the exception.
    izvrsi(
        QStringLiteral("CREATE TRIGGER odbij_m4 BEFORE UPDATE ON M4 BEGIN SELECT RAISE(ABORT, 'izmena odbijena'); "
                       "END"));
  }
  // The recorder keeps adding up, so the count before the save is what shows that exactly one
  // error was told.
  const std::size_t prijavljeno = m_pitanja.izreceno().size();
  // Emptied first, so that a message box found afterwards can only come from the refused save.
  clearRecordedMessages();
  EXPECT_FALSE(model->setData(model->index(0, 9), novac("2200").toSqlValue()));
  ASSERT_EQ(m_pitanja.izreceno().size(), prijavljeno + 1);
  EXPECT_EQ(m_pitanja.izreceno().back().vrsta, Izreceno::Vrsta::Greska);
  EXPECT_TRUE(recordedMessages().empty());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT SUM(Bruto) FROM M4")).toString().toDouble(), 4100.0);
  // PostgreSQL drops a trigger by name and table, SQLite by name alone.
  izvrsi(kind() == DbKind::Server ? QStringLiteral("DROP TRIGGER odbij_m4 ON M4")
                                  : QStringLiteral("DROP TRIGGER odbij_m4"));

  // One row per summary view: the option clicked, the report it must choose, the expected footers
  // of columns 9 and 18, and a text its PDF must contain. Amounts are written with a point for
  // novac(), the PDF text with a comma.
  struct Pogled {
    int opcija;
    const char* izvestaj;
    const char* bruto;
    const char* invalidi;
    const char* uPdfu;
  } const pogledi[] = {
      {0, "M4_2", "4700", "0", "Jovanović Bojan"},
      {1, "M4_0", "4700", "19.75", "19,75"},
      {3, "M4_1", "4700", "0", "3333333333333"},
  };
  for (const Pogled& p : pogledi) {
    w->OptZbirni_Click(p.opcija);
    EXPECT_EQ(w->sObrazac(), QString::fromLatin1(p.izvestaj));
    // These views give 4700, which is the 4000 of gross and the 700 of "Bruto Naknade" that the
    // form shows in separate columns. The 2100 typed into the form does not move it.
    EXPECT_EQ(w->podnozje(9), iznos(p.bruto)) << p.izvestaj;
    EXPECT_EQ(w->podnozje(18), iznos(p.invalidi)) << p.izvestaj;
    // The individual forms belong to the form view; a summary view offers only its own report.
    EXPECT_FALSE(w->dugme(QStringLiteral("cmdStampa0"))->isEnabled());
    EXPECT_TRUE(w->dugme(QStringLiteral("cmdStampa1"))->isEnabled());
    w->cmdStampa_Click(1);
    const QString tekst = pdfPoslednjeg(p.izvestaj);
    EXPECT_TRUE(tekst.contains(QString::fromUtf8(p.uPdfu))) << p.izvestaj << "\n" << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("4.700,00"))) << p.izvestaj << "\n" << tekst.toStdString();
  }
  // One employee by month, once the box names him.
  w->txtRadnik()->setText(QStringLiteral("0002"));
  // The loop ended on option 3, so the code typed above narrows that view to one employee's
  // months.
  w->PrikaziPodatkeM4();
  EXPECT_EQ(w->rsM4().recordCount(), 2);
  EXPECT_EQ(w->podnozje(9), iznos("1500"));
  // Still empty after the refused save, because an error is kept among izreceno() and not among
  // the questions this list is made of.
  EXPECT_TRUE(poruke().isEmpty()) << poruke().join(u'\n').toStdString();
}

TEST_P(frmM4Test, TheFormsPrintForARangeOfCodesAndTheViewGoesToExcel) {
  godina2024();
  auto w = prozor();
  w->PrikaziPodatkeM4();
  ASSERT_EQ(w->rsM4().recordCount(), 3);
  // The dialog hook reads this list by reference, so changing it later changes the answer to the
  // next print.
  QStringList opseg{QStringLiteral("0001"), QStringLiteral("0002")};
  QString predlog;
  // Takes the place of the modal dialog: it notes the code proposed in the first field before
  // overwriting both, and returns true as if OK were pressed.
  w->dijalogRadnika = [&](std::vector<DialogRed>& redovi) {
    predlog = redovi[0].vrednost;
    redovi[0].vrednost = opseg[0];
    redovi[1].vrednost = opseg[1];
    return true;
  };
  w->cmdStampa_Click(0);
  EXPECT_EQ(predlog, QStringLiteral("0001")) << "the current row's code first";
  const QString forme = pdfPoslednjeg("m4");
  EXPECT_TRUE(forme.contains(QStringLiteral("Petrović Ana"))) << forme.toStdString();
  EXPECT_TRUE(forme.contains(QStringLiteral("Jovanović Bojan")));
  EXPECT_FALSE(forme.contains(QStringLiteral("Car")));
  EXPECT_EQ(forme.count(u'\f'), 2) << "one page per form";

  // A first code above the second finds nothing.
  opseg = {QStringLiteral("0003"), QStringLiteral("0001")};
  // An empty range must stop before a report window is made, so the number of windows has to stay
  // the same.
  const qsizetype prije = izvestaji.size();
  w->cmdStampa_Click(0);
  EXPECT_EQ(izvestaji.size(), prije);
  ASSERT_FALSE(poruke().isEmpty());
  EXPECT_EQ(poruke().last(), QStringLiteral("Ne postoje podaci za štampu"));

  const QString xlsx = m_folder.filePath(QStringLiteral("m4.xlsx"));
  w->izvozExcel = [&](clsGrid& g, const QString& naslov) {
    EXPECT_EQ(naslov, QStringLiteral("M4 obrazac"));
    EXPECT_EQ(g.rsGrid, &w->rsM4());
    EXPECT_TRUE(ExportUExcel(g.tabelaZaIzvoz(naslov), xlsx, false));
  };
  w->cmdStampa_Click(2);
  // The checks inside the hook would pass unnoticed if it were never called; the file proves that
  // it ran.
  EXPECT_TRUE(QFile::exists(xlsx));
}

// The range of codes is given with the keys alone: each code typed, Enter
// to the next field, and Enter on OK prints.
TEST_P(frmM4Test, TheRangeDialogIsAnsweredWithEnter) {
  godina2024();
  auto w = prozor();
  w->PrikaziPodatkeM4();
  ASSERT_EQ(w->rsM4().recordCount(), 3);
  // Key presses go to the focused widget, so the window has to be on screen before the dialog
  // opens over it.
  w->show();
  // Set up before the click, because the click does not return until the modal dialog is closed.
  whenModalShown<frmDialog>([](frmDialog& d) {
    auto taster = [](Qt::Key k) {
      // Enter moves the focus, so the target is looked up anew for each key. The events are
      // processed twice so that those queued by the first round are handled too.
      QTest::keyClick(QApplication::focusWidget(), k);
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    };
    EXPECT_EQ(QApplication::focusWidget(), d.findChild<QLineEdit*>(QStringLiteral("Text1_0")));
    // The field may already hold the current row's code, so the typing has to replace it; added to
    // the end it would name no employee.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0002"));
    taster(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0002"));
    taster(Qt::Key_Return);
    taster(Qt::Key_Return);
  });
  QTest::mouseClick(w->dugme(QStringLiteral("cmdStampa0")), Qt::LeftButton);
  const QString forme = pdfPoslednjeg("m4-enter");
  EXPECT_TRUE(forme.contains(QStringLiteral("Jovanović Bojan"))) << forme.toStdString();
  EXPECT_FALSE(forme.contains(QStringLiteral("Petrović Ana")));
}

TEST_P(frmM4Test, PopuniAsksFirstAndTheOlderWindowFillsFromOPD3) {
  godina2024();
  auto w = prozor();
  w->PrikaziPodatkeM4();
  // With one row missing, the two answers can be told apart: No leaves 2 rows, Yes brings back 3.
  izvrsi(QStringLiteral("DELETE FROM M4 WHERE Radnik = '0003'"));
  m_pitanja.odgovor = vbNo;
  QTest::mouseClick(w->dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
  ASSERT_EQ(poruke().size(), 1);
  EXPECT_TRUE(poruke()[0].startsWith(QStringLiteral("Popunjavanje podataka za M4 obrazac")));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM M4")).toInt(), 2);
  m_pitanja.odgovor = vbYes;
  QTest::mouseClick(w->dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM M4")).toInt(), 3);
  EXPECT_EQ(w->rsM4().recordCount(), 3);

  // From 1 July to 31 December there are 183 days, which fits the 6 months of 30 days and 3 days
  // expected below.
  izvrsi(QStringLiteral("INSERT INTO OPD23 (Godina, Radnik, ImeiPrezime, JMBG, PeriodOd, PeriodDo, UBruto, RadnikPIO, "
                        "PPIO) VALUES ('2010', '0001', 'Ana Petrovic', '1111111111111', ?, ?, 6000, 600, 300)"),
         {QDate(2010, 7, 1), QDate(2010, 12, 31)});
  auto stari = prozor(VarijantaM4::OPD3);
  stari->txtGodina()->setText(QStringLiteral("2010"));
  stari->PrikaziPodatkeM4();
  ASSERT_EQ(stari->rsM4().recordCount(), 1);
  EXPECT_EQ(stari->rsM4().integer(u"Meseci"), 6);
  EXPECT_EQ(stari->rsM4().integer(u"Dana"), 3);
  EXPECT_EQ(stari->podnozje(9), iznos("6000"));
  // Columns 0 to 18 only; the newer variant also has column 20 for the hours correction.
  EXPECT_EQ(stari->grid()->model()->columnCount(), 19);
}

TEST_P(frmM4Test, TheLoserOfTwoFillsAtOnceIsToldInWordsAndTheYearStaysAsTheOtherWroteIt) {
  godina2024();
  auto w = prozor();
  // The recorder answers Yes by default, so this first fill goes through and gives the row count
  // to compare with.
  QTest::mouseClick(w->dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
  const int redova = vrednost(QStringLiteral("SELECT COUNT(*) FROM M4")).toInt();
  ASSERT_GT(redova, 0);
  // The rows of the year another workstation has just written refuse this
  // one's, as the table's key refuses a second fill of the year.
  if (kind() == DbKind::Server) {
    // Raised as unique_violation, the failure carries the same SQLSTATE as a real duplicate key.
    // In SQLite the trigger can only imitate the text of such an error.
    izvrsi(
        QStringLiteral("CREATE FUNCTION drugi_popunio() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                       "RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint "
                       "\"pk_m4\"'; END $f$"));
    izvrsi(QStringLiteral(
        "CREATE TRIGGER drugi_popunio BEFORE INSERT ON M4 FOR EACH ROW EXECUTE FUNCTION drugi_popunio()"));
  } else {
    izvrsi(
        QStringLiteral("CREATE TRIGGER drugi_popunio BEFORE INSERT ON M4 BEGIN "
                       "SELECT RAISE(ABORT, 'UNIQUE constraint failed: M4.Godina, M4.Radnik'); END"));
  }
  const std::size_t bilo = m_pitanja.izreceno().size();
  clearRecordedMessages();
  QTest::mouseClick(w->dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
  // Checked as fatal because back() is taken for the failure next; with one entry fewer it would
  // be the question.
  ASSERT_EQ(m_pitanja.izreceno().size(), bilo + 2) << "the question, then the failure";
  const Izreceno& greska = m_pitanja.izreceno().back();
  EXPECT_EQ(greska.vrsta, Izreceno::Vrsta::Greska);
  EXPECT_EQ(greska.tekst, QString::fromUtf8(kIstoUpisanoDrugde));
  EXPECT_EQ(greska.ikona, MessageIcon::Exclamation);
  EXPECT_TRUE(recordedMessages().empty()) << "no message box of its own";
  // The count from before the failed fill is still there, so the year was not left empty or half
  // written.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM M4")).toInt(), redova);
}

ORSEK_ON_EVERY_DATABASE(frmM4Test);

}  // namespace
}  // namespace orsek::test
