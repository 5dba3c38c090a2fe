// A small company made on the blank company database, its November paid in
// two runs through the main window: the regular run paid out on 10 December,
// then a bonus run of November paid out on 20 December in which one person,
// paid 628.06 in the regular run, gets a bonus of 100 and the others nothing.
// The bonus line withholds 2.52, 9 % of the month's pay above 700.01; its
// basis-97 row, the print of its report, its payment orders and December's
// surtax return state that same figure, the person's rows add up (gross less
// contributions less tax is the net), and the bonus run's report holds no row
// for those it paid nothing.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "StampaIzvestajaPomoc.h"
#include "app/frmMain.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class JedanPorezKasnijeIsplate : public SaDefinicijamaIzvestaja<KomandeMeseca<KomandeProzora>> {
 protected:
  /// Four employees paid into their own accounts, the first at an agreed
  /// gross of 628.06; each contribution code paid to an account of its own.
  void kompanija() {
    radnici(4);
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?"_s, {QDate(2015, 1, 1)});
    izvrsi(u"UPDATE Radnik SET Plata = ?, Koeficijent = ? WHERE Radnik = '0001'"_s,
           {Money::parse(u"628.06"_s)->toSqlValue(), Money::fromUnits(1).toSqlValue()});
    racuniZaVirmane();
  }

  /// A column of the rows of the bonus run's report: their sum, the basis-97
  /// rows (`osnov97`) or the others.
  Money redovi(const char* kolona, bool osnov97) {
    return iznos(u"SELECT COALESCE(SUM(%1), 0) FROM IOPPD WHERE Broj = 2 AND Radnik = '0001' AND OsnovID %2 97"_s.arg(
        QLatin1String(kolona), osnov97 ? u"="_s : u"<>"_s));
  }
};

TEST_P(JedanPorezKasnijeIsplate, TheBonusLinesTaxIsOneFigureEverywhereAndItsReportHasNoEmptyRows) {
  kompanija();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.rs0().text(u"Mesec"), u"11"_s);
  zakljuci(f);
  kasnijiObracun(f, QDate(2025, 12, 20));
  ASSERT_EQ(f.broj(), 2);
  upisiUGrid(*f.findChild<QTableView*>(u"grid"_s), "0001", "Ucinak", "100");
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  // The bonus line: taxed on the month's pay of 728.06, from the band's edge.
  ASSERT_EQ(linija("KumulativPre", 2, "0001"), *Money::parse(u"628.06"_s));
  ASSERT_EQ(linija("Bruto", 2, "0001"), Money::fromUnits(100));
  const Money porez = linija("Porez", 2, "0001") - linija("UPlacenPorez", 2, "0001");
  ASSERT_EQ(porez, *Money::parse(u"2.52"_s));
  ASSERT_EQ(linija("Neto", 2, "0001"), *Money::parse(u"86.98"_s));

  // Its basis-97 row declares the line's tax, and the person's rows add up:
  // gross less contributions less tax is the net the line pays.
  EXPECT_EQ(redovi("Porez", true), porez);
  EXPECT_EQ(redovi("Bruto", true), redovi("Bruto", false));
  EXPECT_EQ(redovi("Bruto", false) - redovi("PIO + Zdravstvo + Nezaposleni", false) - redovi("Porez", false) -
                redovi("Porez", true),
            redovi("Neto", false));
  EXPECT_EQ(redovi("Neto", false), linija("Neto", 2, "0001"));

  // The bonus run's report: no row for those it paid nothing, in the stored
  // rows as in the print.
  const QVariant zaglavlje = procitaj(baza(), u"SELECT ZaglavljeID FROM IOPDobr WHERE Broj = 2"_s);
  EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM IOPPD WHERE ZaglavljeID = ? AND Radnik <> '0001'"_s, {zaglavlje}), Money());
  EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 97 AND Bruto = 0 AND Porez = 0"_s), Money());
  const QString stampa = OdstampanIzvestaj(baza(), m_folder.path(), u"IOPPD"_s, nullptr, "ZaglavljeID = ?", zaglavlje);
  EXPECT_TRUE(stampa.contains(u"0202980710001"_s)) << stampa.toStdString();
  for (const char* jmbg : {"0202980710002", "0202980710003", "0202980710004"})
    EXPECT_FALSE(stampa.contains(QLatin1String(jmbg))) << jmbg;
  const QStringList ukupno = redoviSaNatpisom(stampa, u"Ukupno"_s);
  ASSERT_EQ(ukupno.size(), 1) << stampa.toStdString();
  const QStringList iznosi = iznosiURedu(ukupno[0]);
  ASSERT_GE(iznosi.size(), 2) << ukupno[0].toStdString();
  EXPECT_EQ(procitanIznos(iznosi[1]), porez) << ukupno[0].toStdString();

  // The bonus run's orders pay the tax the line withheld.
  virmani(vbYes);
  EXPECT_EQ(iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro = '820-0000000000001-22'"_s), porez);
  EXPECT_EQ(iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro = '820-0000000000507-22'"_s),
            iznos(u"SELECT SUM(Prirez) FROM IOPPD WHERE Broj = 2"_s));

  // December's surtax return by either route: the tax both runs withheld.
  const Money porezDecembra = iznos(
      u"SELECT SUM(o.Porez - o.UPlacenPorez) FROM Obracun o INNER JOIN Obracun0 h ON h.Broj = o.Broj "
      u"WHERE h.UGodini = '2025' AND h.UMesecu = '12'"_s);
  ASSERT_GT(porezDecembra, porez);
  for (bool izIOPPDa : {true, false}) {
    SCOPED_TRACE(izIOPPDa ? "from the report" : "from the lines");
    EXPECT_EQ(porezPrireza(f, izIOPPDa), porezDecembra);
  }
}

ORSEK_ON_EVERY_DATABASE(JedanPorezKasnijeIsplate);

}  // namespace
}  // namespace orsek::test
