// A small company made on the blank company database and paid by the
// program's own commands, where one figure is carried into another report:
// two employees who leave on 15 October and on Sunday 19 October and are
// hired again on 9 December, a hire of November whose October line pays
// nothing, agreed nets beside a coefficient with the minimum pay set, and a
// working pensioner who pays tax. Each month's IOPPD rows keep the period
// its line paid (the Sunday of the leaving, not the Friday before), however
// often the month is filled, its rows deleted by hand or not; the M4 counts
// only the days of employment; the OPD3 takes no period from a line that
// pays nothing; the agreed nets are paid; and the surtax return by either
// route carries the tax every line withheld.
#include "GlavniProzorTestPomoc.h"
#include "PopunaOPD23.h"
#include "annual/PopunaM4.h"
#include "annual/prozori/frmM4.h"
#include "app/frmMain.h"
#include "calculation/KorekcijaDoMinimalca.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "ioppd/prozori/frmIOPD.h"
#include "masterdata/prozori/frmPrirez.h"
#include "support/ModalWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class PutPonovnogZaposlenja : public KomandeProzora {
 protected:
  struct Radnik {
    const char* sifra;
    const char* koeficijent;
    const char* plata;
    const char* netoPlata;
    int status;
    bool stazObracunaj;
    QDate zaposlen, otisao;
  };

  /// The employees of the register, changed as the test needs.
  void kompanija(const std::vector<Radnik>& firma) {
    radnici(static_cast<int>(firma.size()));
    for (const Radnik& r : firma)
      izvrsi(
          u"UPDATE Radnik SET Koeficijent = ?, Plata = ?, NetoPlata = ?, Status = ?, StazObracunaj = %1, "
          u"DatumZaposlenja = ?, DatumDo = ?, JMBG = '010198071' || Radnik WHERE Radnik = ?"_s.arg(
              LogickaVrednostSql(kind(), r.stazObracunaj)),
          {Money::parse(QString::fromLatin1(r.koeficijent))->toSqlValue(),
           Money::parse(QString::fromLatin1(r.plata))->toSqlValue(),
           Money::parse(QString::fromLatin1(r.netoPlata))->toSqlValue(), r.status, r.zaposlen,
           r.otisao.isValid() ? QVariant(r.otisao) : QVariant(QMetaType::fromType<QDate>()),
           QString::fromLatin1(r.sifra)});
    m_podesavanja.gKumulativ3 = true;  // a run is paid out in the month it is made
  }

  /// A new run made the day `danas` in its two steps, as the user makes it.
  void noviObracun(frmMain& f, const QDate& danas, const char* mesec) {
    f.zivotniTok().danas = [danas] { return danas; };
    komanda("&1. Novi Obracun");
    komanda("&1. Novi Obracun");
    EXPECT_EQ(f.rs0().text(u"Mesec"), QString::fromLatin1(mesec)) << m_pitanja.tekstovi().join(u'\n').toStdString();
  }

  /// The run closed as the user closes it: its month's report filled first.
  void zakljuci(frmMain& f) {
    m_pitanja.dodajOdgovor(vbYes);
    komanda("&2. Zakljuci obracun");
    ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  }

  /// The periods of an employee's rows of a run: one pair when all agree.
  QStringList periodi(int broj, const char* radnik) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), u"SELECT DISTINCT PeriodOd, PeriodDo FROM IOPPD WHERE Broj = ? AND Radnik = ?"_s,
                        {broj, QString::fromLatin1(radnik)}));
    QStringList p;
    for (; !rs.eof(); rs.moveNext())
      p << kaoDatum(rs.value(u"PeriodOd")).value_or(QDate()).toString(u"dd.MM.yyyy"_s) + u'-' +
               kaoDatum(rs.value(u"PeriodDo")).value_or(QDate()).toString(u"dd.MM.yyyy"_s);
    return p;
  }

  /// The month's report filled again through the IOPPD window's "Popuni".
  void popuniPonovo(const char* godina, const char* mesec) {
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      upisi(w.txtGodina(), QString::fromLatin1(godina));
      upisi(w.txtMesec(), QString::fromLatin1(mesec));
      m_pitanja.dodajOdgovor(vbYes);
      QTest::mouseClick(w.dugme(u"cmdPopuni"_s), Qt::LeftButton);
      QTest::mouseClick(w.dugme(u"cmdIzlaz"_s), Qt::LeftButton);
    });
    komanda("&4. Obrazac IOPPD");
  }
};

TEST_P(PutPonovnogZaposlenja, AReHireKeepsEachMonthsPeriodAndCountsOnlyTheDaysOfEmployment) {
  kompanija({
      {"0001", "10", "0", "0", 1, false, QDate(2015, 1, 1), QDate()},
      {"0002", "10", "0", "0", 1, false, QDate(2015, 1, 1), QDate(2025, 10, 15)},  // leaves on a Wednesday
      {"0003", "10", "0", "0", 1, false, QDate(2025, 11, 3), QDate()},             // hired on a Monday
      {"0004", "10", "0", "0", 1, false, QDate(2015, 1, 1), QDate(2025, 10, 19)},  // leaves on a Sunday
  });
  frmMain& f = ucitajProzor();
  noviObracun(f, QDate(2025, 11, 10), "10");
  zakljuci(f);
  noviObracun(f, QDate(2025, 12, 10), "11");
  zakljuci(f);
  // Hired again, as the card is typed: a new hire date and no leaving date.
  ASSERT_TRUE(
      baza().execute(u"UPDATE Radnik SET DatumZaposlenja = ?, DatumDo = NULL WHERE Radnik IN ('0002', '0004')"_s,
                     {QDate(2025, 12, 9)}));
  noviObracun(f, QDate(2026, 1, 10), "12");
  zakljuci(f);
  ASSERT_FALSE(HasFailure());
  ASSERT_GT(linija("Bruto", 1, "0002"), Money());
  ASSERT_EQ(linija("Bruto", 1, "0003"), Money()) << "hired after October, his October line pays nothing";
  ASSERT_EQ(linija("Bruto", 2, "0002"), Money()) << "away in November";

  // October's report, as closing made it and as its window fills it again
  // after the re-hire: the days October's line paid.
  struct Period {
    int broj;
    const char* radnik;
    const char* period;
  };
  const Period kakoJePlaceno[] = {{1, "0002", "01.10.2025-15.10.2025"},
                                  {1, "0004", "01.10.2025-19.10.2025"},
                                  {1, "0001", "01.10.2025-31.10.2025"},
                                  {2, "0003", "03.11.2025-30.11.2025"},
                                  {3, "0002", "09.12.2025-31.12.2025"}};
  QStringList oktobar;
  for (const char* kada : {"closed", "filled again", "filled again after its rows were deleted by hand"}) {
    SCOPED_TRACE(kada);
    for (const Period& p : kakoJePlaceno)
      EXPECT_EQ(periodi(p.broj, p.radnik), QStringList{QString::fromLatin1(p.period)}) << p.radnik << " " << p.broj;
    if (qstrcmp(kada, "filled again") == 0) {
      // The month's rows deleted by hand: the lines themselves still hold
      // the days they were made for, the Sunday of the leaving among them.
      oktobar = redoviIOPPD(1);
      ASSERT_FALSE(oktobar.isEmpty());
      ASSERT_TRUE(baza().execute(u"DELETE FROM IOPPD WHERE Broj = 1"_s)) << baza().lastErrorText().toStdString();
      popuniPonovo("2025", "10");
      EXPECT_EQ(redoviIOPPD(1), oktobar);
    }
    if (qstrcmp(kada, "closed") != 0) continue;
    // October's run opened again and its report filled again from its window.
    komanda("&4. Prethodni obracun");
    komanda("&4. Prethodni obracun");
    ASSERT_EQ(f.broj(), 1);
    m_pitanja.dodajOdgovor(vbYes);
    komanda("&2. Zakljuci obracun");
    ASSERT_FALSE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
    m_pitanja.obrisi();
    popuniPonovo("2025", "10");
    ASSERT_TRUE(m_pitanja.tekstovi().join(u'\n').contains(u"Popunjavanje podataka se vrši"_s))
        << m_pitanja.tekstovi().join(u'\n').toStdString();
  }
  EXPECT_TRUE(periodi(1, "0003").isEmpty()) << "a line that pays nothing gives no row";

  // The M4 of 2025: the gap between the leaving and the re-hire is no
  // insured time.
  stavkaMenija(f, u"&M4 iz IOPPD obrasca"_s)->trigger();
  frmM4* m4 = f.findChild<frmM4*>();
  ASSERT_NE(m4, nullptr);
  m_pitanja.odgovoriNa(u"Popunjavanje podataka za M4 obrazac"_s, vbYes);
  upisi(m4->txtGodina(), u"2025"_s);
  QTest::mouseClick(m4->dugme(u"cmdPopuni"_s), Qt::LeftButton);
  const StazM4 novembar = StazM4IzPerioda(QDate(2025, 11, 3), QDate(2025, 12, 31));
  const struct {
    const char* radnik;
    StazM4 staz;
  } m4Redovi[] = {{"0001", {3, 0}}, {"0002", {1, 8}}, {"0003", novembar}};  // 0002: 15 + 23 days
  for (const auto& r : m4Redovi) {
    SCOPED_TRACE(r.radnik);
    Recordset rs;
    ASSERT_TRUE(
        rs.open(baza(), u"SELECT * FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s, {QString::fromLatin1(r.radnik)}));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.integer(u"Meseci"), r.staz.meseci);
    EXPECT_EQ(rs.integer(u"Dana"), r.staz.dana);
    EXPECT_EQ(rs.integer(u"MeseciUk"), r.staz.meseci);
    EXPECT_EQ(rs.integer(u"DanaUk"), r.staz.dana);
  }
  m4->close();

  // The OPD3 of the runs paid out in 2025 (October's and November's): the
  // November hire's period starts with his hire, not with his empty October line.
  f.prikazOPD23 = popunaOPD23(u"2025"_s, m_pitanja);
  stavkaMenija(f, u"&8. Obrazac OPD3"_s)->trigger();
  const QVariantList novi{u"0003"_s};
  EXPECT_EQ(kaoDatum(procitaj(baza(), u"SELECT PeriodOd FROM OPD23 WHERE Godina = '2025' AND Radnik = ?"_s, novi)),
            QDate(2025, 11, 3));
  EXPECT_EQ(kaoDatum(procitaj(baza(), u"SELECT PeriodDo FROM OPD23 WHERE Godina = '2025' AND Radnik = ?"_s, novi)),
            QDate(2025, 11, 30));
}

TEST_P(PutPonovnogZaposlenja, AgreedNetsArePaidAndTheSurtaxReturnCarriesEveryTaxedLine) {
  // With the minimum pay set (the default settings).
  ASSERT_GT(m_podesavanja.gMinimalac, Money());
  kompanija({
      {"0001", "0.8", "0", "700", 1, false, QDate(2015, 1, 1), QDate()},  // a coefficient beside the net
      {"0002", "12", "0", "1000", 1, true, QDate(2015, 1, 1), QDate()},   // and the service on top of it
      {"0003", "0.8", "0", "300", 1, false, QDate(2015, 1, 1), QDate()},  // a net below the minimum
      {"0004", "1", "1000", "0", 5, false, QDate(2015, 1, 1), QDate()},   // a working pensioner
      {"0005", "10", "0", "0", 1, false, QDate(2015, 1, 1), QDate()},
  });
  frmMain& f = ucitajProzor();
  noviObracun(f, QDate(2025, 12, 10), "11");
  ASSERT_FALSE(HasFailure());
  const Money cent = *Money::parse(u"0.01");
  auto blizu = [&](const Money& a, const Money& b) { return a - b <= cent && b - a <= cent; };
  EXPECT_TRUE(blizu(linija("Neto", 1, "0001"), Money::fromUnits(700)))
      << linija("Neto", 1, "0001").toPlainText().toStdString();
  EXPECT_TRUE(blizu(linija("Neto", 1, "0003"), Money::fromUnits(300)))
      << linija("Neto", 1, "0003").toPlainText().toStdString();
  // The service rides on top of the agreed net: the net paid is above it by
  // less than the service amount (its contributions and tax come off).
  const Money staz = linija("StazIznos", 1, "0002");
  ASSERT_GT(staz, Money());
  EXPECT_GT(linija("Neto", 1, "0002"), Money::fromUnits(1000) - cent);
  EXPECT_LT(linija("Neto", 1, "0002"), Money::fromUnits(1000) + staz);

  // The correction to the minimum lifts only the net below it.
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&6. Korekcija do minimalca");
  ASSERT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kKorekcijaZavrsena)))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(linija("RazlikaDoMinimalca", 1, "0001"), Money());
  EXPECT_TRUE(blizu(linija("Neto", 1, "0001"), Money::fromUnits(700)));
  EXPECT_GT(linija("RazlikaDoMinimalca", 1, "0003"), Money());
  EXPECT_GT(linija("Neto", 1, "0003"), Money::fromUnits(300));

  ASSERT_GT(linija("Porez", 1, "0004"), Money()) << "the pensioner pays tax";
  zakljuci(f);
  ASSERT_FALSE(HasFailure());
  const Money porez = iznos(u"SELECT SUM(Porez - UPlacenPorez) FROM Obracun WHERE Broj = 1"_s);
  ASSERT_GT(porez, Money());

  // The surtax return of December, from the IOPPD report and from the lines.
  for (const bool izIOPPDa : {true, false}) {
    SCOPED_TRACE(izIOPPDa ? "from the IOPPD report" : "from the lines");
    gPodesavanja.gRekapitulacijaIzIOPPDa = izIOPPDa;
    Money porezPrijave;
    f.prikazPrireza = [&](frmPrirez& p) {
      // The month's row stays as stored until "Obračun" works it out again.
      auto* obracun = p.findChild<QPushButton*>(u"cmdPr2"_s);
      ASSERT_NE(obracun, nullptr);
      obracun->click();
      porezPrijave = p.prijava().rsPrirez().money(u"IznosPoreza");
    };
    komanda("&9. Prirez na porez");
    EXPECT_EQ(porezPrijave, porez);
  }
}

ORSEK_ON_EVERY_DATABASE(PutPonovnogZaposlenja);

}  // namespace
}  // namespace orsek::test
