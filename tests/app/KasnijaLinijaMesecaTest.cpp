// A bonus run of November, made in the main window as a new user makes it,
// and its lines touched as an office touches them: a bonus typed in the
// entry window ("Sati") and the window left with Esc, a valid 0 typed into a
// line's hours in the grid, hours the month has no room for refused, another
// row clicked after each. Only what is typed into the bonus run is paid by
// it: nobody's regular work, agreement, start earnings or service amount of
// November is paid a second time.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "calculation/IznosiIzSati.h"
#include "support/ModalWindow.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

const char* const kRadnici[] = {"0001", "0002", "0003", "0004", "0005"};

class KasnijaLinijaMeseca : public KomandeMeseca<KomandeProzora> {
 protected:
  QTableView& grid(frmMain& f) { return *f.findChild<QTableView*>(u"grid"_s); }

  /// What run 2 pays each person and for how many hours of the fund.
  std::map<QString, QStringList> placeno() {
    std::map<QString, QStringList> p;
    for (const char* r : kRadnici)
      for (const char* k :
           {"RedovanRadSati", "PraznikSati", "RedovanRad", "BrutoTopliObrok", "StazIznos", "Ukupno", "Bruto", "Neto"})
        p[QString::fromLatin1(r)] << QStringLiteral("%1 %2").arg(QLatin1String(k), linija(k, 2, r).toPlainText());
    return p;
  }
};

TEST_P(KasnijaLinijaMeseca, TouchingABonusRunsLineNeverPaysTheMonthAgain) {
  petNacinaPlate();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);
  for (const char* r : kRadnici) ASSERT_GT(linija("RedovanRad", 1, r), Money()) << r;
  ASSERT_GT(linija("BrutoTopliObrok", 1, "0004"), Money());
  kasnijiObracun(f, QDate(2025, 12, 20));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(f.broj(), 2);
  for (const char* r : kRadnici) ASSERT_EQ(linija("Bruto", 2, r), Money()) << r << ": the bonus run as made";

  // The entry window on the line paid by coefficient and on the agreed
  // gross: a bonus of 150, Tab, 8 hours of annual leave refused, Esc. Each
  // line pays the 150 and no hour of November.
  for (const char* r : {"0001", "0003"}) {
    SCOPED_TRACE(r);
    uProzoruRadnika(f, r, [&](frmNeto& prozor) {
      QLineEdit* stimulacija = prozor.findChild<QLineEdit*>(u"txtUcinak"_s);
      ASSERT_NE(stimulacija, nullptr);
      stimulacija->setFocus();
      upisi(stimulacija, u"150"_s);
      QTest::keyClick(stimulacija, Qt::Key_Tab);
      // Annual leave the month has no room for is refused as the grid refuses it.
      QLineEdit* godisnji = prozor.findChild<QLineEdit*>(u"txtSati1"_s);
      ASSERT_NE(godisnji, nullptr);
      m_pitanja.obrisi();
      godisnji->setFocus();
      upisi(godisnji, u"8"_s);
      QTest::keyClick(godisnji, Qt::Key_Tab);
      const Money fond = linija("Fond", 2, r);
      EXPECT_EQ(m_pitanja.tekstovi(), QStringList{PorukaSatiPrekoFonda(Money::fromUnits(8), fond, fond)});
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    for (const char* k : {"RedovanRadSati", "GodisnjiSati", "RedovanRad", "BrutoTopliObrok", "StazIznos"})
      EXPECT_EQ(linija(k, 2, r), Money()) << k;
    EXPECT_EQ(linija("Bruto", 2, r), Money::fromUnits(150));
  }
  const std::map<QString, QStringList> posleBonusa = placeno();

  // A valid 0 typed into each line's annual leave, another row clicked:
  // nothing changes, for the agreed net and gross, the card's start base and
  // the new hire alike.
  for (const char* r : kRadnici) {
    SCOPED_TRACE(r);
    m_pitanja.obrisi();
    upisiUGrid(grid(f), r, "GodisnjiSati", "0");
    kliknuti(f, QLatin1String(r) == QLatin1String("0001") ? "0002" : "0001");
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  }
  EXPECT_EQ(placeno(), posleBonusa);

  // 200 hours of maternity leave: November's run paid the whole fund, so the
  // bonus run's line has none of it; refused in words naming both, and after
  // another row is clicked nobody is paid anything more.
  for (const char* r : {"0003", "0002", "0005"}) {
    SCOPED_TRACE(r);
    m_pitanja.obrisi();
    const Money fond = linija("Fond", 2, r);
    ASSERT_EQ(linija("RedovanRadSati", 1, r) + linija("PraznikSati", 1, r), fond);
    upisiUGrid(grid(f), r, "PorodiljeSati", "200");
    EXPECT_EQ(m_pitanja.tekstovi(), QStringList{PorukaSatiPrekoFonda(Money::fromUnits(200), fond, fond)});
    kliknuti(f, "0004");
  }
  EXPECT_EQ(placeno(), posleBonusa);
  for (const char* r : kRadnici) EXPECT_EQ(linija("PorodiljeSati", 2, r), Money()) << r;
}

ORSEK_ON_EVERY_DATABASE(KasnijaLinijaMeseca);

}  // namespace
}  // namespace orsek::test
