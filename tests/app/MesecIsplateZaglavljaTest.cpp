// The pay-out month of a run as the user sets it in the main window's
// header, on a small company made through the program's own commands: the
// run date and the payment date each move it, of a new header and of a
// saved one; a closed run re-opened and dated into another month takes its
// returns along; and a new run whose month is after its pay-out month is
// asked about at "&Upis obracuna", before anything is written.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/PodaciObracuna.h"
#include "app/PoljaZaglavlja.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "forms/KontekstObrazaca.h"
#include "masterdata/prozori/frmPrirez.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class MesecIsplateZaglavlja : public KomandeMeseca<KomandeProzora> {
 protected:
  QPushButton* upis() { return m_prozor->findChild<QPushButton*>(u"cmdNovi"_s); }
  QString status() { return m_prozor->findChild<QLabel*>(u"sBar"_s)->text(); }
  QString izBaze(const char* kolona, int broj) {
    return procitaj(baza(), u"SELECT %1 FROM Obracun0 WHERE Broj = ?"_s.arg(QLatin1String(kolona)), {broj})
        .toString()
        .trimmed();
  }
  /// The window on `broj` employees with a run made and closed on `danas`.
  frmMain& zakljucenObracun(int broj, const QDate& danas) {
    radnici(broj);
    izvrsi(u"UPDATE Radnik SET JMBG = '010198071' || Radnik"_s);
    frmMain& f = prozorMeseca();
    noviObracun(f, danas);
    zakljuci(f);
    return f;
  }
  int redova(const char* tabela, const char* godina, const char* mesec) {
    return procitaj(baza(), u"SELECT COUNT(*) FROM %1 WHERE Godina = ? AND Mesec = ?"_s.arg(QLatin1String(tabela)),
                    {QString::fromLatin1(godina), QString::fromLatin1(mesec)})
        .toInt();
  }
};

// Either date box, typed and left as the user leaves it, sets the month the
// run is paid out in; a saved run's move is told on the status line.
TEST_P(MesecIsplateZaglavlja, EitherDateBoxMovesThePayOutMonth) {
  radnici(2);
  frmMain& f = prozorMeseca();
  struct Slucaj {
    int polje;
    bool novo;  // typed into a new header, else into the saved one
  };
  int broj = 0;
  for (const Slucaj& s : {Slucaj{polje::DatumIsplate, true}, Slucaj{polje::DatumIsplate, false},
                          Slucaj{polje::Datum, true}, Slucaj{polje::Datum, false}}) {
    SCOPED_TRACE(::testing::Message() << "box " << s.polje << (s.novo ? ", new header" : ", saved header"));
    ++broj;
    const QDate danas = QDate(2026, 1, 18).addMonths(broj * 2);
    const QDate isplata = danas.addMonths(1).addDays(-8);
    const QString mesecIsplate = u"%1"_s.arg(isplata.month(), 2, 10, QLatin1Char('0'));
    f.zivotniTok().danas = [danas] { return danas; };
    QTest::keyClick(&f, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(f.rs0().editMode(), EditMode::Add);
    if (s.novo) otkucaj(f, s.polje, isplata.toString(u"dd.MM.yyyy"_s));
    QTest::mouseClick(upis(), Qt::LeftButton);
    ASSERT_EQ(f.rs0().editMode(), EditMode::None) << m_pitanja.tekstovi().join(u'\n').toStdString();
    ASSERT_EQ(f.broj(), broj);
    if (!s.novo) {
      ASSERT_EQ(izBaze("UMesecu", broj).toInt(), danas.month());
      otkucaj(f, s.polje, isplata.toString(u"dd.MM.yyyy"_s));
      EXPECT_EQ(status(), QString::fromUtf8(kMesecIsplatePomeren)
                              .arg(mesecIsplate + u'/' + QString::number(isplata.year()),
                                   u"%1/%2"_s.arg(danas.month(), 2, 10, QLatin1Char('0')).arg(danas.year()))
                              .arg(1));
      ASSERT_EQ(upis()->text(), u"&Upis izmena"_s);
      QTest::mouseClick(upis(), Qt::LeftButton);
      ASSERT_EQ(f.rs0().editMode(), EditMode::None) << m_pitanja.tekstovi().join(u'\n').toStdString();
    }
    EXPECT_EQ(izBaze("UMesecu", broj), mesecIsplate);
    EXPECT_EQ(izBaze("UGodini", broj), QString::number(isplata.year()));
    EXPECT_EQ(procitaj(baza(), u"SELECT Isplata FROM Obracun0 WHERE Broj = ?"_s, {broj}).toInt(), 1);
  }
}

// December's run closed, re-opened and dated into January files in January
// alone: its OPD1 row goes with it, and the close made again builds
// January's once, with its tax paid once.
TEST_P(MesecIsplateZaglavlja, ARedatedReopenedRunTakesItsReturnsAlong) {
  frmMain& f = zakljucenObracun(3, QDate(2026, 12, 18));
  ASSERT_EQ(f.rs0().text(u"Mesec"), u"11"_s);
  ASSERT_EQ(redova("OPD1", "2026", "12"), 1);

  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  otkucaj(f, polje::DatumIsplate, u"10.01.2027"_s);
  QTest::mouseClick(upis(), Qt::LeftButton);
  ASSERT_EQ(f.rs0().editMode(), EditMode::None) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(izBaze("UMesecu", 1), u"01"_s);
  EXPECT_EQ(redova("OPD1", "2026", "12"), 0) << "December keeps no return of the run";
  EXPECT_EQ(redova("OPD1", "2027", "01"), 1);

  zakljuci(f);
  EXPECT_EQ(redova("OPD1", "2026", "12"), 0);
  ASSERT_EQ(redova("OPD1", "2027", "01"), 1);
  const QVariantList januar{u"2027"_s, u"01"_s};
  EXPECT_EQ(iznos(u"SELECT Bruto FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, januar),
            iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = 1"_s));
  EXPECT_GT(iznos(u"SELECT Porez FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, januar), Money());
  EXPECT_EQ(iznos(u"SELECT PorezPlacen FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, januar),
            iznos(u"SELECT Porez FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, januar));
}

// A month another run is paid out in keeps its return when one of its runs
// is dated away: it is that run's return too.
TEST_P(MesecIsplateZaglavlja, AMonthAnotherRunIsPaidInKeepsItsReturn) {
  frmMain& f = zakljucenObracun(2, QDate(2026, 12, 10));
  kasnijiObracun(f, QDate(2026, 12, 18));
  ASSERT_EQ(f.broj(), 2);
  otkucaj(f, polje::Datum, u"05.01.2027"_s);
  QTest::mouseClick(upis(), Qt::LeftButton);
  ASSERT_EQ(f.rs0().editMode(), EditMode::None) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(izBaze("UMesecu", 2), u"01"_s);
  EXPECT_EQ(redova("OPD1", "2026", "12"), 1);
  EXPECT_EQ(redova("OPD1", "2027", "01"), 0);
}

// Of two runs paid out in December, the one re-opened and dated into
// January leaves December's returns as December's first run alone made
// them: the OPD1 with its tax paid, and the surtax return of what that run
// withheld. Its IOPPD header takes the new payment date; its close builds
// January's OPD1 of its own pay.
TEST_P(MesecIsplateZaglavlja, ARunDatedOutOfASharedMonthLeavesItsReturnsToTheOther) {
  frmMain& f = zakljucenObracun(2, QDate(2026, 12, 10));
  const QVariantList decembar{u"2026"_s, u"12"_s};
  const QVariantList januar{u"2027"_s, u"01"_s};
  const QStringList kolone{u"Bruto"_s,    u"BrRadnika"_s, u"Zarade"_s,      u"Porez"_s,    u"PorezZaUplatu"_s,
                           u"PIO"_s,      u"Zdravstvo"_s, u"Nezaposleni"_s, u"PIO1"_s,     u"Zdravstvo1"_s,
                           u"FondRada"_s, u"Prirez"_s,    u"PorezPlacen"_s, u"PeriodOd"_s, u"PeriodDo"_s};
  const auto red = [&](const QVariantList& mesec) {
    QStringList vrednosti;
    for (const QString& kolona : kolone)
      vrednosti << kolona + u'=' +
                       procitaj(baza(), u"SELECT %1 FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s.arg(kolona), mesec)
                           .toString();
    return vrednosti.join(u", "_s);
  };
  const auto prirez = [&] {
    return procitaj(baza(), u"SELECT IznosPoreza || '/' || Iznos FROM Prirez WHERE Godina = ? AND Mesec = ?"_s,
                    decembar)
        .toString();
  };
  const QString prvog = red(decembar);
  ASSERT_GT(iznos(u"SELECT Bruto FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, decembar), Money());
  // The surtax return opened for December's first run is made of it.
  ASSERT_GT(porezPrireza(f, true), Money());
  const QString prirezPrvog = prirez();

  noviObracun(f, QDate(2026, 12, 18));
  ASSERT_EQ(f.broj(), 2);
  ASSERT_EQ(izBaze("UMesecu", 2), u"12"_s);
  ASSERT_GT(iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = 2"_s), Money());
  // December's returns of both runs: the OPD1 of the whole month, and the
  // surtax return opened after it.
  for (int i = 0; i < 2; ++i) m_pitanja.odgovoriNa(QString::fromLatin1(kPitanjeJednaIliZbirno), vbNo);
  zakljuci(f);
  ASSERT_NE(red(decembar), prvog);
  f.prikazPrireza = [](frmPrirez& p) { QTest::mouseClick(p.findChild<QPushButton*>(u"cmdPr2"_s), Qt::LeftButton); };
  komanda("&9. Prirez na porez");
  ASSERT_NE(prirez(), prirezPrvog) << "computed again, December's surtax return holds both runs";

  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  otkucaj(f, polje::DatumIsplate, u"10.01.2027"_s);
  QTest::mouseClick(upis(), Qt::LeftButton);
  ASSERT_EQ(f.rs0().editMode(), EditMode::None) << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_EQ(izBaze("UMesecu", 2), u"01"_s);
  EXPECT_EQ(red(decembar), prvog) << "December's return holds the first run's pay alone";
  EXPECT_EQ(prirez(), prirezPrvog);
  EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Prirez WHERE Godina = ? AND Mesec = ?"_s, januar).toInt(), 0);
  EXPECT_EQ(procitaj(baza(), u"SELECT DatumPrijema FROM IOPDobr WHERE Broj = 2"_s).toDate(), QDate(2027, 1, 10));
  EXPECT_EQ(procitaj(baza(), u"SELECT DatumPrijema FROM IOPDobr WHERE Broj = 1"_s).toDate(), QDate(2026, 12, 10));

  zakljuci(f);
  EXPECT_EQ(red(decembar), prvog);
  EXPECT_EQ(iznos(u"SELECT Bruto FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, januar),
            iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = 2"_s));
  EXPECT_EQ(iznos(u"SELECT PorezPlacen FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, januar),
            iznos(u"SELECT Porez FROM OPD1 WHERE Godina = ? AND Mesec = ?"_s, januar));
}

// After December's run Ctrl+N proposes January of the next year; the month
// typed back alone makes a December a year late, paid before it. That is
// asked when the header is written, naming both months: No writes nothing
// and leaves the header to be corrected, the year corrected is written
// without a word; Yes writes the run as typed.
TEST_P(MesecIsplateZaglavlja, AMonthAfterItsPayOutMonthIsAskedBeforeAnyLine) {
  radnici(2);
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2027, 1, 10), [&] {
    otkucaj(f, polje::Godina, u"2026"_s);
    otkucaj(f, polje::Mesec, u"12"_s);
  });
  ASSERT_EQ(f.broj(), 1);
  ASSERT_EQ(f.rs0().text(u"Godina"), u"2026"_s);
  const QString pitanje = QString::fromUtf8(kPitanjeUpisIsplataPreObracuna).arg(u"12/2027"_s, u"02/2027"_s);
  for (const int odgovor : {vbNo, vbYes}) {
    SCOPED_TRACE(odgovor == vbYes ? "Yes" : "No");
    m_pitanja.obrisi();
    f.zivotniTok().danas = [] { return QDate(2027, 2, 10); };
    QTest::keyClick(&f, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(f.rs0().editMode(), EditMode::Add);
    ASSERT_EQ(f.rs0().text(u"Godina"), u"2027"_s);
    ASSERT_EQ(f.rs0().text(u"Mesec"), u"01"_s);
    otkucaj(f, polje::Mesec, u"12"_s);
    m_pitanja.dodajOdgovor(odgovor);
    QTest::mouseClick(upis(), Qt::LeftButton);
    ASSERT_EQ(m_pitanja.pitanja().size(), 1u) << m_pitanja.tekstovi().join(u'\n').toStdString();
    EXPECT_EQ(m_pitanja.pitanja().front().tekst, pitanje);
    if (odgovor == vbNo) {
      EXPECT_EQ(f.rs0().editMode(), EditMode::Add);
      EXPECT_EQ(upis()->text(), u"&Upis obracuna"_s);
      EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Obracun0"_s).toInt(), 1);
      EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Obracun WHERE Broj <> 1"_s).toInt(), 0);
      // The year corrected, the run is written without a word.
      m_pitanja.obrisi();
      otkucaj(f, polje::Godina, u"2026"_s);
      QTest::mouseClick(upis(), Qt::LeftButton);
      EXPECT_TRUE(m_pitanja.pitanja().empty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
      ASSERT_EQ(f.rs0().editMode(), EditMode::None);
      EXPECT_EQ(izBaze("Godina", 2), u"2026"_s);
      EXPECT_EQ(izBaze("Mesec", 2), u"12"_s);
      EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Obracun WHERE Broj = 2"_s).toInt(), 2);
    } else {
      ASSERT_EQ(f.rs0().editMode(), EditMode::None);
      EXPECT_EQ(izBaze("Godina", 3), u"2027"_s);
      EXPECT_EQ(izBaze("Mesec", 3), u"12"_s);
      EXPECT_EQ(izBaze("UMesecu", 3), u"02"_s);
      EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Obracun WHERE Broj = 3"_s).toInt(), 2);
    }
  }
}

ORSEK_ON_EVERY_DATABASE(MesecIsplateZaglavlja);

}  // namespace
}  // namespace orsek::test
