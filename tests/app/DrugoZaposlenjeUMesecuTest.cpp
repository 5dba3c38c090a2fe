// December 2025 of a small company paid through the main window, with an
// employee on an agreed net of 1,000 who leaves on Sunday 14.12 and is hired
// again on Monday 15.12: the regular run pays his first employment (10 of
// the month's 23 working days), a correction run his second (the other 13).
// The re-hire is typed in his card once after the regular run is closed and
// once while it is still open. Either way the regular run's line keeps the
// days and the pay of the first employment, through its close, a re-open
// and close and a fill of its report from the IOPPD window; the correction
// run's line pays the second employment its share of the agreement, each
// run's payslip and report date the line by the days it paid, and the
// year's M4 counts December whole.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/PoljaZaglavlja.h"
#include "app/SpiskoviListici.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "ioppd/prozori/frmIOPD.h"
#include "support/ModalWindow.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

const QDate kPrvi(2025, 12, 1), kPoslednji(2025, 12, 31);
const QDate kOtisao(2025, 12, 14), kPonovo(2025, 12, 15);
using Dani = std::pair<std::optional<QDate>, std::optional<QDate>>;
const Dani kPrvoZaposlenje{kPrvi, kOtisao}, kDrugoZaposlenje{kPonovo, kPoslednji};
// November's run, then December's regular and correction runs.
constexpr int kRedovan = 2, kKorekcija = 3;

class DrugoZaposlenjeUMesecu : public KomandeMeseca<KomandeProzora> {
 protected:
  /// 0101 on an agreed net of 1,000 leaving on 14.12, and 0002 paid by his
  /// coefficient all month.
  frmMain& kompanija() {
    radnici(2);
    izvrsi(u"UPDATE Radnik SET Radnik = '0101' WHERE Radnik = '0001'"_s);
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?, StazObracunaj = %1"_s.arg(
               LogickaVrednostSql(kind(), false)),
           {QDate(2015, 1, 1)});
    izvrsi(u"UPDATE Radnik SET NetoPlata = 1000, Plata = 0, Koeficijent = 1, DatumDo = ? WHERE Radnik = '0101'"_s,
           {kOtisao});
    return prozorMeseca();
  }

  /// The re-hire as the card takes it: a new hire date, and Yes to the
  /// card's question whether he is hired again (which clears the leaving).
  void ponovoZaposlen() {
    uredi("0101", {{"DatumZaposlenja", "15.12.2025"}}, vbYes);
    ASSERT_FALSE(kaoDatum(procitaj(baza(), u"SELECT DatumDo FROM Radnik WHERE Radnik = '0101'"_s)).has_value());
  }

  /// November paid and closed, then the regular run of December made on 10
  /// January, its fund of 23 working days of 8 hours typed in the header.
  void redovan(frmMain& f) {
    noviObracun(f, QDate(2025, 12, 10));
    ASSERT_EQ(f.rs0().text(u"Mesec"), u"11"_s);
    zakljuciBezPitanja(f);
    noviObracun(f, QDate(2026, 1, 10), [&] {
      otkucaj(f, polje::Fond, u"184"_s);
      otkucaj(f, polje::Rad, u"184"_s);
    });
    ASSERT_EQ(f.broj(), kRedovan);
    ASSERT_EQ(f.rs0().text(u"Godina"), u"2025"_s);
    ASSERT_EQ(f.rs0().text(u"Mesec"), u"12"_s);
    m_netoRedovnog = linija("Neto", kRedovan, "0101");
  }

  /// The correction run of December made on 20 January, closed.
  void korekcija(frmMain& f) {
    noviKorektivni(f);
    zakljuciBezPitanja(f);
  }

  /// The correction run of December made on 20 January.
  void noviKorektivni(frmMain& f) {
    // The month after the last run's is offered: December 2025 is typed
    // back, with no hours and no start earnings.
    noviObracun(f, QDate(2026, 1, 20), [&] {
      otkucaj(f, polje::Godina, u"2025"_s);
      otkucaj(f, polje::Mesec, u"12"_s);
      otkucaj(f, polje::Rad, u"0"_s);
      otkucaj(f, polje::TopliObrok, u"0"_s);
    });
    ASSERT_EQ(f.broj(), kKorekcija);
    ASSERT_EQ(f.rs0().text(u"Godina"), u"2025"_s);
    ASSERT_EQ(f.rs0().text(u"Mesec"), u"12"_s);
  }

  /// The run on screen closed; the close's check of lines against the cards
  /// asks about none.
  void zakljuciBezPitanja(frmMain& f) {
    m_pitanja.obrisi();
    zakljuci(f);
    const QString pitanje = QString::fromUtf8(kPitanjeLinijeVanKartice).section(u':', 0, 0);
    for (const QString& t : m_pitanja.tekstovi()) EXPECT_FALSE(t.startsWith(pitanje)) << t.toStdString();
  }

  /// The first two columns of the query's first row as days "dd.MM.yyyy-dd.MM.yyyy".
  std::string dani(const QString& sql, const QVariantList& p) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), sql, p)) << baza().lastErrorText().toStdString();
    if (!rs.isOpen() || rs.eof()) return {};
    return tekst({kaoDatum(rs.value(0)), kaoDatum(rs.value(1))});
  }
  static std::string tekst(const Dani& d) {
    const auto dan = [](const std::optional<QDate>& x) { return x ? x->toString(u"dd.MM.yyyy"_s) : u"-"_s; };
    return (dan(d.first) + u'-' + dan(d.second)).toStdString();
  }

  /// The days run `broj`'s line of 0101 records, its payslip and its report
  /// rows give him (a period that starts or ends with the month's is left
  /// open on that side in the report).
  void placeno(int broj, const Dani& period) {
    SCOPED_TRACE(broj);
    const std::string placeni = tekst(period);
    EXPECT_EQ(dani(u"SELECT ZaposlenOd, ZaposlenDo FROM Obracun WHERE Broj = ? AND Radnik = '0101'"_s, {broj}), placeni)
        << "line";
    const std::optional<UpitSpiska> upit = UpitListica({broj, u"2025"_s, u"12"_s, false}, std::nullopt);
    ASSERT_TRUE(upit);
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), upit->sql, upit->parametri)) << baza().lastErrorText().toStdString();
    for (; !rs.eof() && rs.text(u"Radnik").trimmed() != u"0101"_s; rs.moveNext()) {
    }
    ASSERT_FALSE(rs.eof()) << "no payslip";
    EXPECT_EQ(tekst({kaoDatum(rs.value(u"Od")), kaoDatum(rs.value(u"DoDatuma"))}), placeni) << "payslip";
    EXPECT_EQ(dani(u"SELECT MIN(COALESCE(PeriodOd, ?)), MAX(COALESCE(PeriodDo, ?)) FROM IOPPD "
                   u"WHERE Broj = ? AND Radnik = '0101'"_s,
                   {kPrvi, kPoslednji, broj}),
              placeni)
        << "IOPPD";
    // The report's pay row carries the line's own gross, and its rows the
    // line's tax and net.
    EXPECT_EQ(iznos(u"SELECT SUM(Bruto) FROM IOPPD WHERE Broj = ? AND Radnik = '0101' AND OsnovID = 1"_s, {broj}),
              linija("Bruto", broj, "0101"));
    redoviKaoLinije(broj, broj == kRedovan ? 2 : 1);
  }

  /// December's report filled again from the IOPPD window for the run on screen.
  void popuniIOPPD() {
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      upisi(w.txtGodina(), u"2025"_s);
      upisi(w.txtMesec(), u"12"_s);
      m_pitanja.dodajOdgovor(vbYes);
      QTest::mouseClick(w.dugme(u"cmdPopuni"_s), Qt::LeftButton);
      QTest::mouseClick(w.dugme(u"cmdIzlaz"_s), Qt::LeftButton);
    });
    komanda("&4. Obrazac IOPPD");
  }

  /// The month as both runs paid it, then the regular run opened again, its
  /// report filled again from its window and the run closed again: each line
  /// keeps the employment it paid.
  void obaZaposlenja(frmMain& f) {
    // The first employment: 10 of the month's 23 working days of 8 hours,
    // paid its share of the agreed net as the run was made (to the cent its
    // gross in whole cents reaches beside its service amount).
    const Money prvi = m_netoRedovnog, drugi = *Money::parse(u"565.22"_s);
    const Money cent = *Money::parse(u"0.01"_s), udeo = *Money::parse(u"434.78"_s);
    EXPECT_TRUE(prvi - udeo <= cent && udeo - prvi <= cent) << prvi.toPlainText().toStdString();
    EXPECT_EQ(linija("Neto", kRedovan, "0101"), prvi);
    EXPECT_EQ(linija("Fond", kRedovan, "0101"), Money::fromUnits(80));
    // The second: the other 13, its share of the agreed net paid in full on
    // the month's pay, and nothing more to the one paid all month.
    EXPECT_EQ(linija("Neto", kKorekcija, "0101"), drugi);
    EXPECT_EQ(linija("Fond", kKorekcija, "0101"), Money::fromUnits(104));
    EXPECT_EQ(linija("RedovanRadSati", kKorekcija, "0101"), Money::fromUnits(104));
    EXPECT_EQ(linija("KumulativPre", kKorekcija, "0101"), linija("Ukupno", kRedovan, "0101"));
    EXPECT_EQ(linija("Bruto", kKorekcija, "0002"), Money());
    const Money bruto = linija("Bruto", kRedovan, "0101");
    placeno(kRedovan, kPrvoZaposlenje);
    placeno(kKorekcija, kDrugoZaposlenje);

    komanda("&4. Prethodni obracun");
    ASSERT_EQ(f.broj(), kRedovan);
    m_pitanja.dodajOdgovor(vbYes);
    komanda("&2. Zakljuci obracun");
    ASSERT_FALSE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
    popuniIOPPD();
    placeno(kRedovan, kPrvoZaposlenje);
    zakljuciBezPitanja(f);
    EXPECT_EQ(linija("Neto", kRedovan, "0101"), prvi);
    EXPECT_EQ(linija("Bruto", kRedovan, "0101"), bruto);
    placeno(kRedovan, kPrvoZaposlenje);

    // The year's M4 counts November and the whole of December: the days of
    // the two employments, one after the other.
    ASSERT_NE(popunjenM4(u"2025"_s), nullptr);
    const QVariantList radnik{u"0101"_s};
    EXPECT_EQ(procitaj(baza(), u"SELECT Meseci FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s, radnik).toInt(), 2);
    EXPECT_EQ(procitaj(baza(), u"SELECT Dana FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s, radnik).toInt(), 0);
  }

  Money m_netoRedovnog;
};

TEST_P(DrugoZaposlenjeUMesecu, ARehireTypedAfterTheRegularRunIsPaidByTheCorrectionRun) {
  frmMain& f = kompanija();
  redovan(f);
  zakljuciBezPitanja(f);
  ponovoZaposlen();
  korekcija(f);
  ASSERT_FALSE(HasFailure()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  obaZaposlenja(f);
}

TEST_P(DrugoZaposlenjeUMesecu, ARehireTypedWhileTheRegularRunIsOpenLeavesItsPaidLine) {
  frmMain& f = kompanija();
  redovan(f);
  ponovoZaposlen();
  zakljuciBezPitanja(f);
  korekcija(f);
  ASSERT_FALSE(HasFailure()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  obaZaposlenja(f);
}

TEST_P(DrugoZaposlenjeUMesecu, ARehireTypedWhileTheCorrectionRunIsOpenMakesItsLineTheSecondEmployments) {
  frmMain& f = kompanija();
  redovan(f);
  zakljuciBezPitanja(f);
  // Made before the re-hire is typed: a line of the days already paid, paying nothing.
  noviKorektivni(f);
  ASSERT_EQ(linija("Neto", kKorekcija, "0101"), Money());
  ponovoZaposlen();
  // The close names the line with what it would pay made again; Yes.
  m_pitanja.obrisi();
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeLinijeVanKartice).section(u':', 0, 0), vbYes);
  zakljuci(f);
  ASSERT_FALSE(HasFailure()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(m_pitanja.tekstovi().join(u'\n').contains(
      u"dani 01.12.2025-14.12.2025 → 15.12.2025-31.12.2025; neto 0,00 → 565,22"_s))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  obaZaposlenja(f);
}

TEST_P(DrugoZaposlenjeUMesecu, TheSecondEmploymentsLineTouchedInTheGridKeepsItsHours) {
  frmMain& f = kompanija();
  redovan(f);
  zakljuciBezPitanja(f);
  ponovoZaposlen();
  noviKorektivni(f);
  ASSERT_EQ(linija("Neto", kKorekcija, "0101"), *Money::parse(u"565.22"_s));
  // The hours the regular run paid were of the first employment: the line's
  // own days are the month's to pay, whichever way its hours are worked out
  // again, and its fund holds no room for more.
  QTableView& grid = *f.findChild<QTableView*>(u"grid"_s);
  upisiUGrid(grid, "0101", "GodisnjiSati", "0");
  upisiUGrid(grid, "0101", "PorodiljeSati", "200");
  upisiUGrid(grid, "0002", "GodisnjiSati", "0");
  EXPECT_EQ(linija("RedovanRadSati", kKorekcija, "0101"), Money::fromUnits(104));
  EXPECT_EQ(linija("PorodiljeSati", kKorekcija, "0101"), Money());
  EXPECT_EQ(linija("Neto", kKorekcija, "0101"), *Money::parse(u"565.22"_s));
  // The one paid all month by the regular run is paid nothing again.
  EXPECT_EQ(linija("Bruto", kKorekcija, "0002"), Money());
}

ORSEK_ON_EVERY_DATABASE(DrugoZaposlenjeUMesecu);

}  // namespace
}  // namespace orsek::test
