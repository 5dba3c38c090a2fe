// The entry window by employee walked as a tired accountant walks it, from
// the main window of a company made on the blank company database: into
// every box an emptied box, blanks, -5, a million millions and "abc", each
// left with Enter, with Tab and with Esc; leave beyond the line's fund in
// one box and overtime of 300 hours. Each value a box refuses leaves the
// box, the run's tables and the window as they were, keeps the focus in the
// box and is told once, in words naming the box; no error report is shown.
// The numbers a box takes are then typed, and the union dues asked through
// the main window's answers refuse what is no percentage in words.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/UnosPoRadniku.h"
#include "app/frmNeto.h"
#include "calculation/IznosiIzSati.h"
#include "foundation/FormatPrograma.h"
#include "support/DatabaseTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

/// What a box holds, which sets what it refuses.
enum class Vrsta { Sati, Iznos, Procenat, SaZnakom, Kalkulator };

/// An editable box of the window: its name, its kind and the name its
/// refusals give it.
struct Polje {
  QString ime;
  Vrsta vrsta;
  QString naziv;
};

/// Every box the user can type into.
std::vector<Polje> poljaProzora() {
  std::vector<Polje> polja;
  for (int i = 1; i <= 10; ++i) polja.push_back({u"txtSati%1"_s.arg(i), Vrsta::Sati, NazivSati(i)});
  for (int i = 0; i <= 20; ++i) {
    if (i == kIznosNeto || i == kIznosBruto) continue;
    polja.push_back({u"txtIznos%1"_s.arg(i), i == 17 ? Vrsta::Procenat : Vrsta::Iznos, NazivIznosa(i)});
  }
  // The net boxes of holiday pay are never shown.
  for (int i = 0; i <= 13; ++i)
    if (i != 1 && i != 2) polja.push_back({u"txtNeto%1"_s.arg(i), Vrsta::Iznos, NazivNeta(i)});
  polja.push_back({u"txtUcinakPr"_s, Vrsta::Procenat, u"Stimulacija (procenat)"_s});
  polja.push_back({u"txtUcinak"_s, Vrsta::SaZnakom, u"Stimulacija (iznos)"_s});
  polja.push_back({u"txtNetoBruto0"_s, Vrsta::Kalkulator, NazivKalkulatora(0)});
  polja.push_back({u"txtNetoBruto1"_s, Vrsta::Kalkulator, NazivKalkulatora(1)});
  return polja;
}

/// Whether a box of kind `vrsta` refuses `tekst`: an emptied box keeps its
/// value (hours become 0, the calculator holds nothing), no box takes a
/// million millions or what is no number, no month has 70,000 hours nor a
/// percentage 70,000, and only the stimulus amount goes below 0.
bool odbija(Vrsta vrsta, const QString& tekst) {
  if (tekst.trimmed().isEmpty()) return vrsta != Vrsta::Sati && vrsta != Vrsta::Kalkulator;
  if (tekst == u"-5") return vrsta != Vrsta::SaZnakom;
  if (tekst == u"70000") return vrsta == Vrsta::Sati || vrsta == Vrsta::Procenat;
  return tekst == u"1e12" || tekst == u"abc";
}

class UnosBrojevaPoRadniku : public KomandeMeseca<KomandeProzora> {
 protected:
  /// The run's tables as they stand.
  QStringList tabele() { return tableRows(baza(), {u"Obracun"_s, u"Obracun0"_s}); }

  /// Types `tekst` into `box` as the user does and leaves it with `taster`;
  /// a refusal must leave the box, the tables and the window as they were,
  /// keep the focus in the box and be told once in words naming it.
  void odbijeno(frmNeto& prozor, QLineEdit& box, const Polje& p, const QString& tekst, Qt::Key taster,
                const QString& poruka = {}) {
    SCOPED_TRACE(QStringLiteral("%1 \"%2\" key %3").arg(p.ime, tekst).arg(taster).toStdString());
    box.setFocus();
    const QString bilo = box.text();
    const QStringList pre = tabele();
    m_pitanja.obrisi();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, tekst);
    QTest::keyClick(&box, taster);
    EXPECT_TRUE(prozor.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &box);
    EXPECT_EQ(box.text(), bilo);
    EXPECT_EQ(tabele(), pre);
    EXPECT_TRUE(m_pitanja.greske().empty());
    ASSERT_EQ(m_pitanja.tekstovi().size(), 1) << m_pitanja.tekstovi().join(u'\n').toStdString();
    const QString receno = m_pitanja.tekstovi().front();
    if (!poruka.isEmpty())
      EXPECT_EQ(receno, poruka);
    else
      EXPECT_TRUE(receno.startsWith(u"Polje \"%1\""_s.arg(p.naziv))) << receno.toStdString();
  }
};

TEST_P(UnosBrojevaPoRadniku, EveryBoxRefusesWhatNoPayrollHoldsInWordsAndLeavesEverythingAsItWas) {
  radnici(1);
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);
  const Money fond = linija("Fond", 1, "0001");
  ASSERT_GT(fond, Money());
  // Annual leave beyond the fund by an hour and by a day, and what the run
  // grid says of each: its words for the line as stored with that leave.
  std::vector<std::pair<QString, QString>> prekoFonda;
  for (const Money sati : {fond + Money::fromUnits(1), fond + Money::fromUnits(24)}) {
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), u"SELECT * FROM Obracun WHERE Broj = 1 AND Radnik = '0001'"_s));
    rs.setValue(u"GodisnjiSati", QVariant::fromValue(sati));
    prekoFonda.emplace_back(FormatPrograma::iznosBezNula(sati), SatiPrekoFonda(rs));
    ASSERT_FALSE(prekoFonda.back().second.isEmpty());
    rs.cancelUpdate();
  }
  const QStringList pocetak = tabele();

  uProzoruRadnika(f, "0001", [&](frmNeto& prozor) {
    prozor.findChild<QPushButton*>(u"cmdNeto3"_s)->click();  // the side calculator
    const char* const vrednosti[] = {"", "   ", "-5", "70000", "1e12", "abc"};
    for (const Polje& p : poljaProzora()) {
      auto* box = prozor.findChild<QLineEdit*>(p.ime);
      ASSERT_NE(box, nullptr) << p.ime.toStdString();
      for (const char* v : vrednosti) {
        if (!odbija(p.vrsta, QString::fromLatin1(v))) continue;
        for (Qt::Key taster : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape})
          odbijeno(prozor, *box, p, QString::fromLatin1(v), taster);
      }
    }
    // Annual leave beyond the fund, by an hour and by a day, is refused in
    // the run grid's words; so is overtime of 300 hours, in words of its box.
    QLineEdit& godisnji = *prozor.findChild<QLineEdit*>(u"txtSati1"_s);
    const Polje pGodisnji{u"txtSati1"_s, Vrsta::Sati, NazivSati(1)};
    for (const auto& [sati, poruka] : prekoFonda)
      for (Qt::Key taster : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape})
        odbijeno(prozor, godisnji, pGodisnji, sati, taster, poruka);
    QLineEdit& prekovremeni = *prozor.findChild<QLineEdit*>(u"txtSati9"_s);
    EXPECT_EQ(NazivSati(9), u"Prekovremeni rad (sati)"_s);
    for (Qt::Key taster : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape})
      odbijeno(prozor, prekovremeni, {u"txtSati9"_s, Vrsta::Sati, NazivSati(9)}, u"300"_s, taster);
    // Left with Esc on a box nothing was typed into.
    QTest::keyClick(&prekovremeni, Qt::Key_Escape);
    EXPECT_FALSE(prozor.isVisible());
  });
  EXPECT_EQ(tabele(), pocetak) << "nothing refused reached the run";

  // What each box takes: 0, 70,000 where an amount is typed, 70 (in the
  // program's form) and an emptied hours box; no error report, and the line
  // is stored with them.
  m_pitanja.obrisi();
  uProzoruRadnika(f, "0001", [&](frmNeto& prozor) {
    prozor.findChild<QPushButton*>(u"cmdNeto3"_s)->click();
    for (const Polje& p : poljaProzora()) {
      auto* box = prozor.findChild<QLineEdit*>(p.ime);
      for (const char* v : {"0", "70000", "70,000", ""}) {
        if (odbija(p.vrsta, QString::fromLatin1(v))) continue;
        box->setFocus();
        upisi(box, QString::fromLatin1(v));
        if (QString::fromLatin1(v).isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_Tab);
      }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  EXPECT_TRUE(m_pitanja.greske().empty());
  for (const QString& t : m_pitanja.tekstovi()) EXPECT_FALSE(t.contains(u"Izvestaj o gresci"_s)) << t.toStdString();
  EXPECT_NE(tabele(), pocetak) << "what the boxes took is stored";
  EXPECT_EQ(linija("UcinakPr", 1, "0001"), Money::fromUnits(70));

  // The union dues, asked through the main window's answers: what is no
  // percentage is refused in words naming the box and writes nothing; a
  // percentage writes the dues.
  const QStringList preClanarine = tabele();
  m_pitanja.obrisi();
  m_pitanja.unosi({u"abc"_s});
  komanda("&5. Obračunaj sindikalnu članarinu");
  EXPECT_EQ(tabele(), preClanarine);
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  EXPECT_TRUE(m_pitanja.pitanja()[0].tekst.startsWith(u"Polje \"Procenat za sindikat\""_s));
  m_pitanja.obrisi();
  m_pitanja.unosi({u"1"_s});
  komanda("&5. Obračunaj sindikalnu članarinu");
  ASSERT_EQ(m_pitanja.broj(Izreceno::Vrsta::Unos), 1);
  EXPECT_EQ(m_pitanja.izreceno().front().naslov, u"Obračun sindikalne članarine"_s);
  EXPECT_GT(linija("Sindikat", 1, "0001"), Money());
}

ORSEK_ON_EVERY_DATABASE(UnosBrojevaPoRadniku);

}  // namespace
}  // namespace orsek::test
