#include "loans/PlanRata.h"
#include "loans/prozori/frmKrediti.h"

#include "KreditiTestPomoc.h"
#include "foundation/Connection.h"
#include "presentation/grid/TabelaModel.h"
#include "support/Kucanje.h"
#include "support/ModalWindow.h"
#include "support/StrogaSkripta.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <memory>

namespace orsek {
namespace {

class frmKreditiTest : public test::PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::dodajRadnike(db()));
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Kreditor (Kreditor, Naziv) VALUES ('002', 'Banka')")));
  }
  int broj(const QString& sql) { return test::broj(db(), sql); }

  /// Types a value into a cell of the loan grid as the grid's editor would.
  static void upisi(frmKrediti& w, int red, int kolona, const QVariant& v) {
    ASSERT_TRUE(w.modelKrediti()->setData(w.modelKrediti()->index(red, kolona), v));
    w.posleIzmeneKredita(red, kolona);
  }
  QStringList plan() {
    QStringList redovi;
    Recordset r;
    EXPECT_TRUE(r.open(db(), QStringLiteral("SELECT Mesec, Iznos FROM Rate ORDER BY Kredit, Rata")));
    for (; !r.eof(); r.moveNext()) redovi << r.text(u"Mesec") + u' ' + r.money(u"Iznos").toPlainText();
    return redovi;
  }
};

// A loan typed into the grid gets its instalment from the amount and the
// number of instalments, and its plan once it is written.
TEST_P(frmKreditiTest, ANewLoanGetsItsInstalmentAndItsPlan) {
  frmKrediti w(db());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Evidencija Kredita po radnicima"));
  EXPECT_FALSE(w.cmDKred(1)->isEnabled()) << "no employee register to open";
  TabelaModel& m = *w.modelKrediti();
  EXPECT_EQ(m.headerData(frmKrediti::Ostatak, Qt::Horizontal).toString(), QStringLiteral("Ostatak duga"));
  const int novi = m.redNovog();
  ASSERT_EQ(novi, 0);

  EXPECT_FALSE(w.ProveriSifruRadnikaKredita(QStringLiteral("9999"), novi));
  EXPECT_EQ(w.txtRadnik()->text(), QStringLiteral("Neispravna sifra radnika"));
  ASSERT_TRUE(w.ProveriSifruRadnikaKredita(QStringLiteral("0001"), novi));
  EXPECT_EQ(w.txtRadnik()->text(), QStringLiteral("Petrovic Ana"));
  upisi(w, novi, frmKrediti::Radnik, QStringLiteral("0001"));
  EXPECT_EQ(DatumIzVrednosti(m.vrednost(novi, frmKrediti::Datum)), QDate::currentDate()) << "today by default";
  upisi(w, novi, frmKrediti::Datum, QDate(2024, 11, 15));
  upisi(w, novi, frmKrediti::Kreditor, QStringLiteral("001"));
  upisi(w, novi, frmKrediti::Iznos, QStringLiteral("1000"));
  upisi(w, novi, frmKrediti::BrojRata, 0);
  EXPECT_TRUE(m.vrednost(novi, frmKrediti::Rata).isNull()) << "no instalments leave the instalment alone";
  upisi(w, novi, frmKrediti::BrojRata, 4);
  EXPECT_EQ(Money::fromVariant(m.vrednost(novi, frmKrediti::Rata)), Money::fromUnits(250));

  ASSERT_TRUE(m.upisiNoviRed());
  QTest::qWait(20);
  EXPECT_EQ(plan(), (QStringList{"11 250.00", "12 250.00", "01 250.00", "02 250.00"}));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit WHERE Ostatak = 1000")), 1);

  // Ticking an instalment paid pays it in full, and the debt follows once
  // the instalments are left.
  w.grdKrediti()->setCurrentIndex(w.grdKrediti()->model()->index(0, 0));
  ASSERT_EQ(w.modelRate()->rowCount() - 1, 4);
  ASSERT_TRUE(w.modelRate()->setData(w.modelRate()->index(0, frmKrediti::RPlaceno), true));
  w.posleIzmeneRate(0, frmKrediti::RPlaceno);
  w.rateNapustene();
  EXPECT_EQ(
      broj(QStringLiteral("SELECT COUNT(*) FROM Rate WHERE Rata = 1 AND Uplata = 250 AND DatumUplate IS NOT NULL")), 1);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit WHERE Ostatak = 750")), 1);
}

// The number of instalments is a SMALLINT column of at least one: on both
// engines its cell refuses 40,000 in the program's words and keeps its
// value, and takes the largest number the column holds.
TEST_P(frmKreditiTest, TheNumberOfInstalmentsTakesOnlyWhatItsColumnHolds) {
  ASSERT_TRUE(db().execute(
      QStringLiteral("INSERT INTO Kredit (Radnik, Kreditor, Iznos, BrojRata, Datum) VALUES ('0001', '001', 100, 3, ?)"),
      {QDate(2024, 1, 1)}));
  test::StrogaSkripta pitanja;
  frmKrediti w(db(), {}, nullptr, pitanja);
  TabelaModel& m = *w.modelKrediti();
  const QModelIndex brojRata = m.index(0, frmKrediti::BrojRata);
  EXPECT_FALSE(m.setData(brojRata, QStringLiteral("40000")));
  ASSERT_EQ(pitanja.pitanja().size(), 1u);
  EXPECT_TRUE(pitanja.pitanja()[0].tekst.contains(QStringLiteral("\"Broj Rata\" prima ceo broj od 1 do 32.767")))
      << pitanja.pitanja()[0].tekst.toStdString();
  EXPECT_EQ(brojRata.data().toString(), QStringLiteral("3"));
  EXPECT_EQ(broj(QStringLiteral("SELECT BrojRata FROM Kredit")), 3);
  EXPECT_TRUE(m.setData(brojRata, QStringLiteral("32767")));
  EXPECT_EQ(broj(QStringLiteral("SELECT BrojRata FROM Kredit")), 32767);
}

TEST_P(frmKreditiTest, FiltersShowOneCreditorOrOneEmployee) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Kredit (Radnik, Kreditor, Iznos, Datum) VALUES "
                                          "('0001', '001', 100, ?), ('0002', '002', 200, ?), ('0002', '001', 300, ?)"),
                           {QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 1)}));
  frmKrediti w(db());
  EXPECT_EQ(w.rsKredit().recordCount(), 3);
  EXPECT_EQ(w.rsKredit().text(u"Ime"), QStringLiteral("Petrovic Ana"));
  const struct {
    QLineEdit* polje;
    const char* tekst;
    int kredita;
  } koraci[] = {
      {w.txtRadnik0(), "0002", 2},
      {w.txtKreditor(), "001", 2},
      {w.txtKreditor(), "x' OR '1'='1", 0},
      {w.txtKreditor(), "", 3},
  };
  for (const auto& k : koraci) {
    SCOPED_TRACE(k.tekst);
    k.polje->setText(QString::fromUtf8(k.tekst));
    emit k.polje->editingFinished();
    EXPECT_EQ(w.rsKredit().recordCount(), k.kredita);
  }
  EXPECT_TRUE(w.txtRadnik0()->text().isEmpty()) << "a creditor filter empties the employee box";
}

// Closing with a loan typed but not saved asks first.
TEST_P(frmKreditiTest, ClosingAsksAboutAnUnsavedLoan) {
  for (const int odgovor : {vbNo, vbYes}) {
    SCOPED_TRACE(odgovor);
    test::StrogaSkripta pitanja{odgovor};
    frmKrediti w(db(), {}, nullptr, pitanja);
    const int novi = w.modelKrediti()->redNovog();
    upisi(w, novi, frmKrediti::Radnik, QStringLiteral("0002"));
    upisi(w, novi, frmKrediti::Kreditor, QStringLiteral("001"));
    w.reject();
    EXPECT_EQ(pitanja.tekstovi(), QStringList{QStringLiteral("Da li želite upis promena koje ste uneli u tabelu")});
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit")), odgovor == vbYes ? 1 : 0);
  }
}

// The window may go while an instalment edit waits for the focus to leave the
// instalments: the focus then leaves as the window's widgets are taken down,
// when there is no window left to refresh.
TEST_P(frmKreditiTest, GoesWhileTheFocusIsInChangedInstalments) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Kredit (Kredit, Radnik, Kreditor, Iznos, BrojRata, Rata, "
                                          "Ostatak, Datum) VALUES (1, '0001', '001', 200, 2, 100, 200, ?)"),
                           {QDate(2024, 1, 1)}));
  ASSERT_TRUE(db().execute(
      QStringLiteral("INSERT INTO Rate (Kredit, Rata, Mesec, Iznos) VALUES (1, 1, '01', 100), (1, 2, '02', 100)")));
  auto w = std::make_unique<frmKrediti>(db());
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  w->grdKrediti()->setCurrentIndex(w->grdKrediti()->model()->index(0, 0));
  ASSERT_EQ(w->modelRate()->rowCount() - 1, 2);
  w->grdRate()->setFocus();
  ASSERT_TRUE(w->grdRate()->hasFocus());
  ASSERT_TRUE(w->modelRate()->setData(w->modelRate()->index(0, frmKrediti::RPlaceno), true));
  w->posleIzmeneRate(0, frmKrediti::RPlaceno);

  w.reset();
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

/// What the loan grid paints in every cell of a row.
QStringList naslikanRed(const QTableView& grid, int red) {
  QStringList celije;
  for (int c = 0; c < grid.model()->columnCount(); ++c) {
    const QModelIndex i = grid.model()->index(red, c);
    const auto* d = qobject_cast<const QStyledItemDelegate*>(grid.itemDelegateForIndex(i));
    celije << (d != nullptr ? d->displayText(i.data(), grid.locale()) : i.data().toString());
  }
  return celije;
}

// A loan typed into the grid's new row shows, once written, the cells it
// will show when the register is opened again: what the user left out is
// what the database made of it (the loan not closed yet), not an empty cell.
TEST_P(frmKreditiTest, ALoanJustTypedShowsItsCellsAsWhenReadAgain) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Kredit (Radnik, Kreditor, Iznos, Datum) VALUES "
                                          "('0002', '001', 100, ?)"),
                           {QDate(2024, 1, 1)}));
  auto w = std::make_unique<frmKrediti>(db());
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTableView& grid = *w->grdKrediti();
  const int novi = grid.model()->rowCount() - 1;
  ASSERT_EQ(novi, 1);
  const auto kucaj = [&](int red, int kolona, const QString& tekst) {
    const QRect mesto = grid.visualRect(grid.model()->index(red, kolona));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, mesto.center());
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid) << "an editor opened";
    QTest::keyClicks(editor, tekst);
    QTest::keyClick(editor, Qt::Key_Return);
  };
  kucaj(novi, frmKrediti::Radnik, QStringLiteral("0001"));
  kucaj(novi, frmKrediti::Iznos, QStringLiteral("1000"));
  kucaj(novi, frmKrediti::BrojRata, QStringLiteral("4"));
  // Leaving the row writes it.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
  QTest::qWait(20);
  ASSERT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit")), 2);
  const QString kredit = grid.model()->index(novi, frmKrediti::Kredit).data().toString();
  ASSERT_FALSE(kredit.isEmpty());
  const QStringList upravoUpisan = naslikanRed(grid, novi);
  w.reset();

  frmKrediti ponovo(db());
  QTableView& procitan = *ponovo.grdKrediti();
  int red = -1;
  for (int r = 0; r < procitan.model()->rowCount(); ++r)
    if (procitan.model()->index(r, frmKrediti::Kredit).data().toString() == kredit) red = r;
  ASSERT_GE(red, 0);
  EXPECT_EQ(upravoUpisan, naslikanRed(procitan, red));
  EXPECT_EQ(upravoUpisan.value(frmKrediti::Iznos), QStringLiteral("1.000,00"));
  EXPECT_EQ(upravoUpisan.value(frmKrediti::Rata), QStringLiteral("250,00"));
  EXPECT_FALSE(upravoUpisan.value(frmKrediti::Zatvoren).isEmpty()) << "the database's default, not an empty cell";
}

// F2 on an unpaid instalment's payment starts it from the instalment's
// amount and today; an instalment of no amount has nothing to start from and
// its editor simply opens (it once wrote its zero again and again until the
// program fell).
TEST_P(frmKreditiTest, APaymentStartsFromItsInstalmentAndAnInstalmentOfNoAmountJustOpens) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Kredit (Radnik, Kreditor, Iznos, Datum, BrojRata) VALUES "
                                          "('0002', '001', 100, ?, 2)"),
                           {QDate(2024, 1, 1)}));
  const QVariant kredit = db().scalar(QStringLiteral("SELECT MAX(Kredit) FROM Kredit")).value_or(QVariant());
  for (const auto& [rata, iznos] : {std::pair{1, 0}, std::pair{2, 100}})
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Rate (Kredit, Rata, Mesec, Iznos) VALUES (?, ?, '01', ?)"),
                             {kredit, rata, iznos}));
  frmKrediti w(db());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.grdKrediti()->setCurrentIndex(w.grdKrediti()->model()->index(0, 0));
  QTableView& rate = *w.grdRate();
  ASSERT_EQ(rate.model()->rowCount() - 1, 2);
  const auto uplata = [&](int red) {
    rate.setFocus();
    rate.setCurrentIndex(rate.model()->index(red, frmKrediti::RUplata));
    QTest::keyClick(&rate, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    EXPECT_TRUE(editor != nullptr && editor != &rate && rate.isAncestorOf(editor)) << "an editor opened";
    if (editor != nullptr && editor != &rate) QTest::keyClick(editor, Qt::Key_Escape);
    return std::pair{Money::fromVariant(w.modelRate()->vrednost(red, frmKrediti::RUplata)).value_or(Money()),
                     DatumIzVrednosti(w.modelRate()->vrednost(red, frmKrediti::RDatumUplate))};
  };
  EXPECT_EQ(uplata(0), std::pair(Money(), QDate()));
  EXPECT_EQ(uplata(1), std::pair(Money::fromUnits(100), QDate::currentDate()));
}

// A value the loans' grid refuses in the new-row line begins no loan: the
// line takes no date or creditor after it, and nothing is written when the
// row is left.
TEST_P(frmKreditiTest, ARefusedValueBeginsNoLoan) {
  test::StrogaSkripta pitanja;
  frmKrediti w(db(), {}, nullptr, pitanja);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTableView& grid = *w.grdKrediti();
  TabelaModel& m = *w.modelKrediti();
  for (const char* tekst : {"-5", "0", "abc"}) {
    SCOPED_TRACE(tekst);
    test::UkucajUCeliju(grid, grid.model()->index(m.redNovog(), frmKrediti::Iznos), QString::fromLatin1(tekst));
    QTest::qWait(10);
  }
  ASSERT_EQ(pitanja.pitanja().size(), 3u);
  EXPECT_TRUE(pitanja.pitanja()[1].tekst.startsWith(QStringLiteral("Polje \"Iznos\" prima iznos veći od 0")))
      << pitanja.pitanja()[1].tekst.toStdString();
  EXPECT_FALSE(m.imaNezavrsenRed());
  EXPECT_TRUE(m.vrednost(m.redNovog(), frmKrediti::Datum).isNull());
  w.reject();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Kredit")), 0);
}

// An instalment's loan number must name a loan: another loan's number is
// taken, one that names none is refused in words naming the number, and an
// instalment begun in the new-row line belongs to the loan shown. With no
// loan shown the instalments have no new-row line.
TEST_P(frmKreditiTest, AnInstalmentBelongsToALoanThatExists) {
  test::StrogaSkripta pitanja;
  {
    frmKrediti prazan(db(), {}, nullptr, pitanja);
    EXPECT_EQ(prazan.modelRate()->redNovog(), -1) << "no loan, no instalment to add";
  }
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Kredit (Kredit, Radnik, Kreditor, Iznos, BrojRata, Rata, "
                                          "Ostatak, Datum) VALUES (1, '0001', '001', 200, 2, 100, 200, ?), "
                                          "(2, '0002', '001', 300, 1, 300, 300, ?)"),
                           {QDate(2024, 1, 1), QDate(2024, 1, 1)}));
  frmKrediti w(db(), {}, nullptr, pitanja);
  TabelaModel& rate = *w.modelRate();
  ASSERT_EQ(rate.rowCount(), 3) << "the first loan's two instalments and the new-row line";
  for (const char* kredit : {"9", "-5", "0"})
    EXPECT_FALSE(rate.setData(rate.index(1, frmKrediti::RKredit), QString::fromLatin1(kredit))) << kredit;
  ASSERT_EQ(pitanja.tekstovi().size(), 3);
  EXPECT_EQ(pitanja.tekstovi()[0], QStringLiteral("Polje \"Kredit\" prima broj postojećeg kredita; kredit broj 9 ne "
                                                  "postoji. Polje je ostalo kakvo je bilo."));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Rate WHERE Kredit = 1")), 2);
  EXPECT_FALSE(rate.setData(rate.index(rate.redNovog(), frmKrediti::RKredit), QStringLiteral("9")));
  EXPECT_FALSE(rate.imaNezavrsenRed());

  const int novi = rate.redNovog();
  ASSERT_TRUE(rate.setData(rate.index(novi, frmKrediti::RRata), QStringLiteral("3")));
  w.posleIzmeneRate(novi, frmKrediti::RRata);
  ASSERT_TRUE(rate.setData(rate.index(novi, frmKrediti::RIznos), QStringLiteral("50")));
  ASSERT_TRUE(rate.upisiNoviRed());
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Rate WHERE Kredit = 1 AND Rata = 3 AND Iznos = 50")), 1);
  // Moved to the other loan by its number.
  EXPECT_TRUE(rate.setData(rate.index(0, frmKrediti::RKredit), QStringLiteral("2")));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Rate WHERE Kredit = 2 AND Rata = 1")), 1);
}

ORSEK_ON_EVERY_DATABASE(frmKreditiTest);

}  // namespace
}  // namespace orsek
