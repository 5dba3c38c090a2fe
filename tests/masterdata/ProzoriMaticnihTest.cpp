// The surtax return's and the contribution-rate editor's windows over the
// program's blank company database.
#include "RadniciTestPomoc.h"
#include "calculation/Podesavanja.h"
#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"
#include "masterdata/prozori/frmDopr.h"
#include "masterdata/prozori/frmPrirez.h"
#include "masterdata/prozori/frmRadnici.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/Izvestaji.h"
#include "support/Kucanje.h"
#include "support/PitanjaProzora.h"
#include "support/SvojePoruke.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

TEST(IzvestajiMaticnih, ShippedDefinitionsHoldTheRegisterListAndBothSurtaxReturns) {
  QTemporaryDir folder;
  // Fatal, because the reader below needs the definition file in this folder. The names PRIREZ and
  // PRIREZBD must match what ImeObrascaPrireza returns, or the return would have no form to print.
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(folder.path()));
  CitacDefinicija citac;
  ASSERT_TRUE(citac.ucitaj(folder.filePath(QStringLiteral("Plata.xml")))) << citac.opis().toStdString();
  for (const char* ime : {"Radnik", "PRIREZ", "PRIREZBD"})
    EXPECT_TRUE(citac.izvestaj(QString::fromLatin1(ime)).has_value()) << ime;
}

// The windows are built over the fixture's database with m_pitanja standing in for message boxes:
// it returns the set answer and records what was asked. Tests then act mostly by simulated keys
// and clicks and check the recorded questions together with the stored rows.
class ProzoriMaticnih : public MaticniPodaciTest {
 protected:
  std::unique_ptr<frmPrirez> prirez() {
    auto p = std::make_unique<frmPrirez>(baza(), nullptr, m_pitanja);
    // Supplies no report, so printing can be called for its saving step without a report to show.
    p->noviIzvestaj = [] { return nullptr; };
    // EXPECT is used because a fatal assertion cannot stand in a function that returns a value.
    // Opening also stores the month's row, so a second call in the same test shows the row left by
    // the first.
    EXPECT_TRUE(p->Otvori(QStringLiteral("2025"), QStringLiteral("06"), QStringLiteral("1"), false));
    return p;
  }
  // Key events make the box report an edit by the user, which setText would not, and the question
  // on closing depends on such edits.
  void kucaj(frmPrirez& p, const char* kolona, const char* tekst) {
    QLineEdit* box = p.polje(QString::fromLatin1(kolona));
    box->clear();
    QTest::keyClicks(box, QString::fromUtf8(tekst));
  }
  // Has no filter, which is enough while the table holds a single month.
  QString adresa() { return vrednost(QStringLiteral("SELECT AdresaRadnika FROM Prirez")).toString(); }

  /// Shows `prozor` and makes it the active window, as the user has it.
  static void prikazi(QWidget& prozor) {
    prozor.show();
    // Qt reports a focus widget only in an active window, so tests that look at the focus or type
    // into grid cells need this and not just show().
    QApplication::setActiveWindow(&prozor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prozor));
  }
  static void otkucaj(QTableView& grid, const QModelIndex& celija, const QString& tekst) {
    test::UkucajUCeliju(grid, celija, tekst);
  }
  /// The editor a grid has open, if any.
  static QWidget* otvorenaCelija(const QTableView& grid) {
    QWidget* fokus = QApplication::focusWidget();
    // An item view places its editors inside the viewport, so a focused descendant of it is the
    // open cell. Focus on the grid itself gives null.
    return fokus != nullptr && grid.viewport()->isAncestorOf(fokus) ? fokus : nullptr;
  }

  /// What the return asked, as "title:text".
  QStringList pitano() const {
    QStringList t;
    for (const PitanjeSaStilom& p : m_pitanja.pitanja()) t << p.naslov + u':' + p.tekst;
    return t;
  }

  // No is the default, so an unexpected question about saving also shows up as an edit that was
  // not stored.
  PitanjaProzora m_pitanja{vbNo};
};

TEST_P(ProzoriMaticnih, SurtaxReturnEscapeGoesToExitAndClosingAsksAboutEdits) {
  std::unique_ptr<frmPrirez> p = prirez();
  p->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p.get()));
  p->polje(QStringLiteral("Firma"))->setFocus();
  QTest::keyClick(p->polje(QStringLiteral("Firma")), Qt::Key_Escape);
  EXPECT_TRUE(p->isVisible());
  // Escape must only move the focus to the exit button; the window stays open, as checked above.
  EXPECT_EQ(QApplication::focusWidget(), p->findChild<QPushButton*>(QStringLiteral("cmdPr1")));

  kucaj(*p, "AdresaRadnika", "Obala 3");
  p->close();
  EXPECT_EQ(pitano(), QStringList{QStringLiteral("Obrazac PRIREZ:Snimi izmene")});
  EXPECT_EQ(m_pitanja.tekstovi().size(), 1) << "told nothing more";
  EXPECT_TRUE(adresa().isEmpty()) << "No leaves the stored row as it was";

  std::unique_ptr<frmPrirez> opet = prirez();
  // The same edit is made again with Yes as the answer, so the answer alone decides whether the
  // address reaches the table.
  m_pitanja.odgovor = vbYes;
  kucaj(*opet, "AdresaRadnika", "Obala 3");
  opet->close();
  EXPECT_EQ(adresa(), QStringLiteral("Obala 3"));
}

// Closing asks "Snimi izmene" only after a value was changed: not after the
// user only went through the boxes with Tab and Enter, typed a value back to
// what it showed, or had the return computed again, which saves it itself.
TEST_P(ProzoriMaticnih, SurtaxReturnClosedWithNothingChangedAsksNothing) {
  struct Slucaj {
    const char* opis;
    std::function<void(frmPrirez&)> uradi;
  };
  // Types the shown text plus a 1 and deletes the 1 again. The box has then been edited but holds
  // its old value, which separates a comparison of values from a mere "was touched" flag.
  const auto nazad = [](frmPrirez& p, const char* kolona) {
    QLineEdit* box = p.polje(QString::fromLatin1(kolona));
    const QString bilo = box->text();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, bilo + u'1');
    QTest::keyClick(box, Qt::Key_Backspace);
  };
  const auto klikni = [](frmPrirez& p, const char* dugme) {
    QTest::mouseClick(p.findChild<QPushButton*>(QString::fromLatin1(dugme)), Qt::LeftButton);
  };
  // The lambdas hold references to the two helpers above, so the table must not outlive them.
  const std::vector<Slucaj> slucajevi = {
      {"nothing done", [](frmPrirez&) {}},
      {"the boxes passed with Enter and Tab",
       [](frmPrirez& p) {
         for (const char* kolona : {"Firma", "PIB", "Adresa", "OvlRadnik", "IznosPoreza", "Stopa", "Iznos"}) {
           QLineEdit* box = p.polje(QString::fromLatin1(kolona));
           box->setFocus();
           QTest::keyClick(box, Qt::Key_Return);
           // Return may have moved the focus already, so Tab is sent to whichever widget has it
           // now.
           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         }
       }},
      {"a text typed back", [&](frmPrirez& p) { nazad(p, "AdresaRadnika"); }},
      {"an amount typed back", [&](frmPrirez& p) { nazad(p, "IznosPoreza"); }},
      {"computed again", [&](frmPrirez& p) { klikni(p, "cmdPr2"); }},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    // Questions pile up in the shared recorder, so they are dropped to judge each case by its own.
    m_pitanja.zaboravi();
    std::unique_ptr<frmPrirez> p = prirez();
    prikazi(*p);
    s.uradi(*p);
    // Leaves through the exit button, where the test above used the window's close().
    klikni(*p, "cmdPr1");
    EXPECT_EQ(pitano(), QStringList());
    EXPECT_TRUE(adresa().isEmpty());
  }
  // A changed value is asked about.
  m_pitanja.zaboravi();
  std::unique_ptr<frmPrirez> p = prirez();
  prikazi(*p);
  kucaj(*p, "IznosPoreza", "12,50");
  klikni(*p, "cmdPr1");
  EXPECT_EQ(pitano(), QStringList{QStringLiteral("Obrazac PRIREZ:Snimi izmene")});
}

TEST_P(ProzoriMaticnih, TheReturnsMonthIsShownOnlyAndItsLabelClearsTheYearBox) {
  std::unique_ptr<frmPrirez> p = prirez();
  p->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p.get()));
  // Click, select all and type is what would replace the month in an editable box; afterwards both
  // boxes must still show the values the return was opened with.
  for (const char* kolona : {"Godina", "Mesec"}) {
    QLineEdit* box = p->polje(QString::fromLatin1(kolona));
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("07"));
  }
  // The button works with the boxes as they stand. Had 07 been taken over, the counts below would
  // show a moved row or a second one.
  QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("cmdPr3")), Qt::LeftButton);
  EXPECT_EQ(p->polje(QStringLiteral("Godina"))->text(), QStringLiteral("2025"));
  EXPECT_EQ(p->polje(QStringLiteral("Mesec"))->text(), QStringLiteral("06"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Prirez WHERE Godina = '2025' AND Mesec = '06'")).toInt(), 1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Prirez")).toInt(), 1);

  const QWidget* godina = p->polje(QStringLiteral("Godina"));
  const QWidget* mesec = p->polje(QStringLiteral("Mesec"));
  int natpisa = 0;
  for (const QLabel* natpis : p->findChildren<QLabel*>()) {
    if (natpis->text() != QLatin1String("Mesec")) continue;
    ++natpisa;
    // geometry() is relative to the parent widget, so the comparison holds only while label and
    // boxes share one.
    EXPECT_FALSE(natpis->geometry().intersects(godina->geometry()));
    EXPECT_FALSE(natpis->geometry().intersects(mesec->geometry()));
  }
  // Without this count the loop would pass with no label of that text found at all.
  EXPECT_EQ(natpisa, 1);
}

TEST_P(ProzoriMaticnih, PrintingSavesPendingEditsWithoutAsking) {
  std::unique_ptr<frmPrirez> p = prirez();
  kucaj(*p, "IznosPoreza2", "12,50");
  // The recorder would answer No, so the stored 12.50 and the empty list together show that
  // printing saves on its own.
  p->StampaPrireza();
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(iznos(QStringLiteral("SELECT IznosPoreza2 FROM Prirez")), *Money::parse(u"12.50"));
}

TEST_P(ProzoriMaticnih, RateEditorFindsTypedGroupsAndRatesAndImportsFromTheChosenFolder) {
  frmDopr d(baza(), nullptr, m_pitanja);
  ASSERT_TRUE(d.ucitaj());
  // The search column by its caption, the contribution's group or municipality.
  EXPECT_EQ(d.Label1()->text(), QStringLiteral("Traži Opština / grupa"));
  QStringList naslovi;
  // Only the visible columns are collected, so the expected list is the order the user sees.
  for (int c = 0; c < d.grid()->model()->columnCount(); ++c)
    if (!d.grid()->isColumnHidden(c)) naslovi << d.grid()->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(naslovi, (QStringList{QStringLiteral("Opština / grupa"), QStringLiteral("Doprinos"),
                                  QStringLiteral("Naziv"), QStringLiteral("Stopa"), QStringLiteral("Žiro račun"),
                                  QStringLiteral("Šifra plaćanja"), QStringLiteral("Osnovica"), QStringLiteral("Iznos"),
                                  QStringLiteral("Konto Obaveza"), QStringLiteral("Konto Troska")}));
  // Setting the search text moves the current row of rs(), which is why the match is read from
  // there.
  d.Text1()->setText(QStringLiteral("170"));
  EXPECT_EQ(d.rs().text(u"Opstina"), QStringLiteral("170"));
  // A click on a heading changes the column that is searched. Column 3 is the rate, so the next
  // search takes a number with a decimal comma and is compared as an amount.
  d.naslovKliknut(3);
  EXPECT_EQ(d.Label1()->text(), QStringLiteral("Traži Stopa"));
  d.Text1()->setText(QStringLiteral("0,5"));
  EXPECT_EQ(d.rs().money(u"Stopa"), *Money::parse(u"0.5"));

  QTemporaryDir folder;
  // One answer for each folder choice that follows: the refused import, the export and the second
  // import.
  m_pitanja.folderi({folder.path(), folder.path(), folder.path()});
  // The chosen folder is still empty, so the import must stop with a notice before it touches the
  // table.
  d.cmdImport_Click();
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  EXPECT_EQ(m_pitanja.pitanja()[0].tekst, QStringLiteral("Nemate pripremljen fajl sa exportovanim doprinosima"));
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbOKOnly + vbCritical);
  const int redova = d.rs().recordCount();
  EXPECT_GT(redova, 0) << "a refused import leaves the rows shown";
  d.cmdExport_Click();
  // Deleted after the export, so these rows can come back only from the exported file; the row
  // count taken before it is the proof.
  izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Opstina = '170'"));
  d.cmdImport_Click();
  // The export and the second import add two messages between them, and the last is the import's
  // result.
  ASSERT_EQ(m_pitanja.pitanja().size(), 3u);
  EXPECT_EQ(m_pitanja.pitanja()[2].tekst, QStringLiteral("Import doprinosa je uspjesan."));
  EXPECT_EQ(m_pitanja.pitanja()[2].stil, vbOKOnly + vbInformation);
  EXPECT_EQ(d.rs().recordCount(), redova);
}

// What the rate grid tells of a value it refuses and of a save that fails
// reaches the window's answers; the grid shows no message box of its own.
TEST_P(ProzoriMaticnih, RateGridTellsARefusedValueAndAFailedSaveThroughTheWindowsAnswers) {
  const test::SvojePoruke svoje;
  // Drops what earlier tests recorded, so the last check of this test speaks for this test alone.
  test::clearRecordedMessages();

  frmDopr d(baza(), nullptr, m_pitanja);
  ASSERT_TRUE(d.ucitaj());
  prikazi(d);
  QTableView& grid = *d.grid();
  const QModelIndex stopa = grid.model()->index(0, 3);
  const QString pre = stopa.data().toString();
  // The total serves as a fingerprint of the table: a single stored rate of a different value
  // would change it.
  const QVariant zbir = vrednost(QStringLiteral("SELECT SUM(Stopa) FROM Doprinosi"));
  // Typed into the cell and ended with Return; the next cell, which Return
  // opens, is left as it was.
  const auto upisi = [&](const QString& tekst) {
    otkucaj(grid, stopa, tekst);
    if (QWidget* sledeca = otvorenaCelija(grid)) QTest::keyClick(sledeca, Qt::Key_Escape);
  };

  // A rate over a hundred percent: a notice, the cell as it was.
  upisi(QStringLiteral("150"));
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  EXPECT_TRUE(m_pitanja.pitanja()[0].tekst.contains(QStringLiteral("150")))
      << m_pitanja.pitanja()[0].tekst.toStdString();
  // A refused value is an ordinary notice among the questions, while the failed save below is
  // recorded separately among the errors.
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbOKOnly + vbExclamation);
  EXPECT_EQ(stopa.data().toString(), pre);
  EXPECT_TRUE(m_pitanja.greske().empty());

  // A save the database refuses (the table is gone): the failure itself,
  // the typed value kept in its cell and nothing stored.
  izvrsi(QStringLiteral("ALTER TABLE Doprinosi RENAME TO DoprinosiSkloniti"));
  upisi(QStringLiteral("7"));
  // Renamed back before the checks, because the closing SUM reads the table under its usual name.
  izvrsi(QStringLiteral("ALTER TABLE DoprinosiSkloniti RENAME TO Doprinosi"));
  ASSERT_EQ(m_pitanja.greske().size(), 1u);
  EXPECT_EQ(m_pitanja.greske()[0].procedura, QStringLiteral("TabelaModel.setData"));
  EXPECT_EQ(m_pitanja.pitanja().size(), 1u) << "no further question";
  EXPECT_EQ(stopa.data().toString(), QStringLiteral("7"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT SUM(Stopa) FROM Doprinosi")), zbir);

  // Neither way of showing a message outside the window's answers may have been used.
  EXPECT_EQ(svoje.broj(), 0);
  EXPECT_TRUE(test::recordedMessages().empty()) << test::recordedMessages().front().text.toStdString();
}

// Return in a grid's open cell stores what was typed and opens the next cell,
// as Tab does, in each master-data window with a grid; Return in a plain
// field still moves on to the next field.
TEST_P(ProzoriMaticnih, ReturnInAGridCellStoresTheValueAndMovesOnAsTab) {
  // Gives the register a first row to edit, with a pay that differs from the 12.5 typed later.
  radnik("0001", true, "900");
  Podesavanja podesavanja;
  frmDopr doprinosi(baza(), nullptr, m_pitanja);
  ASSERT_TRUE(doprinosi.ucitaj());
  frmRadnici registar(baza(), podesavanja, nullptr, m_pitanja);
  const QAbstractItemModel& stope = *doprinosi.grid()->model();
  // The first row's key is taken from the model, so the test does not depend on which group is
  // listed first. It identifies the record when the value is read back by SQL.
  const QString opstina = stope.index(0, 0).data(Qt::EditRole).toString().trimmed();
  const QString doprinos = stope.index(0, 1).data(Qt::EditRole).toString().trimmed();
  // Each entry pairs the grid column to type into with the query that reads the same value from
  // the database: column 3 for Stopa, column 8 for Plata.
  const struct {
    const char* ime;
    QDialog* prozor;
    QTableView* grid;
    QLineEdit* polje;
    int kolona;
    QString upit;
    QVariantList kljuc;
  } prozori[] = {
      {"contribution rates",
       &doprinosi,
       doprinosi.grid(),
       doprinosi.Text1(),
       3,
       QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = ? AND Doprinos = ?"),
       {opstina, doprinos}},
      {"employee register",
       &registar,
       registar.grid(),
       registar.Text1(),
       8,
       QStringLiteral("SELECT Plata FROM Radnik WHERE Radnik = ?"),
       {QStringLiteral("0001")}},
  };
  for (const auto& p : prozori) {
    SCOPED_TRACE(p.ime);
    prikazi(*p.prozor);
    const QModelIndex celija = p.grid->model()->index(0, p.kolona);
    otkucaj(*p.grid, celija, QStringLiteral("12,5"));
    // Converted to Money first, so the type in which a database returns the number does not affect
    // the comparison.
    EXPECT_EQ(Money::fromVariant(vrednost(p.upit, p.kljuc)), *Money::parse(u"12.5")) << "the typed value is stored";
    QWidget* sledeca = otvorenaCelija(*p.grid);
    EXPECT_NE(sledeca, nullptr) << "the next cell opens";
    // Greater and not exactly one more, which leaves room for columns the grid passes over.
    EXPECT_GT(p.grid->currentIndex().column(), p.kolona);
    // Closes the next cell's editor without a change, so the check of the plain field starts with
    // no cell open.
    if (sledeca != nullptr) QTest::keyClick(sledeca, Qt::Key_Escape);

    p.polje->setFocus();
    QTest::keyClick(p.polje, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), p.polje) << "Return in a field goes to the next one";
    // In a dialog Return can also press a default button, so the window must be seen to stay open.
    EXPECT_TRUE(p.prozor->isVisible());
    // Hidden so that it does not compete with the next window for activation.
    p.prozor->hide();
  }
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
}

ORSEK_ON_EVERY_DATABASE(ProzoriMaticnih);

}  // namespace
}  // namespace orsek::test
