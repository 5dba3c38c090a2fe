// November paid in three runs, made through the main window as an office
// makes them: the regular run with sick leave and a net travel allowance
// typed into its grid, a correction run and a bonus run over November's
// header, with no hours and no start earnings, the bonus paid out the month
// after. Each person's tax over the three runs is the scale's tax of the
// month's pay, a new hire's tax follows her own lines, no line nets below 0,
// a typed net is paid to the cent, and no payment order pays 0 or less.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"
#include "payments/VirmaniObracuna.h"
#include "payments/prozori/frmVirman.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

const char* const kRadnici[] = {"0001", "0002", "0003", "0004", "0005"};

class MesecUTriObracuna : public KomandeMeseca<KomandeProzora> {
 protected:
  /// An agreed gross of 1,400, an agreed net of 800, a taxed working
  /// pensioner, an exempt new hire and one paid by coefficient, all paid into
  /// their own accounts.
  void kompanija() {
    radnici(5);
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?"_s, {QDate(2015, 1, 1)});
    izvrsi(u"UPDATE Radnik SET Plata = ?, Koeficijent = ? WHERE Radnik = '0001'"_s,
           {Money::fromUnits(1400).toSqlValue(), Money::fromUnits(1).toSqlValue()});
    izvrsi(u"UPDATE Radnik SET NetoPlata = ?, Koeficijent = ? WHERE Radnik = '0002'"_s,
           {Money::fromUnits(800).toSqlValue(), Money::fromUnits(1).toSqlValue()});
    izvrsi(u"UPDATE Radnik SET Status = 5 WHERE Radnik = '0003'"_s);
    izvrsi(u"UPDATE Radnik SET Status = 2, DatumZaposlenja = ? WHERE Radnik = '0004'"_s, {QDate(2025, 11, 3)});
    racuniZaVirmane();
  }

  QTableView& grid(frmMain& f) { return *f.findChild<QTableView*>(u"grid"_s); }
};

TEST_P(MesecUTriObracuna, TheMonthsRunsPayTheMonthsTaxAndNoLineOrOrderBelowZero) {
  kompanija();
  frmMain& f = prozorMeseca();

  // The regular run, paid out on 10 December.
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);
  upisiUGrid(grid(f), "0005", "BolovanjeDo60Sati", "24");
  upisiUGrid(grid(f), "0005", "NetoPutniTroskovi", "30");
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  // A correction run paid out the same day: before anything is typed it
  // pays nothing; then 80 to 120 to some, and a net holiday bonus of 100.
  kasnijiObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 2);
  EXPECT_EQ(iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = 2"_s), Money());
  upisiUGrid(grid(f), "0001", "Ucinak", "120");
  upisiUGrid(grid(f), "0003", "Ucinak", "80");
  upisiUGrid(grid(f), "0004", "Ucinak", "100");
  const Money netoBezRegresa = linija("Neto", 2, "0002");
  upisiUGrid(grid(f), "0002", "Ucinak", "95.50");
  const Money netoSaUcinkom = linija("Neto", 2, "0002");
  EXPECT_GT(netoSaUcinkom, netoBezRegresa);
  upisiUGrid(grid(f), "0002", "Regres", "100");
  EXPECT_EQ(linija("Neto", 2, "0002") - netoSaUcinkom, Money::fromUnits(100)) << "a typed net, to the cent";
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  // A bonus of 150 to everyone, paid out in January.
  kasnijiObracun(f, QDate(2026, 1, 15));
  ASSERT_EQ(f.broj(), 3);
  EXPECT_EQ(f.rs0().text(u"UMesecu"), u"01"_s);
  for (const char* r : kRadnici) upisiUGrid(grid(f), r, "Ucinak", "150");
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  for (const char* r : kRadnici) {
    SCOPED_TRACE(r);
    const QVariantList p{QString::fromLatin1(r)};
    const Money ukupno = iznos(u"SELECT SUM(Ukupno) FROM Obracun WHERE Radnik = ?"_s, p);
    if (QLatin1String(r) == QLatin1String("0004")) {
      // The exempt new hire: each line's tax is its own, and counted as paid.
      for (int broj : {1, 2, 3}) {
        EXPECT_EQ(linija("Porez", broj, r), porezMeseca2025(linija("Ukupno", broj, r))) << broj;
        EXPECT_EQ(linija("UplacenPorez", broj, r), linija("Porez", broj, r)) << broj;
      }
    } else {
      EXPECT_EQ(iznos(u"SELECT SUM(Porez) FROM Obracun WHERE Radnik = ?"_s, p), porezMeseca2025(ukupno));
    }
    EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM Obracun WHERE Radnik = ? AND Neto < 0"_s, p), Money());
  }
  // The bonus reaches the top band for the agreed gross: 15 % of it.
  EXPECT_EQ(linija("Porez", 3, "0001"), *Money::parse(u"22.50"_s));

  // The bonus run's orders: one per person, none of 0 or less.
  virmani(vbNo);
  EXPECT_GE(iznos(u"SELECT COUNT(*) FROM Virman"_s), Money::fromUnits(5));
  EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM Virman WHERE Iznos <= 0"_s), Money());
}

ORSEK_ON_EVERY_DATABASE(MesecUTriObracuna);

}  // namespace
}  // namespace orsek::test
