// A small company made on the blank company database, with an exempt new
// hire (status 2) among its employees, its November worked through the main
// window: the run made, closed (its IOPPD report filled and recapitulated)
// and its payment orders made both ways. Her line counts its whole tax as
// paid and her report row (basis 42) declares no tax, employer contribution,
// work fund or surtax; so her group of the recapitulation charges none of
// them, nor the levy, and the run's orders pay to the cent what its report
// declares.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"
#include "foundation/Globals.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class NovozaposlenaUVirmanima : public KomandeMeseca<KomandeProzora> {
 protected:
  /// Four employees paid into their own accounts, the second hired on 3
  /// November as an exempt new hire; each contribution code paid to an
  /// account of its own.
  void kompanija() {
    radnici(4);
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?"_s, {QDate(2015, 1, 1)});
    izvrsi(u"UPDATE Radnik SET Status = 2, DatumZaposlenja = ? WHERE Radnik = '0002'"_s, {QDate(2025, 11, 3)});
    racuniZaVirmane();
  }

  // The working year as the program's start chooses it: from 2012 a new
  // hire's whole tax is counted as paid.
  RadnaGodinaPrograma m_radnaGodina{QStringLiteral("2025")};
};

TEST_P(NovozaposlenaUVirmanima, TheOrdersPayWhatTheReportDeclaresAndHerGroupChargesNothingHerRowDoesNot) {
  kompanija();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  // Her line withholds a tax and counts all of it as paid; her row of the
  // report is the new hires' basis and declares nothing the employer pays.
  const QVariantList nova{u"0002"_s};
  ASSERT_GT(linija("Porez", 1, "0002"), Money()) << "the scale taxes her pay";
  EXPECT_EQ(linija("UPlacenPorez", 1, "0002"), linija("Porez", 1, "0002"));
  EXPECT_EQ(iznos(u"SELECT OsnovID FROM IOPPD WHERE Broj = 1 AND Radnik = ?"_s, nova), Money::fromUnits(42));
  EXPECT_EQ(iznos(u"SELECT Porez + PPIO + PZdravstvo + PNezaposleni + PFondRada + Prirez FROM IOPPD "
                  u"WHERE Broj = 1 AND Radnik = ?"_s,
                  nova),
            Money());

  const Money ukupnoPrijavljeno = prijavljeno(1);
  ASSERT_GT(ukupnoPrijavljeno, Money());
  for (const NacinVirmana& n : kNaciniVirmana) {
    SCOPED_TRACE(n.naziv);
    virmani(n.odgovor);
    // Her group: no employer contribution, work fund, levy, tax or surtax.
    EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '170' AND Iznos <> 0 AND "
                    u"(Doprinos > '200' OR Doprinos = '001')"_s),
              Money());
    EXPECT_EQ(iznos(u"SELECT Doprinosi2 + Porez + Prirez FROM Rekap WHERE Opstina = '170'"_s), Money());
    // The recapitulation, the report and the orders: one sum.
    EXPECT_EQ(iznos(u"SELECT SUM(Iznos) FROM Doprinosi WHERE Doprinos <> '999'"_s), ukupnoPrijavljeno);
    EXPECT_EQ(iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro LIKE '820-%'"_s), ukupnoPrijavljeno);
  }
}

ORSEK_ON_EVERY_DATABASE(NovozaposlenaUVirmanima);

}  // namespace
}  // namespace orsek::test
