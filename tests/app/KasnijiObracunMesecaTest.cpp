// A bonus run of a month already paid, made in the main window as a new
// user makes it: with November's run made, Ctrl+N, the month typed back to
// November, no hours and no start earnings, "Upis obracuna". Before anything
// is typed the run pays nothing; a bonus typed into a line of the grid is
// then paid as typed, taxed and with contributions, with no service amount.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class KasnijiObracunMeseca : public KomandeMeseca<KomandeProzora> {
 protected:
  /// Three employees in service since 2015: an agreed net of 800.00, an
  /// agreed gross of 1,400.00 and one paid by coefficient.
  void kompanija() {
    radnici(3);
    izvrsi(u"UPDATE Radnik SET NetoPlata = ?, Koeficijent = ? WHERE Radnik = '0001'"_s,
           {Money::fromUnits(800).toSqlValue(), Money::fromUnits(1).toSqlValue()});
    izvrsi(u"UPDATE Radnik SET Plata = ?, Koeficijent = ? WHERE Radnik = '0002'"_s,
           {Money::fromUnits(1400).toSqlValue(), Money::fromUnits(1).toSqlValue()});
  }
};

TEST_P(KasnijiObracunMeseca, ABonusRunPaysOnlyWhatIsTypedIntoIt) {
  kompanija();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.rs0().text(u"Mesec"), u"11"_s);
  for (const char* radnik : {"0001", "0002", "0003"})
    ASSERT_GT(linija("StazIznos", 1, radnik), Money()) << radnik << ": November's run pays a service amount";

  kasnijiObracun(f, QDate(2025, 12, 20));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(f.broj(), 2);

  // Nothing the month's run paid is paid again: no agreed net or gross, no
  // service amount; the agreed net keeps the coefficient of its rate.
  for (const char* radnik : {"0001", "0002", "0003"}) {
    SCOPED_TRACE(radnik);
    for (const char* kolona : {"Bruto", "Neto", "StazIznos", "Porez", "Doprinosi"})
      EXPECT_EQ(linija(kolona, 2, radnik), Money()) << kolona;
  }
  EXPECT_GT(linija("Koeficijent", 2, "0001"), linija("Koeficijent", 1, "0001"));
  EXPECT_LT(linija("Koeficijent", 2, "0001"), linija("Bruto", 1, "0001").divided(Money::fromUnits(90)));

  // A bonus typed into the grid is paid as typed.
  auto* grid = f.findChild<QTableView*>(u"grid"_s);
  ASSERT_NE(grid, nullptr);
  upisiUGrid(*grid, "0001", "Ucinak", "150");
  EXPECT_EQ(linija("Ucinak", 2, "0001"), Money::fromUnits(150));
  EXPECT_EQ(linija("Bruto", 2, "0001"), Money::fromUnits(150));
  EXPECT_EQ(linija("StazIznos", 2, "0001"), Money());
  EXPECT_EQ(linija("Doprinosi", 2, "0001"), *Money::parse(u"15.75"_s));
  EXPECT_EQ(linija("Neto", 2, "0001") + linija("Porez", 2, "0001"), *Money::parse(u"134.25"_s));
  for (const char* radnik : {"0002", "0003"}) EXPECT_EQ(linija("Bruto", 2, radnik), Money()) << radnik;
}

ORSEK_ON_EVERY_DATABASE(KasnijiObracunMeseca);

}  // namespace
}  // namespace orsek::test
