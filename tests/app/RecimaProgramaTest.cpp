// A small company made on the blank company database, with a new hire
// among its employees, its December worked through the main window: a cell
// of the lines' grid opened and closed without typing writes nothing, the
// run closes with the new hire's report row, and OPD2 asked for a range of
// employees whose first code comes after its last is refused in words
// naming the range, never as a year without data or with an error number.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "NetaknutaCelija.h"
#include "ProcitanePoruke.h"
#include "app/SpiskoviListici.h"
#include "app/frmMain.h"
#include "foundation/Globals.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class RecimaPrograma : public KomandeMeseca<KomandeProzora> {
 protected:
  RadnaGodinaPrograma m_radnaGodina{QStringLiteral("2025")};
};

TEST_P(RecimaPrograma, AMonthOfANewCompanyIsToldInTheProgramsWords) {
  QTemporaryDir folder;
  const QString stariPut = gPutBaze;
  gPutBaze = folder.path();
  ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  petNacinaPlate();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);

  // "Granica" opened by F2 and closed by Enter: nothing is written or told.
  QTableView& g = *f.findChild<QTableView*>(u"grid"_s);
  const QVariant granica = procitaj(baza(), u"SELECT Granica FROM Obracun WHERE Broj = 1 AND Radnik = '0001'"_s);
  m_pitanja.obrisi();
  EXPECT_FALSE(otvoriIZatvoriCeliju(g, "0001", "Granica").isEmpty());
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(procitaj(baza(), u"SELECT Granica FROM Obracun WHERE Broj = 1 AND Radnik = '0001'"_s), granica);

  // The close writes the new hire's row on her own basis.
  zakljuci(f);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(iznos(u"SELECT OsnovID FROM IOPPD WHERE Broj = 1 AND Radnik = '0005'"_s), Money::fromUnits(42));

  // OPD2 of a range typed the wrong way round.
  int izvestaja = 0;
  f.spiskovi().izborRadnika = [](const QString&, const QString&) {
    return std::optional(OpsegRadnika{u"0005"_s, u"0001"_s});
  };
  f.spiskovi().noviIzvestaj = [&] {
    ++izvestaja;
    return frmIzvestaji::novi();
  };
  m_pitanja.obrisi();
  clearRecordedMessages();
  komanda("&7. Obrazac OPD2 (iz IOPPD-a)");
  const QStringList poruke = procitanePoruke(m_pitanja);
  ASSERT_EQ(poruke.size(), 1) << poruke.join(u'\n').toStdString();
  EXPECT_TRUE(poruke.front().contains(u"Opseg radnika od 0005 do 0001 je obrnut"_s)) << poruke.front().toStdString();
  EXPECT_FALSE(poruke.front().contains(u"godinu"_s)) << poruke.front().toStdString();
  bezIzvestajaOGresci(poruke);
  EXPECT_EQ(izvestaja, 0);
  gPutBaze = stariPut;
}

// A company whose table of payment bases lacks the new hires' one (filled
// from an exchange file, or made before it) closes its run all the same: the
// fill gives it the basis it writes by itself, and the close tells only
// that the run is closed.
TEST_P(RecimaPrograma, ARunWithANewHireClosesWhenTheBasesLackHers) {
  petNacinaPlate();
  izvrsi(u"DELETE FROM IOPPDOsnov WHERE OsnovID = 42"_s);
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);
  m_pitanja.obrisi();
  clearRecordedMessages();
  zakljuci(f);
  const QStringList poruke = procitanePoruke(m_pitanja);
  ASSERT_EQ(poruke.size(), 1) << poruke.join(u'\n').toStdString();
  EXPECT_TRUE(poruke.front().contains(u"je zaključen"_s)) << poruke.front().toStdString();
  bezIzvestajaOGresci(poruke);
  EXPECT_EQ(iznos(u"SELECT OsnovID FROM IOPPD WHERE Broj = 1 AND Radnik = '0005'"_s), Money::fromUnits(42));
  EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM IOPPDOsnov WHERE OsnovID = 42"_s), Money::fromUnits(1));
}

ORSEK_ON_EVERY_DATABASE(RecimaPrograma);

}  // namespace
}  // namespace orsek::test
