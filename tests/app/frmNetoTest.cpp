// The per-employee entry over a generated run: moving among the lines with
// wrap-around, net amounts turned into gross ones by the run's scale, changes
// saved only through the line calculation, leaving without saving, and a
// closed run that is only shown.
#include "GlavniProzorTestPomoc.h"
#include "app/LinijeObracunaModel.h"
#include "app/UnosPoRadniku.h"
#include "app/frmNeto.h"
#include "calculation/NetoBruto.h"
#include "calculation/ObracunajRadnika.h"
#include "support/ModalWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

// Runs the per-employee entry, directly and through its window, against a three-line run in a real
// database. One model owns the lines; UnosPoRadniku and frmNeto get the lines or the model by
// reference, so a test can compare three things: the editor's working copy (klon), the caller's
// recordset (rs) and the stored row (sacuvano). Edits change the working copy first. Moving on
// with Dalje saves a changed amount, zavrsi alone drops it, and accepted hours are saved at once.
class UnosPoRadnikuTest : public BazaGlavnogProzora {
 protected:
  // The base fixture comes first because the run is built in its database. The row count is
  // asserted because the wrap-around tests rely on exactly the positions 0, 1 and 2.
  void SetUp() override {
    BazaGlavnogProzora::SetUp();
    tekuciObracunMaja(3);
    m_linije = std::make_unique<LinijeObracunaModel>(okruzenje());
    ASSERT_TRUE(m_linije->otvori(db(), 1, 1)) << db().lastErrorText().toStdString();
    ASSERT_EQ(m_linije->rowCount(), 3);
  }

  // Returns a reference into the model, not a copy, so a move made by the editor shows up in
  // rs().position().
  Recordset& rs() { return m_linije->rsObracun(); }
  // The address of m_pitanja goes into the context, so refusals raised by the editor can be
  // counted and read by the test. Passing true makes the run a closed one without touching the
  // stored data.
  KontekstUnosa kontekst(bool zakljucen = false) { return {m_podesavanja, stope(), m_tekuci, zakljucen, &m_pitanja}; }

  // Reads straight from the table, past both the model and the editor. The column name is put into
  // the SQL text because a column cannot be a bound parameter; the employee is bound. A value that
  // does not convert to Money comes back as zero.
  Money sacuvano(const char* polje, const QString& radnik) {
    return Money::fromVariant(
               vrednost(u"SELECT %1 FROM Obracun WHERE Broj = 1 AND Radnik = ?"_s.arg(QLatin1String(polje)), {radnik}))
        .value_or(Money());
  }

  std::unique_ptr<LinijeObracunaModel> m_linije;
};

TEST_P(UnosPoRadnikuTest, WrapsFromTheLastEmployeeToTheFirstAndBack) {
  // The editor opens on the line where the recordset stands, so the position is set before it is
  // built.
  rs().moveLast();
  UnosPoRadniku unos(rs(), kontekst());
  EXPECT_EQ(unos.sifra(), u"0003"_s);
  EXPECT_EQ(unos.ime(), u"Prezime2 Ime2"_s);

  unos.Dalje();
  EXPECT_EQ(unos.sifra(), u"0001"_s);
  EXPECT_EQ(rs().position(), 0) << "the caller's lines follow the line shown";
  unos.Prethodni();
  EXPECT_EQ(unos.sifra(), u"0003"_s);
  EXPECT_EQ(rs().position(), 2);
  // A plain step back from position 2 to 1, to show that wrapping happens only at the ends.
  unos.Prethodni();
  EXPECT_EQ(unos.sifra(), u"0002"_s);
}

TEST_P(UnosPoRadnikuTest, NetAmountsBecomeGrossByTheRunsScale) {
  struct Slucaj {
    int indeks;
    const char16_t* polje;  // none: the line is only recalculated
    bool naNetoLinije;
  };
  // Indices 0 and 10 store a grossed-up amount in the named field. For index 0 the gross is worked
  // out from a zero base, for index 10 on top of the net the line already has. The other four must
  // leave the amount fields as they were.
  const Slucaj slucajevi[] = {
      {0, u"RedovanRad", false}, {10, u"BrutoTopliObrok", true},
      {3, nullptr, false},       {5, nullptr, false},
      {6, nullptr, false},       {9, nullptr, false},
  };
  const Money sto = Money::fromUnits(100);
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(QString::fromUtf16(OznakeNeta()[static_cast<size_t>(s.indeks)]).toStdString());
    rs().moveFirst();
    UnosPoRadniku unos(rs(), kontekst());
    // Both the copy and the line's net are taken before the edit, because the edit recalculates
    // the line and the old net is the base for index 10.
    const Recordset pre = unos.klon();
    const Money netoLinije = pre.money(u"Neto");

    ASSERT_TRUE(unos.izmeniNeto(s.indeks, u"100"_s));
    if (s.polje != nullptr) {
      const Money bruto = NetoUBruto(stope(), m_podesavanja, m_tekuci, sto, s.naNetoLinije ? netoLinije : Money());
      EXPECT_GT(bruto, sto) << "a scale with contributions is in force";
      EXPECT_EQ(unos.klon().money(s.polje), bruto);
      EXPECT_NE(unos.klon().money(u"Bruto"), pre.money(u"Bruto")) << "the line is recalculated";
    } else {
      // Compares the fourteen fields 0 to 13 one by one, so a net amount that leaked into a
      // neighbouring field would be named in the failure.
      for (int i = 0; i <= 13; ++i) {
        const char16_t* polje = PoljaIznosa()[static_cast<size_t>(i)];
        EXPECT_EQ(unos.klon().money(polje), pre.money(polje)) << QString::fromUtf16(polje).toStdString();
      }
    }
    // Leaves without a move, so the next case starts again from the stored line.
    unos.zavrsi();
  }
}

// A net holiday bonus, travel or telephone allowance is paid as typed on a
// taxed line: the line keeps the net, grosses it up on top of the rest of
// its net, and pays exactly that much more, to the cent.
TEST_P(UnosPoRadnikuTest, ANetAllowanceRaisesTheLinesNetByWhatWasTyped) {
  const struct {
    int indeks;
    const char16_t *neto, *bruto;
  } slucajevi[] = {{11, u"Regres", u"BrutoRegres"},
                   {12, u"NetoPutniTroskovi", u"BrutoPutniTroskovi"},
                   {13, u"Telefon", u"BrutoTelefon"}};
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(QString::fromUtf16(s.neto).toStdString());
    rs().moveFirst();
    UnosPoRadniku unos(rs(), kontekst());
    // Regular work that brings the line's net into a taxed bracket, where a
    // net grossed up alone would be taxed again with the rest of the line.
    ASSERT_TRUE(unos.izmeniIznos(0, u"2000"_s));
    // Read after the regular work is set, so that the later difference comes from the 30 alone.
    const Money netoLinije = unos.klon().money(u"Neto");
    // Without tax on the line the test would pass even if the allowance were grossed up by itself,
    // so a taxed line is a precondition.
    ASSERT_GT(unos.klon().money(u"Porez"), Money());
    ASSERT_TRUE(unos.izmeniNeto(s.indeks, u"30"_s));
    EXPECT_EQ(unos.klon().money(s.neto), Money::fromUnits(30));
    // To the cent: the gross is the one on which the line, its tax and
    // contributions rounded on its whole gross, pays the net typed more; the
    // rates alone come within a few cents of it.
    EXPECT_EQ(unos.klon().money(u"Neto"), netoLinije + Money::fromUnits(30));
    const Money odStopa =
        unos.klon().money(s.bruto) - NetoUBruto(stope(), m_podesavanja, m_tekuci, Money::fromUnits(30), netoLinije);
    // Money keeps 10000 raw units to one whole unit, so 300 raw is 0.03. The absolute value allows
    // the exact gross to lie on either side of the one from the rates.
    EXPECT_LE(std::abs(odStopa.raw()), Money::fromRaw(300).raw()) << odStopa.toPlainText(2).toStdString();
    unos.zavrsi();
  }
}

TEST_P(UnosPoRadnikuTest, AChangeReachesTheSavedLineOnlyThroughTheLineCalculation) {
  rs().moveFirst();
  const QString radnik = rs().text(u"Radnik");
  const Money staroBruto = rs().money(u"Bruto");

  // What the line calculation makes of the line without its regular work.
  Recordset ocekivano = rs();
  // The copy is cut off from the connection before it is changed, so the expected line is worked
  // out apart from the stored one.
  ocekivano.setConnection(nullptr);
  ocekivano.setValue(u"RedovanRad", QVariant::fromValue(Money()));
  // Scale, settings and current run are the same as in kontekst(); with other inputs the two
  // results could not be compared.
  const KontekstObracuna k{stope(), m_podesavanja, m_tekuci, 1, QString(), {}};
  ASSERT_TRUE(ObracunajRadnika(ocekivano, false, k));
  // If the gross did not change, the comparisons after the move would prove nothing.
  ASSERT_NE(ocekivano.money(u"Bruto"), staroBruto);

  UnosPoRadniku unos(rs(), kontekst());
  // An emptied box keeps its amount; a 0 typed is taken.
  EXPECT_FALSE(unos.izmeniIznos(0, u"  "_s));
  EXPECT_EQ(unos.klon().money(u"RedovanRad"), rs().money(u"RedovanRad"));
  ASSERT_TRUE(unos.izmeniIznos(0, u"0"_s));
  EXPECT_EQ(unos.tekstIznosa(0), u"0,00"_s);
  EXPECT_EQ(unos.klon().money(u"Bruto"), staroBruto) << "a gross box set to 0 is not calculated at once";
  EXPECT_EQ(sacuvano("RedovanRad", radnik), rs().money(u"RedovanRad")) << "nothing is saved before the move";

  // The move is what triggers calculation and saving: until here the working copy holds 0 for
  // regular work beside the old gross.
  unos.Dalje();
  for (const char* polje : {"RedovanRad", "Bruto", "Neto", "Porez", "Doprinosi", "Ukupno"})
    EXPECT_EQ(sacuvano(polje, radnik), ocekivano.money(QString::fromLatin1(polje))) << polje;

  unos.zavrsi();
  // The move to the next employee took the caller's recordset along, so it is brought back to the
  // first line before its gross is read.
  ASSERT_TRUE(rs().moveTo(0));
  EXPECT_EQ(rs().money(u"Bruto"), ocekivano.money(u"Bruto")) << "the caller gets the line as saved";
  EXPECT_EQ(rs().position(), 0);
}

TEST_P(UnosPoRadnikuTest, AGrossAmountRecalculatesAtOnceAndLeavingDropsIt) {
  rs().moveTo(1);
  const QString radnik = rs().text(u"Radnik");
  const Money staroBruto = rs().money(u"Bruto");
  UnosPoRadniku unos(rs(), kontekst());
  // Unlike the 0 typed in the previous test, this amount changes the gross immediately, but only
  // in the working copy.
  ASSERT_TRUE(unos.izmeniIznos(1, u"777"_s));
  EXPECT_EQ(unos.klon().money(u"Godisnji"), Money::fromUnits(777));
  EXPECT_GT(unos.klon().money(u"Bruto"), staroBruto);
  EXPECT_NE(unos.tekstNeta(1), u"0"_s) << "the net equivalent is shown";
  EXPECT_FALSE(unos.izmeniIznos(1, u"77x"_s));
  EXPECT_FALSE(unos.izmeniIznos(kIznosBruto, u"1"_s)) << "the totals only show";

  // No move came between the edit and this call, so the stored gross and the caller's line must
  // both still be the old ones.
  unos.zavrsi();
  EXPECT_EQ(sacuvano("Bruto", radnik), staroBruto);
  EXPECT_EQ(rs().position(), 1);
  EXPECT_EQ(rs().money(u"Bruto"), staroBruto);
}

TEST_P(UnosPoRadnikuTest, HoursAboveTheLinesFundAreRefusedAndOthersSavedAtOnce) {
  rs().moveFirst();
  const QString radnik = rs().text(u"Radnik");
  // The fund of 176 is what makes 180 too many hours below and 16 acceptable.
  ASSERT_EQ(rs().money(u"Fond"), Money::fromUnits(176));
  const Money redovno = rs().money(u"RedovanRadSati");
  UnosPoRadniku unos(rs(), kontekst());
  // Each refused in words naming the box.
  for (const char* odbijeno : {"180", "abc"}) {
    // Cleared on each pass, so the count of one belongs to this entry. After the loop only the
    // message about "abc" is left, which the next check reads.
    m_pitanja.obrisi();
    EXPECT_FALSE(unos.izmeniSate(1, QString::fromLatin1(odbijeno)));
    ASSERT_EQ(m_pitanja.tekstovi().size(), 1) << odbijeno;
  }
  EXPECT_TRUE(m_pitanja.tekstovi().front().startsWith(u"Polje \"Godišnji odmor (sati)\" prima broj; \"abc\""_s))
      << m_pitanja.tekstovi().front().toStdString();
  EXPECT_FALSE(unos.izmeniSate(kSatiRedovanRad, u"10"_s)) << "regular hours follow from the others";
  EXPECT_EQ(sacuvano("GodisnjiSati", radnik), Money());

  // Saved with no call to Dalje. The 16 hours are taken off regular work, so the two together stay
  // the same, and the stored gross already matches the working copy.
  ASSERT_TRUE(unos.izmeniSate(1, u"16"_s));
  EXPECT_EQ(sacuvano("GodisnjiSati", radnik), Money::fromUnits(16));
  EXPECT_GT(sacuvano("Godisnji", radnik), Money());
  EXPECT_EQ(sacuvano("Bruto", radnik), unos.klon().money(u"Bruto"));
  EXPECT_EQ(unos.klon().money(u"RedovanRadSati"), redovno - Money::fromUnits(16));
}

TEST_P(UnosPoRadnikuTest, AClosedRunIsOnlyShown) {
  // The whole table is kept as text before the editor opens, so a write to any column or employee
  // would show in the last comparison.
  const QStringList pre = tableRows(db(), {u"Obracun"_s});
  rs().moveFirst();
  UnosPoRadniku unos(rs(), kontekst(true));
  EXPECT_EQ(unos.razlogSamoCitanja(), QString::fromUtf8(kZakljucenObracun));
  EXPECT_FALSE(unos.izmeniIznos(0, u"1000"_s));
  EXPECT_FALSE(unos.izmeniSate(1, u"8"_s));
  EXPECT_FALSE(unos.izmeniNeto(12, u"100"_s));
  EXPECT_FALSE(unos.izmeniUcinakPr(u"10"_s));
  EXPECT_FALSE(unos.izmeniUcinak(u"10"_s));
  EXPECT_TRUE(unos.kalkulatorBruto(u"100"_s, true).has_value()) << "the calculator writes nothing and still works";
  // Moving is still allowed on a closed run, and here it must not save as it does on an open one.
  unos.Dalje();
  EXPECT_EQ(unos.sifra(), u"0002"_s);
  unos.zavrsi();
  EXPECT_EQ(tableRows(db(), {u"Obracun"_s}), pre);
}

TEST_P(UnosPoRadnikuTest, TheWindowStepsWithPageKeysAndEscKeepsTheLinesChange) {
  rs().moveFirst();
  const Money staroBruto = rs().money(u"Bruto");
  // The handler is set up before Prikaz, which does not return until the modal window is closed.
  whenModalShown<frmNeto>([](frmNeto& prozor) {
    auto* sifra = prozor.findChild<QLabel*>(u"lblRadnik1"_s);
    EXPECT_EQ(sifra->text(), u"0001"_s);
    EXPECT_EQ(prozor.findChild<QLineEdit*>(u"txtProc2"_s)->text(), u"100"_s);
    EXPECT_TRUE(prozor.findChild<QWidget*>(u"lblZakljucen"_s)->isHidden());
    QLineEdit* godisnji = prozor.findChild<QLineEdit*>(u"txtIznos1"_s);
    godisnji->setFocus();
    // The key goes to an amount box rather than to the window, so paging has to work while the
    // cursor is in a box. From the first line it wraps back to 0003.
    QTest::keyClick(godisnji, Qt::Key_PageUp);
    EXPECT_EQ(sifra->text(), u"0003"_s);
    QTest::keyClick(godisnji, Qt::Key_PageDown);
    EXPECT_EQ(sifra->text(), u"0001"_s);
    // Esc comes straight after the text is set, with no move between. The window must still save
    // the 500, whereas zavrsi on the bare editor drops a pending amount.
    godisnji->setText(u"500"_s);
    QTest::keyClick(godisnji, Qt::Key_Escape);
  });
  frmNeto::Prikaz(*m_linije, kontekst());
  EXPECT_EQ(rs().position(), 0);
  EXPECT_EQ(sacuvano("Godisnji", rs().text(u"Radnik")), Money::fromUnits(500)) << "the amount typed stays";
  EXPECT_NE(sacuvano("Bruto", rs().text(u"Radnik")), staroBruto) << "and the line is calculated with it";
}

TEST_P(UnosPoRadnikuTest, TheWindowOfAClosedRunSaysWhyAndTakesNoTyping) {
  rs().moveFirst();
  whenModalShown<frmNeto>([](frmNeto& prozor) {
    auto* razlog = prozor.findChild<QLabel*>(u"lblZakljucen"_s);
    EXPECT_FALSE(razlog->isHidden());
    EXPECT_EQ(razlog->text(), QString::fromUtf8(kZakljucenObracun));
    // One box from each group of inputs: amounts, hours, net amounts and output.
    for (const char* ime : {"txtIznos0", "txtSati1", "txtNeto12", "txtUcinakPr"})
      EXPECT_TRUE(prozor.findChild<QLineEdit*>(QString::fromLatin1(ime))->isReadOnly()) << ime;
    prozor.findChild<QPushButton*>(u"cmdNeto2"_s)->click();
  });
  frmNeto::Prikaz(*m_linije, kontekst(true));
}

// A TEST_P body runs only once its suite is instantiated, which this line does for the tests
// above.
ORSEK_ON_EVERY_DATABASE(UnosPoRadnikuTest);

}  // namespace
}  // namespace orsek::test
