// A small company made through the program's own commands: January's run
// paid out on 10 February and closed, then February's run made on 25
// February and, still open, re-dated in the main window's header to be paid
// on 10 March, saved and closed. The run files in March: its OPD1 row, its
// surtax return (from its lines and from its IOPPD rows) are March's, and
// February keeps January's payment alone.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/PodaciObracuna.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmMain.h"
#include "foundation/Globals.h"
#include "masterdata/PrijavaPrireza.h"
#include "masterdata/prozori/frmPrirez.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class PomerenaIsplata : public KomandeMeseca<KomandeProzora> {
 protected:
  /// The tax run `broj` withholds.
  Money porezObracuna(int broj) {
    return iznos(u"SELECT SUM(Porez - UPlacenPorez) FROM Obracun WHERE Broj = ?"_s, {broj});
  }
};

TEST_P(PomerenaIsplata, ARedatedOpenRunFilesInItsNewMonth) {
  radnici(4);
  izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik"_s);
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2027, 2, 10));
  ASSERT_EQ(f.rs0().text(u"Mesec"), u"01"_s);
  zakljuci(f);
  noviObracun(f, QDate(2027, 2, 25));
  ASSERT_EQ(f.broj(), 2);
  ASSERT_EQ(f.rs0().text(u"Mesec"), u"02"_s);
  ASSERT_EQ(f.rs0().text(u"UMesecu"), u"02"_s);

  // The saved header's date typed anew, as the user types it.
  auto* datum = f.findChild<QLineEdit*>(u"txtObr%1"_s.arg(polje::Datum));
  ASSERT_NE(datum, nullptr);
  ASSERT_FALSE(datum->isReadOnly());
  datum->setFocus();
  QCoreApplication::processEvents();
  upisi(datum, u"10.03.2027"_s);
  QTest::keyClick(datum, Qt::Key_Tab);
  // The move is told, naming both months, and stays in sight in the next box.
  EXPECT_EQ(f.findChild<QLabel*>(u"sBar"_s)->text(),
            QString::fromUtf8(kMesecIsplatePomeren).arg(u"03/2027"_s, u"02/2027"_s).arg(1));
  auto* upis = f.findChild<QPushButton*>(u"cmdNovi"_s);
  ASSERT_EQ(upis->text(), u"&Upis izmena"_s);
  QTest::mouseClick(upis, Qt::LeftButton);
  EXPECT_EQ(upis->text(), u"&Novi obracun"_s);
  EXPECT_EQ(procitaj(baza(), u"SELECT UMesecu FROM Obracun0 WHERE Broj = 2"_s).toString(), u"03"_s);
  EXPECT_EQ(procitaj(baza(), u"SELECT UGodini FROM Obracun0 WHERE Broj = 2"_s).toString(), u"2027"_s);
  EXPECT_EQ(procitaj(baza(), u"SELECT Isplata FROM Obracun0 WHERE Broj = 2"_s).toInt(), 1);
  EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Obracun WHERE Broj = 2"_s).toInt(), 4) << "the lines stay";

  m_pitanja.obrisi();
  zakljuci(f);
  ASSERT_FALSE(m_pitanja.pitanja().empty());
  EXPECT_TRUE(m_pitanja.pitanja().back().tekst.startsWith(u"Obračun za 02/2027 (mjesec isplate 03/2027)"_s))
      << m_pitanja.tekstovi().join(u'\n').toStdString();

  // Each month's OPD1 row holds the payments made in it.
  for (const auto& [mesec, broj] : {std::pair{"02", 1}, std::pair{"03", 2}}) {
    SCOPED_TRACE(mesec);
    const QVariantList isplata{u"2027"_s, QString::fromLatin1(mesec)};
    EXPECT_EQ(iznos(u"SELECT Bruto FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, isplata),
              iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = ?"_s, {broj}));
    EXPECT_EQ(iznos(u"SELECT PorezPlacen FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, isplata),
              iznos(u"SELECT Porez FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, isplata));
  }
  EXPECT_GT(iznos(u"SELECT Bruto FROM OPD1 WHERE Godina = '2027' AND Mesec = '03'"_s), Money());

  // The surtax return of March by either route carries the re-dated run's
  // tax; February's only January's.
  ASSERT_GT(porezObracuna(2), Money());
  for (bool izIOPPDa : {false, true}) {
    SCOPED_TRACE(izIOPPDa ? "from the report" : "from the lines");
    EXPECT_EQ(porezPrireza(f, izIOPPDa), porezObracuna(2));
  }
  komanda("&4. Prethodni obracun");
  ASSERT_EQ(f.broj(), 1);
  for (bool izIOPPDa : {false, true}) {
    SCOPED_TRACE(izIOPPDa ? "February from the report" : "February from the lines");
    EXPECT_EQ(porezPrireza(f, izIOPPDa), porezObracuna(1));
  }
}

ORSEK_ON_EVERY_DATABASE(PomerenaIsplata);

}  // namespace
}  // namespace orsek::test
