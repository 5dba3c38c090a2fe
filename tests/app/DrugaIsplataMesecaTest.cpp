// A small company made on the blank company database through the program's
// own commands: November's run paid out on 10 December, with a line of an
// agreed gross with sick leave and a net travel allowance typed into its grid
// and a net telephone allowance typed into another line's entry window,
// and a second run of November (a bonus) paid out on 20 December. Each run
// is a payment reported under a header of its own: every person's rows add
// up to the net the line pays, the surtax return of December by either
// route carries the tax both runs withheld, the filing file holds each
// payment once, and the recapitulation and the M4 follow.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "annual/prozori/frmM4.h"
#include "app/LinijeObracunaModel.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "foundation/Globals.h"
#include "ioppd/FajlIOPPD.h"
#include "masterdata/PrijavaPrireza.h"
#include "masterdata/prozori/frmPrirez.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class DrugaIsplataMeseca : public KomandeMeseca<KomandeProzora> {
 protected:
  /// Four employees; the first with an agreed gross of 1,400.00.
  void kompanija() {
    radnici(4);
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?"_s, {QDate(2015, 1, 1)});
    izvrsi(u"UPDATE Radnik SET Plata = ?, Koeficijent = ? WHERE Radnik = '0001'"_s,
           {Money::fromUnits(1400).toSqlValue(), Money::fromUnits(1).toSqlValue()});
  }

  /// November paid out on 10 December, with sick leave and a net
  /// travel allowance on the agreed gross; then a bonus run of November paid
  /// out on 20 December, with a bonus typed to three of them. Both closed.
  frmMain& dveIsplateNovembra() {
    kompanija();
    frmMain& f = prozorMeseca();
    noviObracun(f, QDate(2025, 12, 10));
    EXPECT_EQ(f.rs0().text(u"Mesec"), u"11"_s);
    m_bruto = linija("Bruto", 1, "0001");
    auto* grid = f.findChild<QTableView*>(u"grid"_s);
    EXPECT_NE(grid, nullptr);
    if (grid != nullptr) {
      upisiUGrid(*grid, "0001", "BolovanjeDo60Sati", "24");
      m_netoBezPutnih = linija("Neto", 1, "0001");
      upisiUGrid(*grid, "0001", "NetoPutniTroskovi", "30");
      // A net telephone allowance typed in the entry window ("Sati") of
      // another line, and the window left with Esc.
      LinijeObracunaModel& linije = f.podaci().linije();
      int red = 0;
      while (red < linije.rowCount() && linije.index(red, kolonaLinija("Radnik")).data().toString() != u"0002"_s) ++red;
      grid->setCurrentIndex(grid->model()->index(red, kolonaLinija("Radnik")));
      m_netoBezTelefona = linija("Neto", 1, "0002");
      whenModalShown<frmNeto>([](frmNeto& prozor) {
        EXPECT_EQ(prozor.findChild<QLabel*>(u"lblRadnik1"_s)->text(), u"0002"_s);
        QLineEdit* telefon = prozor.findChild<QLineEdit*>(u"txtNeto13"_s);
        telefon->setFocus();
        upisi(telefon, u"30"_s);
        QTest::keyClick(telefon, Qt::Key_Escape);
      });
      komanda("&6. Obračun preko sati");
    }
    zakljuci(f);
    m_prviRedovi = redoviIOPPD(1);
    // The bonus: a run of November typed over the next month's header.
    noviObracun(f, QDate(2025, 12, 20), [&f] {
      EXPECT_TRUE(f.podaci().ProveriPolje(polje::Mesec, u"11"_s).prihvaceno);
      EXPECT_TRUE(f.podaci().ProveriPolje(polje::Godina, u"2025"_s).prihvaceno);
      EXPECT_TRUE(f.podaci().ProveriPolje(polje::Od, u"01.11.2025"_s).prihvaceno);
      EXPECT_TRUE(f.podaci().ProveriPolje(polje::Do, u"30.11.2025"_s).prihvaceno);
    });
    EXPECT_EQ(f.rs0().text(u"Mesec"), u"11"_s);
    EXPECT_EQ(f.rs0().text(u"UMesecu"), u"12"_s);
    EXPECT_EQ(f.broj(), 2);
    // November's run paid the month's hours: the bonus run pays only what is
    // typed into it, a bonus to three of them.
    EXPECT_EQ(iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = 2"_s), Money());
    aktiviraj(f);
    if (grid != nullptr)
      for (const char* radnik : {"0002", "0003", "0004"}) upisiUGrid(*grid, radnik, "Ucinak", "150");
    zakljuci(f);
    m_rekapDruge = {iznos(u"SELECT SUM(Neto) FROM Rekap"_s), iznos(u"SELECT SUM(Porez) FROM Rekap"_s)};
    return f;
  }

  Money m_bruto, m_netoBezPutnih, m_netoBezTelefona;
  QStringList m_prviRedovi;
  /// The net and tax of the recapitulation that closing the bonus run made from its report.
  std::pair<Money, Money> m_rekapDruge;
};

TEST_P(DrugaIsplataMeseca, EachPaymentOfAMonthIsReportedOnceAndEveryNetAsPaid) {
  frmMain& f = dveIsplateNovembra();
  ASSERT_FALSE(HasFailure()) << m_pitanja.tekstovi().join(u'\n').toStdString();

  // An agreed gross is paid to the cent, once in the month: the bonus run
  // does not pay it again; a typed net travel allowance is paid as typed, on
  // top of the rest of the line's net.
  EXPECT_EQ(m_bruto, Money::fromUnits(1400));
  EXPECT_EQ(linija("Bruto", 2, "0001"), Money());
  EXPECT_EQ(linija("NetoPutniTroskovi", 1, "0001"), Money::fromUnits(30));
  EXPECT_EQ(linija("Neto", 1, "0001") - m_netoBezPutnih, Money::fromUnits(30));
  // So is a net telephone allowance typed in the entry window.
  EXPECT_EQ(linija("Telefon", 1, "0002"), Money::fromUnits(30));
  EXPECT_EQ(linija("Neto", 1, "0002") - m_netoBezTelefona, Money::fromUnits(30));

  // Each payment has a header of its own; the first payment's rows are as
  // its close wrote them.
  EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM IOPDobr WHERE Godina = '2025' AND Mjesec = '11'"_s).toInt(), 2);
  EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(DISTINCT ZaglavljeID) FROM IOPPD WHERE Broj = 2"_s).toInt(), 1);
  EXPECT_EQ(redoviIOPPD(1), m_prviRedovi);

  // Every person's rows of a payment owe the tax the line owes and add up to the net the line pays.
  for (int broj : {1, 2}) redoviKaoLinije(broj, broj == 1 ? 4 : 3);
  // The travel row carries the typed net, and the pay rows only the rest.
  EXPECT_EQ(iznos(u"SELECT Neto FROM IOPPD WHERE Broj = 1 AND Radnik = '0001' AND OsnovID = 11"_s),
            Money::fromUnits(30));

  // The recapitulation the bonus run's close made from its report.
  EXPECT_EQ(m_rekapDruge.first, iznos(u"SELECT SUM(Neto) FROM Obracun WHERE Broj = 2"_s));
  EXPECT_EQ(m_rekapDruge.second, iznos(u"SELECT SUM(Porez - UPlacenPorez) FROM Obracun WHERE Broj = 2"_s));
  EXPECT_GT(m_rekapDruge.second, Money());

  // The surtax return of December by either route: the tax both runs withheld.
  const Money porezDecembra = iznos(
      u"SELECT SUM(o.Porez - o.UPlacenPorez) FROM Obracun o INNER JOIN Obracun0 h ON h.Broj = o.Broj "
      u"WHERE h.UGodini = '2025' AND h.UMesecu = '12'"_s);
  for (bool izIOPPDa : {true, false}) {
    SCOPED_TRACE(izIOPPDa ? "from the report" : "from the lines");
    gPodesavanja.gRekapitulacijaIzIOPPDa = izIOPPDa;
    Money porez;
    f.prikazPrireza = [&](frmPrirez& p) { porez = p.prijava().rsPrirez().money(u"IznosPoreza"); };
    komanda("&9. Prirez na porez");
    EXPECT_EQ(porez, porezDecembra);
  }

  // The filing file of November as the report window writes it: the rows of
  // the month, each payment's once.
  Recordset redovi;
  ASSERT_TRUE(redovi.open(baza(),
                          u"SELECT * FROM IOPPD WHERE Godina = '2025' AND Mjesec = '11' ORDER BY Radnik, "
                          u"OsnovID, PeriodOd"_s));
  QString greska;
  const std::optional<QByteArray> fajl = TekstFajlaIOPPD(redovi, {u"02345678"_s, u"2025"_s, u"11"_s}, greska);
  ASSERT_TRUE(fajl) << greska.toStdString();
  const QByteArray jmbg = "0202980710001";
  EXPECT_EQ(fajl->count(jmbg),
            procitaj(baza(), u"SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0001' AND Mjesec = '11'"_s).toInt());

  // The M4 of 2025 from the report: both payments' gross, once.
  frmM4* prozorM4 = popunjenM4(u"2025"_s);
  ASSERT_NE(prozorM4, nullptr);
  frmM4& m4 = *prozorM4;
  for (const char* radnik : {"0001", "0002"}) {
    SCOPED_TRACE(radnik);
    const QVariantList p{QString::fromLatin1(radnik)};
    EXPECT_EQ(
        iznos(u"SELECT COALESCE(Bruto, 0) + COALESCE(BrutoNaknade, 0) FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s,
              p),
        iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Radnik = ?"_s, p));
    EXPECT_EQ(procitaj(baza(), u"SELECT Meseci FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s, p).toInt(), 1);
  }
  m4.close();
}

ORSEK_ON_EVERY_DATABASE(DrugaIsplataMeseca);

}  // namespace
}  // namespace orsek::test
