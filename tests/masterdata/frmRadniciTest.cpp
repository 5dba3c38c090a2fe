/*
 * Drives the employee register and its card against a database, partly by calling their handlers
 * and partly by key presses and mouse clicks on the windows. In the first way registar() puts a
 * callback in place of the shown card, so the checks in it run while cmdNovi_Click or
 * cmdModifikuj_Click is still at work. In the second an action for the modal card is set up before
 * the click that opens it. What was saved is mostly read back by SQL or through a new recordset,
 * so the windows' own state is not taken as proof of it.
 */
#include "../presentation/grid/SirineKolonaPomoc.h"
#include "../presentation/report/IzvestajTestPomoc.h"
#include "RadniciTestPomoc.h"
#include "calculation/Podesavanja.h"
#include "foundation/Abeceda.h"
#include "foundation/Poruka.h"
#include "masterdata/prozori/frmRadnici.h"
#include "masterdata/prozori/frmRadnik1.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/report/IzrazIzvestaja.h"
#include "presentation/report/frmIzvestaji.h"
#include "presentation/report/frmPrint.h"
#include "support/Kucanje.h"
#include "support/ModalWindow.h"
#include "support/PitanjaProzora.h"
#include "support/RedosledTaba.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace orsek::test {
namespace {

class RegistarRadnika : public MaticniPodaciTest {
 protected:
  /// A register whose editor is prepared by `uredi` instead of being shown.
  std::unique_ptr<frmRadnici> registar(std::function<void(frmRadnik1&)> uredi = {}) {
    // The register gets the same m_pitanja as the cards made below, so a test finds the messages
    // of both in one list.
    auto r = std::make_unique<frmRadnici>(baza(), m_podesavanja, nullptr, m_pitanja);
    // Replaces the step that would show the card. Pripremi fills it from the register's recordset,
    // uredi then acts as the user, and the card is destroyed when the call returns. With no uredi
    // nothing is pressed, so the card is neither saved nor cancelled.
    r->urediRadnika = [this, uredi](Recordset& rs, bool novi) {
      frmRadnik1 editor(baza(), nullptr, m_pitanja);
      editor.Pripremi(rs, novi);
      if (uredi) uredi(editor);
    };
    return r;
  }
  // Setting the text from code does not emit editingFinished, so it is sent by hand; otherwise
  // whatever the card does when a box is left would not happen.
  static void upisi(frmRadnik1& e, const char* kolona, const QString& tekst) {
    QLineEdit* box = e.polje(QString::fromLatin1(kolona));
    ASSERT_NE(box, nullptr) << kolona;
    box->setText(tekst);
    emit box->editingFinished();
  }

  Podesavanja m_podesavanja;
  /// The answers of the register and of its card: No to every question.
  PitanjaProzora m_pitanja{vbNo};
};

TEST_P(RegistarRadnika, NewEmployeeGetsTheDefaultsAndIsSavedWithTheNextCode) {
  // The table is empty here, so the proposed code is the first one, 0001. These checks see the
  // card before anything is typed, which makes them checks of the defaults.
  std::unique_ptr<frmRadnici> r = registar([](frmRadnik1& e) {
    EXPECT_EQ(e.polje(QStringLiteral("Radnik"))->text(), QStringLiteral("0001"));
    EXPECT_EQ(e.polje(QStringLiteral("RadnoMesto"))->text(), QStringLiteral("002"));
    EXPECT_TRUE(e.lista(QStringLiteral("RadnoMesto"))->currentText().startsWith(QStringLiteral("002 ")));
    EXPECT_EQ(e.polje(QStringLiteral("Kvalifikacija"))->text(), QStringLiteral("SSS"));
    EXPECT_EQ(e.polje(QStringLiteral("Opstina"))->text(), QStringLiteral("000"));
    EXPECT_EQ(e.lista(QStringLiteral("Status"))->currentText(), QStringLiteral("1 - Zaposleni"));
    EXPECT_EQ(e.lista(QStringLiteral("NacinIsplate"))->currentText(), QStringLiteral("Banka Tekući"));
    EXPECT_EQ(e.izabraniSati(), 40);
    EXPECT_TRUE(e.chkAktivan()->isChecked());
    upisi(e, "Prezime", QStringLiteral("Marković"));
    upisi(e, "Ime", QStringLiteral("Ana"));
    e.cmdUpis_Click();
  });
  r->cmdNovi_Click();
  EXPECT_EQ(r->rs0().recordCount(), 1);
  // A new recordset reads the row from the database, not from the one the register and the card
  // have been sharing.
  Recordset rs;
  ASSERT_TRUE(rs.open(baza(), QStringLiteral("SELECT * FROM Radnik")));
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.text(u"Radnik"), QStringLiteral("0001"));
  EXPECT_EQ(rs.text(u"Prezime"), QStringLiteral("Marković"));
  EXPECT_EQ(rs.text(u"RadnoMesto"), QStringLiteral("002"));
  EXPECT_EQ(rs.text(u"Kvalifikacija"), QStringLiteral("SSS"));
  EXPECT_EQ(rs.text(u"Opstina"), QStringLiteral("000"));
  EXPECT_EQ(rs.integer(u"NedeljnoRadnoVreme"), 40);
  // The list showed the caption "Banka Tekući"; what is stored is its code, 5.
  EXPECT_EQ(rs.text(u"NacinIsplate"), QStringLiteral("5"));
  EXPECT_EQ(rs.integer(u"Status"), 1);
  EXPECT_EQ(rs.money(u"Koeficijent"), Money::fromUnits(1));
  EXPECT_TRUE(rs.isNull(u"DatumDo"));
}

TEST_P(RegistarRadnika, ProposedCodeIsNextOverTheWholeTableAndADuplicateSaveShowsTheMessage) {
  // The highest code, 0099, belongs to an inactive employee and the only active one is 0041. The
  // proposal must be 0100; counting from the rows shown would give 0042.
  radnik("0001", false);
  radnik("0099", false);
  radnik("0041");
  std::unique_ptr<frmRadnici> r = registar([this](frmRadnik1& e) {
    // Only active employees are shown, yet the code follows every code.
    EXPECT_EQ(e.polje(QStringLiteral("Radnik"))->text(), QStringLiteral("0100"));
    // The user types over the proposal with a code already in the table, so the save has to fail.
    upisi(e, "Radnik", QStringLiteral("0041"));
    e.cmdUpis_Click();
    ASSERT_EQ(m_pitanja.tekstovi().size(), 1);
    EXPECT_TRUE(m_pitanja.tekstovi()[0].startsWith(QString::fromLatin1(kGreskaUpisaORadniku)))
        << m_pitanja.tekstovi()[0].toStdString();
    EXPECT_TRUE(e.isVisible() || e.result() == 0) << "the card stays open";
    // The failed save leaves the new row pending in the register's recordset, and cancelling is
    // what takes it out. The count after the click depends on it.
    e.cmdOdustani_Click();
  });
  r->chkAktivni()->setChecked(true);
  // Ticking the box from code sends no clicked signal, so the rows are read again by an outright
  // call.
  r->UcitajRadnike();
  EXPECT_EQ(r->rs0().recordCount(), 1);
  r->cmdNovi_Click();
  EXPECT_EQ(r->rs0().recordCount(), 1) << "the cancelled new row is gone";
  // The three employees from the start, so neither the refused save nor the cancelled card left a
  // row behind.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Radnik")).toInt(), 3);
}

TEST_P(RegistarRadnika, AnEmployeeChangedOnAnotherWorkstationIsToldInWordsWithoutANumber) {
  radnik("0001");
  // A second connection to the same database stands for the other workstation.
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  std::unique_ptr<frmRadnici> r = registar([&drugi](frmRadnik1& e) {
    // The change comes after Pripremi has taken the row and before the save, so the card is
    // holding values that are out of date by then.
    ASSERT_TRUE(drugi.execute(QStringLiteral("UPDATE Radnik SET Prezime = 'Drugi' WHERE Radnik = '0001'")));
    upisi(e, "Prezime", QStringLiteral("Marković"));
    e.cmdUpis_Click();
    e.cmdOdustani_Click();
  });
  r->cmdModifikuj_Click();
  // Comparing the whole list demands exactly one message, with this text and nothing added such as
  // an error number.
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{QString::fromUtf8(kIzmenjenoDrugde)});
  // The other workstation's surname stays: the late save must not overwrite it.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Prezime FROM Radnik")).toString().trimmed(), QStringLiteral("Drugi"));
}

TEST_P(RegistarRadnika, GrossAndNetExcludeEachOtherInTheCardAndTheGrid) {
  radnik("0001", true, "900");
  std::unique_ptr<frmRadnici> r = registar([](frmRadnik1& e) {
    // The employee starts with a gross of 900. Typing a net of 700 has to set the gross to 0,00 at
    // once, before the save.
    upisi(e, "NetoPlata", QStringLiteral("700"));
    EXPECT_EQ(e.polje(QStringLiteral("Plata"))->text(), QStringLiteral("0,00"));
    // A zero is not an agreed pay, so typing it into the gross leaves the net standing. Otherwise
    // merely passing through the empty gross box would wipe out the 700.
    upisi(e, "Plata", QStringLiteral("0"));
    EXPECT_EQ(e.polje(QStringLiteral("NetoPlata"))->text(), QStringLiteral("700")) << "0 changes nothing";
    e.cmdUpis_Click();
  });
  r->cmdModifikuj_Click();
  EXPECT_EQ(iznos(QStringLiteral("SELECT NetoPlata FROM Radnik")), Money::fromUnits(700));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Plata FROM Radnik")), Money());

  // In the grid a gross typed clears the net.
  QAbstractItemModel* model = r->grid()->model();
  // Column 8 is the gross pay, as the query after it confirms. The edit goes through the model and
  // is already stored when setData returns; no separate save follows.
  ASSERT_TRUE(model->setData(model->index(0, 8), QStringLiteral("1000")));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Plata FROM Radnik")), Money::fromUnits(1000));
  EXPECT_EQ(iznos(QStringLiteral("SELECT NetoPlata FROM Radnik")), Money());
}

// The start base's percentage stands beside the agreed net pay under a
// caption of its own, not as a second, unnamed net box.
TEST_P(RegistarRadnika, TheStartBasePercentageBesideTheNetPayIsNamed) {
  radnik("0001", true, "900");
  // The checks sit in the callback. If the register never opened the card they would be skipped
  // and the test would pass, so the flag records that they ran.
  bool pogledan = false;
  std::unique_ptr<frmRadnici> r = registar([&pogledan](frmRadnik1& e) {
    QLineEdit* procenat = e.polje(QStringLiteral("StartniOsnovProcenat"));
    ASSERT_NE(procenat, nullptr);
    QStringList natpisi;
    // A caption belongs to a box through its buddy, not its position. Comparing the whole list
    // also refuses a second caption for the same box.
    for (QLabel* l : e.findChildren<QLabel*>())
      if (l->buddy() == procenat) natpisi << l->text();
    EXPECT_EQ(natpisi, QStringList{QStringLiteral("Startni osnov %:")});
    pogledan = true;
  });
  r->cmdModifikuj_Click();
  EXPECT_TRUE(pogledan);
}

TEST_P(RegistarRadnika, EndDateIsClearedByAnEmptyBoxAndByXOnTheStoredCode) {
  radnik("0001");
  radnik("0002");
  // There is no condition, so both employees get an end date: 0001 for the empty box, 0002 for the
  // X button.
  izvrsi(QStringLiteral("UPDATE Radnik SET DatumDo = ?"), {QDate(2024, 5, 31)});
  std::unique_ptr<frmRadnici> r = registar([](frmRadnik1& e) {
    upisi(e, "DatumDo", QString());
    e.cmdUpis_Click();
  });
  r->cmdModifikuj_Click();
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT DatumDo FROM Radnik WHERE Radnik = '0001'")).isNull());

  // "X" clears the row's own end date even when the code box was edited to another code.
  r->urediRadnika = [this](Recordset& rs, bool novi) {
    // The card is opened for 0002, its code box is changed to 0001, and the X is pressed. The date
    // must go from the stored row and not from the employee whose code stands in the box.
    frmRadnik1 e(baza());
    e.Pripremi(rs, novi);
    upisi(e, "Radnik", QStringLiteral("0001"));
    e.cmdX_Click();
    e.cmdOdustani_Click();
  };
  r->rs0().moveLast();
  // The recordset stands on 0002 and the grid has no current cell, so no other row is pointed out
  // for editing.
  r->grid()->setCurrentIndex({});
  r->cmdModifikuj_Click();
  // The X writes to the database by itself, without waiting for the save, so cancelling the card
  // does not bring the date back.
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT DatumDo FROM Radnik WHERE Radnik = '0002'")).isNull())
      << "cleared even though the card was cancelled";
}

TEST_P(RegistarRadnika, SearchSwitchesBetweenCodeAndSurnameAndHeaderClicksToggleTheSort) {
  for (const char* s : {"0001", "0002", "0012"}) radnik(s);
  // Only 0002 gets a surname beginning with Pe. The others are Prezime0001 and Prezime0012, so the
  // search for Pe has a single answer.
  izvrsi(QStringLiteral("UPDATE Radnik SET Prezime = 'Petrović', Mesto = 'Bar' WHERE Radnik = '0002'"));
  std::unique_ptr<frmRadnici> r = registar();
  // Digits search the codes and letters the surnames: the typed text picks the column, and the
  // recordset moves to the row found.
  r->Text1()->setText(QStringLiteral("0012"));
  EXPECT_EQ(r->kolonaTrazenja(), QStringLiteral("Radnik"));
  EXPECT_EQ(r->rs0().text(u"Radnik"), QStringLiteral("0012"));
  r->Text1()->setText(QStringLiteral("Pe"));
  EXPECT_EQ(r->kolonaTrazenja(), QStringLiteral("Prezime"));
  EXPECT_EQ(r->Label1()->text(), QStringLiteral("Traži (Prezime)"));
  EXPECT_EQ(r->rs0().text(u"Radnik"), QStringLiteral("0002"));

  const int mesto = 15;
  r->naslovKliknut(mesto);
  EXPECT_EQ(r->Label1()->text(), QStringLiteral("Traži (Mesto)"));
  // After a click on Mesto the digits 12 no longer switch the search to the codes. The automatic
  // choice works only between code and surname.
  r->Text1()->setText(QStringLiteral("12"));
  EXPECT_EQ(r->kolonaTrazenja(), QStringLiteral("Mesto")) << "any other column stays";

  const int sifra = 1;
  // Reads the first code in the register's present order, which tells the direction of the sort.
  const auto prvi = [&r] {
    r->rs0().moveFirst();
    return r->rs0().text(u"Radnik");
  };
  // The rows were last sorted by another column, so the first click sorts the codes upwards, the
  // second downwards and the third upwards again.
  r->naslovKliknut(sifra);
  EXPECT_EQ(prvi(), QStringLiteral("0001"));
  r->naslovKliknut(sifra);
  EXPECT_EQ(prvi(), QStringLiteral("0012"));
  r->naslovKliknut(sifra);
  EXPECT_EQ(prvi(), QStringLiteral("0001"));
}

// The register's columns are as wide as their captions and widest values,
// the codes shown by their captions among them, in the order the rows stand
// and once sorted by a column.
TEST_P(RegistarRadnika, ColumnsAreAsWideAsTheirWidestShownValues) {
  radnik("0001", true, "1234.5", "0");
  radnik("0002", true, "0", "987654.3210", 20);
  radnik("0003", false);
  // Gives one row long values in several columns and a payment method stored as a single digit, so
  // widths measured from the stored value and from the shown caption would differ plainly.
  izvrsi(QStringLiteral("UPDATE Radnik SET Prezime = 'Vučinić-Radulović', Mesto = 'Herceg Novi', NacinIsplate = '5', "
                        "Status = 2, DatumDo = ? WHERE Radnik = '0002'"),
         {QDate(2025, 12, 31)});
  izvrsi(QStringLiteral("UPDATE Radnik SET NacinIsplate = '2', Adresa = NULL WHERE Radnik = '0003'"));
  std::unique_ptr<frmRadnici> r = registar();
  auto* grid = r->findChild<QTableView*>(QStringLiteral("grdRadnici"));
  ASSERT_NE(grid, nullptr);
  const std::vector<int> sirine = ProveriRasirenje(*grid, 1);
  const int nacinIsplate = 24;
  // A column fitted to the stored digit would cut the caption, so the width is compared with a
  // caption's text.
  EXPECT_GT(sirine[nacinIsplate], grid->fontMetrics().horizontalAdvance(QStringLiteral("Banka Spisak")))
      << "the payment method is as wide as the caption it shows";
  // Sorted as the user sorts it, by a click on the column's caption.
  QHeaderView* zaglavlje = grid->horizontalHeader();
  // The spy proves that the click reached a caption. A click that missed would leave the rows
  // unsorted, and the second check would only repeat the first.
  QSignalSpy klik(zaglavlje, &QHeaderView::sectionClicked);
  // The middle of the section is used because a press near its edge would take hold of the column
  // border for resizing.
  const QPoint naslov(zaglavlje->sectionViewportPosition(3) + zaglavlje->sectionSize(3) / 2, zaglavlje->height() / 2);
  QTest::mouseClick(zaglavlje->viewport(), Qt::LeftButton, {}, naslov);
  ASSERT_EQ(klik.count(), 1);
  ProveriRasirenje(*grid, 1);
}

// The line numbers beside the rows work as the view's own: a click on one
// selects its employee's whole row and marks the number, after the register
// has read its rows again too.
TEST_P(RegistarRadnika, AClickOnALineNumberSelectsTheEmployeesRow) {
  for (const char* s : {"0001", "0002", "0003"}) radnik(s);
  std::unique_ptr<frmRadnici> r = registar();
  auto* grid = r->findChild<QTableView*>(QStringLiteral("grdRadnici"));
  ASSERT_NE(grid, nullptr);
  r->show();
  // The first pass clicks on the rows as first read, the second after the box for active employees
  // has been ticked. All three are active, so the rows and their numbers are the same both times.
  for (bool aktivni : {false, true}) {
    SCOPED_TRACE(aktivni);
    if (aktivni) QTest::mouseClick(r->findChild<QCheckBox*>(QStringLiteral("chkAktivni")), Qt::LeftButton);
    QHeaderView* brojevi = grid->verticalHeader();
    ASSERT_TRUE(brojevi->isVisible());
    EXPECT_EQ(brojevi->count(), 3);
    // The middle of the second line number, measured anew in each pass because the rows may have
    // been laid out again.
    const QPoint drugi(brojevi->width() / 2, brojevi->sectionViewportPosition(1) + brojevi->sectionSize(1) / 2);
    QTest::mouseClick(brojevi->viewport(), Qt::LeftButton, {}, drugi);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, {}));
    // The first row must not be selected too: a click chooses one employee and does not extend a
    // selection.
    EXPECT_FALSE(grid->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("0002"));
  }
}

TEST_P(RegistarRadnika, MinimumWageRaisesActiveEmployeesOnlyAfterYes) {
  // The four rows are the cases: an active employee with a gross and the higher minimum, one with
  // a net, an inactive one, and an active one with no pay agreed at all.
  radnik("0001", true, "400", "0", 20, true);
  radnik("0002", true, "0", "250", 20);
  radnik("0003", false, "100");
  radnik("0004", true, "0", "0");
  std::unique_ptr<frmRadnici> r = registar();
  // The fixture answers No to every question, so the first click may change nothing.
  r->cmdMinimalac_Click();
  EXPECT_EQ(iznos(QStringLiteral("SELECT Plata FROM Radnik WHERE Radnik = '0001'")), Money::fromUnits(400));
  m_pitanja.odgovor = vbYes;
  r->cmdMinimalac_Click();
  ASSERT_EQ(m_pitanja.pitanja().size(), 2);
  for (const PitanjeSaStilom& p : m_pitanja.pitanja()) {
    EXPECT_EQ(p.naslov + u':' + p.tekst,
              QStringLiteral("Evropa Sad 2:Promena Minimalne zarade za sve aktivne radnike na 600 ili 800 po "
                             "Evropi sad 2"));
    // The second button is the default one, which in a Yes and No question is No. Pressing Enter
    // by habit therefore leaves everyone's pay alone.
    EXPECT_EQ(p.stil, vbYesNo + vbQuestion + vbDefaultButton2);
  }
  EXPECT_EQ(m_pitanja.tekstovi().size(), 2) << "told nothing more";
  // The gross of 0001 rises from 400 to 457.76. The net of 0002 rises from 250 to 300, which is
  // 600 times 20/40 for its 20 weekly hours. The inactive 0003 keeps 100, and 0004 keeps zero
  // because there is no pay to raise.
  EXPECT_EQ(iznos(QStringLiteral("SELECT Plata FROM Radnik WHERE Radnik = '0001'")), *Money::parse(u"457.76"));
  EXPECT_EQ(iznos(QStringLiteral("SELECT NetoPlata FROM Radnik WHERE Radnik = '0002'")), Money::fromUnits(300));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Plata FROM Radnik WHERE Radnik = '0003'")), Money::fromUnits(100));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Plata FROM Radnik WHERE Radnik = '0004'")), Money());
  EXPECT_EQ(r->rs0().recordCount(), 4);
}

TEST_P(RegistarRadnika, ContractGoesToTheDocumentProgramWithTheEmployeeAndTheDatabase) {
  radnik("0007");
  std::unique_ptr<frmRadnici> r = registar();
  QStringList poslato;
  // Catches the arguments in place of sending them, so no other program is needed for the test.
  r->posaljiJPR = [&poslato](const QStringList& p) { poslato = p; };
  r->cmdUgovor_Click();
  ASSERT_EQ(poslato.size(), 3);
  EXPECT_EQ(poslato[0], QStringLiteral("/RADNIK"));
  EXPECT_EQ(poslato[1], QStringLiteral("0007"));
  // The connection string goes along so that the receiver can open the same company's database.
  EXPECT_EQ(poslato[2], baza().connectionString());
}

TEST_P(RegistarRadnika, CodeBoxesSelectTheirListItemAndHoursFollowTheOptions) {
  radnik("0001");
  std::unique_ptr<frmRadnici> r = registar([](frmRadnik1& e) {
    QLineEdit* mesto = e.polje(QStringLiteral("RadnoMesto"));
    QComboBox* lista = e.lista(QStringLiteral("RadnoMesto"));
    struct Slucaj {
      const char* kod;
      const char* stavka;  // the item's start, nullptr: none
    };
    // The order matters: the empty code comes after a matching one, so it shows that the earlier
    // choice is cleared. The beginning of a code, 00, selects nothing, while a space after 001
    // does no harm.
    for (const Slucaj& s :
         {Slucaj{"00", nullptr}, Slucaj{"002", "002 "}, Slucaj{"", nullptr}, Slucaj{"001 ", "001 "}}) {
      // Only the text is set, without the end of editing, so the list has to follow the box as it
      // changes.
      mesto->setText(QString::fromLatin1(s.kod));
      if (s.stavka == nullptr)
        EXPECT_EQ(lista->currentIndex(), -1) << s.kod;
      else
        EXPECT_TRUE(lista->currentText().startsWith(QString::fromLatin1(s.stavka))) << s.kod;
    }
    upisi(e, "NedeljnoRadnoVreme", QStringLiteral("30"));
    EXPECT_EQ(e.izabraniSati(), 30);
    // There is an option for 30 hours and none for 25, so izabraniSati gives 0. The typed 25 must
    // still be what is stored, as the query after the save checks.
    upisi(e, "NedeljnoRadnoVreme", QStringLiteral("25"));
    EXPECT_EQ(e.izabraniSati(), 0) << "any other number is \"broj sati\"";
    e.cmdUpis_Click();
  });
  r->cmdModifikuj_Click();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT NedeljnoRadnoVreme FROM Radnik")).toInt(), 25);
}

TEST_P(RegistarRadnika, PrintingPrintsTheRowsTheRegisterShows) {
  radnik("0001");
  radnik("0002", false);
  QTemporaryDir folder;
  // The path is a global shared by the tests of the program, so it is kept here and put back after
  // printing.
  const QString stari = gPutBaze;
  gPutBaze = folder.path();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  std::unique_ptr<frmRadnici> r = registar();
  r->chkAktivni()->setChecked(true);
  r->UcitajRadnike();
  const QString pdf = folder.filePath(QStringLiteral("radnici.PDF"));
  // The report made for printing is one that writes to a PDF file, whose text can then be
  // searched.
  r->noviIzvestaj = [&pdf] { return izvestajUPdf(pdf); };
  odgovoriPdfom();
  r->cmdStampa_Click();
  ZatvoriProzoreIzvestaja();
  gPutBaze = stari;
  const QString tekst = tekstPdfa(pdf);
  // The surnames made by radnik end in the code, so finding one in the text tells which employee
  // was printed.
  EXPECT_TRUE(tekst.contains(QStringLiteral("Prezime0001"))) << tekst.toStdString();
  EXPECT_FALSE(tekst.contains(QStringLiteral("Prezime0002"))) << "an inactive employee is not shown";
}

// A newcomer's employee: typed into the card and saved with the keys, then
// marked in the grid for the higher minimum and the length of service. The
// register keeps its columns as they stood, and shows what the database holds
// at once and when opened again.
TEST_P(RegistarRadnika, ANewEmployeeKeepsTheColumnsAndShowsWhatIsStored) {
  radnik("0001");
  // The first employee already has a number of 13 digits, so the column for it is wide before the
  // new row comes.
  izvrsi(QStringLiteral("UPDATE Radnik SET JMBG = '1403978210045', Status = 2"));
  // Built without registar(), so the register opens its real card as a modal window.
  auto r = std::make_unique<frmRadnici>(baza(), m_podesavanja);
  r->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.get()));
  QTableView* grid = r->grid();
  // Takes the layout as a list of widths, with -1 for a hidden column so that hiding one is not
  // mistaken for a narrow width.
  const auto raspored = [grid] {
    std::vector<int> k;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      k.push_back(grid->isColumnHidden(c) ? -1 : grid->columnWidth(c));
    return k;
  };
  const std::vector<int> pre = raspored();
  const int jmbg = 6;
  // Makes sure the column starts wide enough for 13 digits, or keeping its width later would say
  // little.
  ASSERT_GE(pre[jmbg], grid->fontMetrics().horizontalAdvance(QStringLiteral("1403978210045")));

  // Has to be set up before the click on cmdNovi, which does not return until the modal card has
  // closed.
  whenModalShown<frmRadnik1>([](frmRadnik1& e) {
    for (const auto& [kolona, tekst] : std::vector<std::pair<const char*, const char*>>{
             {"Prezime", "Zec"}, {"Ime", "Ana"}, {"JMBG", "0101990215007"}, {"StartniOsnovProcenat", "90"}}) {
      QLineEdit* box = e.polje(QString::fromLatin1(kolona));
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, QString::fromLatin1(tekst));
      QTest::keyClick(box, Qt::Key_Return);
    }
    QTest::keyClick(&e, Qt::Key_PageDown);
    QTest::keyClick(e.findChild<QPushButton*>(QStringLiteral("cmdUpis")), Qt::Key_Space);
  });
  QTest::mouseClick(r->findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton);
  // The columns stand as hidden and at least as wide as before: one only
  // widens for what the new row shows.
  const auto jednakoIliSire = [](const std::vector<int>& posle, const std::vector<int>& ranije) {
    if (posle.size() != ranije.size()) return false;
    for (size_t c = 0; c < posle.size(); ++c)
      if ((posle[c] < 0) != (ranije[c] < 0) || posle[c] < ranije[c]) return false;
    return true;
  };
  EXPECT_TRUE(jednakoIliSire(raspored(), pre)) << "the columns stand as wide and as hidden as before";
  // The widening allowed for the new row ends here. Editing its cells later must leave this layout
  // exactly as it is.
  const std::vector<int> posleUpisa = raspored();

  QAbstractItemModel* m = grid->model();
  const int red = 1, minimalna = 11, staz = 12, startni = 13;
  // The model is captured by reference because m is pointed to another register's model at the
  // end, and the same function then reads from there.
  const auto prikazano = [&m, red] {
    return QStringList{m->index(red, minimalna).data().toString(), m->index(red, staz).data().toString(),
                       m->index(red, startni).data().toString()};
  };
  ASSERT_EQ(m->index(red, 3).data().toString(), QStringLiteral("Zec"));
  EXPECT_EQ(prikazano(), (QStringList{QStringLiteral("Ne"), QStringLiteral("Ne"), QStringLiteral("90,00")}))
      << "the stored defaults and the typed percentage";

  for (const int kolona : {minimalna, staz}) {
    // Only the active window has a focus widget, and the cell's editor is found through the focus
    // below.
    r->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r.get()));
    grid->setFocus();
    grid->setCurrentIndex(m->index(red, kolona));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* celija = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(celija, nullptr) << "the cell opens for typing";
    // Selects the old text first so that Da replaces Ne and is not added to it.
    QTest::keyClick(celija, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(celija, QStringLiteral("Da"));
    QTest::keyClick(celija, Qt::Key_Return);
    // The cell hands its text over once the key has been handled.
    QCoreApplication::processEvents();
  }
  Recordset rs;
  ASSERT_TRUE(rs.open(baza(), QStringLiteral("SELECT * FROM Radnik WHERE Radnik = '0002'")));
  ASSERT_EQ(rs.recordCount(), 1);
  // The word Da typed into the cell has to arrive in the table as a true value.
  EXPECT_TRUE(rs.value(u"Minimalna800").toBool());
  EXPECT_TRUE(rs.value(u"StazObracunaj").toBool());
  EXPECT_EQ(rs.money(u"StartniOsnovProcenat"), Money::fromUnits(90));
  const QStringList ocekivano{QStringLiteral("Da"), QStringLiteral("Da"), QStringLiteral("90,00")};
  EXPECT_EQ(prikazano(), ocekivano);
  EXPECT_EQ(raspored(), posleUpisa);

  // The old register is destroyed by this assignment, together with its grid and model, so both
  // pointers are fetched again before they are used.
  r = std::make_unique<frmRadnici>(baza(), m_podesavanja);
  grid = r->grid();
  m = grid->model();
  EXPECT_EQ(prikazano(), ocekivano) << "as shown when the register opens again";
}

// A new company's register opens empty, at its captions' widths: the first
// employee typed in widens every column that would cut what he shows.
TEST_P(RegistarRadnika, TheFirstEmployeeOfAnEmptyRegisterWidensTheColumnsHeFills) {
  auto r = std::make_unique<frmRadnici>(baza(), m_podesavanja);
  r->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.get()));
  // With no rows the widths come from the captions alone, which is the state this test needs to
  // start from.
  ASSERT_EQ(r->grid()->model()->rowCount(), 0);
  whenModalShown<frmRadnik1>([](frmRadnik1& e) {
    for (const auto& [kolona, tekst] :
         std::vector<std::pair<const char*, const char*>>{{"Prezime", "Vučinić-Radulović"},
                                                          {"Ime", "Aleksandra"},
                                                          {"JMBG", "1203985215007"},
                                                          {"Mesto", "Herceg Novi"}}) {
      QLineEdit* box = e.polje(QString::fromLatin1(kolona));
      box->setFocus();
      box->selectAll();
      // The surname holds letters outside Latin-1, so the text is read as UTF-8, unlike in the
      // test before.
      Kucaj(box, QString::fromUtf8(tekst));
      QTest::keyClick(box, Qt::Key_Return);
    }
    QTest::mouseClick(e.findChild<QPushButton*>(QStringLiteral("cmdUpis")), Qt::LeftButton);
  });
  QTest::mouseClick(r->findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton);
  ASSERT_EQ(r->grid()->model()->rowCount(), 1);
  QTableView& grid = *r->grid();
  // Measures every cell separately, independently of how the register works out its widths. The
  // comparison asks for at least that much, so a wider column is in order.
  const std::vector<int> potrebno = SirineMerenjemSvakeCelije(grid);
  for (int c = 0; c < grid.model()->columnCount(); ++c) {
    // A hidden column has a width of zero and would fail without cutting anything.
    if (!grid.isColumnHidden(c)) {
      EXPECT_GE(grid.columnWidth(c), potrebno[static_cast<size_t>(c)])
          << grid.model()->headerData(c, Qt::Horizontal).toString().toStdString();
    }
  }
}

// A user who types the card from the top and presses Tab after each box
// goes down the card as it stands, through every box, list and button, and
// comes back to the code.
TEST_P(RegistarRadnika, TabGoesThroughTheCardAsItStands) {
  std::unique_ptr<frmRadnici> r = registar([](frmRadnik1& e) {
    e.show();
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    // Of a group of options Tab stops at the chosen one; the arrows go among them.
    std::set<QWidget*> stanista;
    for (QWidget* w : e.findChildren<QWidget*>()) {
      const auto* opcija = qobject_cast<QRadioButton*>(w);
      // In a group of options only the chosen button counts as a stop, or the number of Tab
      // presses below would be too high.
      if (redosled_taba::staniste(*w, e) && (opcija == nullptr || opcija->isChecked())) stanista.insert(w);
    }
    QWidget* prvi = e.polje(QStringLiteral("Radnik"));
    prvi->setFocus();
    std::vector<QWidget*> put{prvi};
    // As many presses as there are stops make one full round. With three stops the path is the
    // code, two others and the code again, so it holds one entry more than the stops.
    for (std::size_t i = 0; i < stanista.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      put.push_back(QApplication::focusWidget());
    }
    QStringList imena;
    for (QWidget* w : put) imena << redosled_taba::ime(*w);
    EXPECT_EQ(put.back(), prvi) << "Tab comes back to the code after every stop: " << imena.join(u' ').toStdString();
    QStringList protiv;
    // The last step is left out: it leads from the end of the card back up to the code, and so has
    // to go against the screen.
    for (std::size_t i = 1; i + 1 < put.size(); ++i)
      if (redosled_taba::KorakProtivEkrana(*put[i - 1], *put[i]))
        protiv << redosled_taba::ime(*put[i - 1]) + QStringLiteral(" -> ") + redosled_taba::ime(*put[i]);
    EXPECT_EQ(protiv, QStringList());
    // Together with the number of presses this shows that no stop was passed over while another
    // was visited twice.
    for (QWidget* w : stanista)
      EXPECT_NE(std::find(put.begin(), put.end(), w), put.end()) << redosled_taba::ime(*w).toStdString();
    e.hide();
  });
  r->cmdNovi_Click();
}

// Surnames in the Montenegrin alphabet, lower case before upper where they
// are otherwise the same: so the database orders them, the register after a
// click on the column, a grid sorting its rows and a grid reading its rows
// page by page, and a report's groups.
TEST_P(RegistarRadnika, NamesSortInTheMontenegrinAlphabetInQueriesGridsAndReports) {
  // The expected order, which each check below compares with. Lukić stands before Ljubić because
  // lj is a letter of its own after l, although j comes before u. The pair čađa and Čađa shows
  // lower case first.
  const QStringList abecedom{QStringLiteral("Cvijić"),    QStringLiteral("čađa"),     QStringLiteral("Čađa"),
                             QStringLiteral("Ćosić"),     QStringLiteral("Dragović"), QStringLiteral("Džaković"),
                             QStringLiteral("Đukanović"), QStringLiteral("Lukić"),    QStringLiteral("Ljubić"),
                             QStringLiteral("Nikolić"),   QStringLiteral("Njegoš"),   QStringLiteral("Sekulić"),
                             QStringLiteral("šćekić"),    QStringLiteral("Šćekić"),   QStringLiteral("zec"),
                             QStringLiteral("Zec"),       QStringLiteral("Žarić")};
  const int n = static_cast<int>(abecedom.size());
  // Codes in another order than the names.
  for (int i = 0; i < n; ++i) {
    // Multiplying by 7 and taking the remainder by the 17 names scatters the codes without
    // repeating one: the first names get 1000, 1007, 1014 and 1004. A list whose length is a
    // multiple of 7 would give the same code twice.
    const QByteArray sifra = QByteArray::number(1000 + (i * 7) % n);
    radnik(sifra.constData());
    izvrsi(QStringLiteral("UPDATE Radnik SET Prezime = ? WHERE Radnik = ?"), {abecedom[i], QString::fromLatin1(sifra)});
  }

  Recordset upit;
  // The database's own sorting is checked first, through the expression PoAbecedi puts into the
  // query.
  ASSERT_TRUE(
      upit.open(baza(), QStringLiteral("SELECT Prezime FROM Radnik ORDER BY ") + PoAbecedi(QStringLiteral("Prezime"))))
      << baza().lastErrorText().toStdString();
  QStringList redom;
  for (upit.moveFirst(); !upit.eof(); upit.moveNext()) redom << upit.text(u"Prezime");
  EXPECT_EQ(redom, abecedom) << "ORDER BY";

  const auto kolona = [](const QAbstractItemModel& m, int k) {
    QStringList tekst;
    for (int r = 0; r < m.rowCount(); ++r) tekst << m.index(r, k).data().toString();
    return tekst;
  };
  std::unique_ptr<frmRadnici> r = registar();
  QHeaderView* zaglavlje = r->grid()->horizontalHeader();
  const int prezime = 3;
  // A real click on the caption, so the whole way from the header to the sorted rows is tested.
  QTest::mouseClick(zaglavlje->viewport(), Qt::LeftButton, {},
                    QPoint(zaglavlje->sectionViewportPosition(prezime) + zaglavlje->sectionSize(prezime) / 2,
                           zaglavlje->height() / 2));
  // The click that sorts also makes the surname the column to search, which the typed letter below
  // relies on.
  EXPECT_EQ(r->kolonaTrazenja(), QStringLiteral("Prezime"));
  EXPECT_EQ(kolona(*r->grid()->model(), prezime), abecedom) << "the register sorted by a click";
  // The letter is passed as the event's text with an unknown key, because there is no key code to
  // name for it here.
  QTest::sendKeyEvent(QTest::Click, r->Text1(), Qt::Key_unknown, QStringLiteral("Š"), Qt::NoModifier);
  // A typed capital finds the lower-case šćekić, the first of the two names that differ only in
  // case, and does not stop at Sekulić.
  EXPECT_EQ(r->rs0().text(u"Prezime"), QStringLiteral("šćekić")) << "the first Š comes after the S";

  Recordset redovi;
  // The rows are read in the order of their codes, so the alphabetical order can only come from
  // the proxy.
  ASSERT_TRUE(redovi.open(baza(), QStringLiteral("SELECT Radnik, Prezime FROM Radnik ORDER BY Radnik")));
  TabelaModel uMemoriji;
  uMemoriji.postaviRecordset(&redovi);
  TabelaProxy sortiran;
  sortiran.setSourceModel(&uMemoriji);
  // Column 1 of this query is the surname.
  sortiran.sort(1);
  EXPECT_EQ(kolona(sortiran, 1), abecedom) << "a grid's rows sorted in memory";

  TabelaModel poStranama;
  ASSERT_TRUE(poStranama.otvoriUpit(baza(), QStringLiteral("SELECT Radnik, Prezime FROM Radnik"), {}, 5));
  TabelaProxy upitom;
  upitom.setSourceModel(&poStranama);
  // The sort is asked for before the remaining rows are fetched. Sorting only the rows already
  // read would put later pages out of place, so the order has to hold across all of them.
  upitom.sort(1);
  while (upitom.canFetchMore({})) upitom.fetchMore({});
  EXPECT_EQ(kolona(upitom, 1), abecedom) << "a grid whose query sorts its pages";
  uMemoriji.postaviRecordset(nullptr);

  // The list is already in the expected order, so nothing is sorted: the check fails as soon as
  // the comparison places a name before the one preceding it.
  EXPECT_TRUE(std::is_sorted(abecedom.begin(), abecedom.end(), [](const QString& a, const QString& b) {
    return uporediVrednosti(a, b) < 0;
  })) << "a report's groups";
}

ORSEK_ON_EVERY_DATABASE(RegistarRadnika);

}  // namespace
}  // namespace orsek::test
