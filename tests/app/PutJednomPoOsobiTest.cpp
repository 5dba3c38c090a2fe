// A small company made on the blank company database through the program's
// own commands, with the edges of a month: a leaver on the 19th, a hire on
// Sunday the 2nd, a new hire on long sick leave, sick leave beside a net
// travel allowance and a 48-hour week. November's run is paid out in
// December and December's in January. Every row, print and file shows each
// person's own period; each tax and each net is reported once; the insured
// time of the M4 never exceeds the calendar; and the surtax return of a
// pay-out month carries the tax of the runs paid out in it.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "PopunaOPD23.h"
#include "StampaIzvestajaPomoc.h"
#include "annual/prozori/frmM4.h"
#include "app/frmMain.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "ioppd/FajlIOPPD.h"
#include "masterdata/PrijavaPrireza.h"
#include "masterdata/prozori/frmPrirez.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

const QDate kPrvi(2025, 11, 1);
const QDate kPoslednji(2025, 11, 30);

class JednomPoOsobi : public KomandeMeseca<SaDefinicijamaIzvestaja<KomandeProzora>> {
 protected:
  // The business year the accountant works in: a new hire's whole tax is then paid.
  void SetUp() override {
    SaDefinicijamaIzvestaja<KomandeProzora>::SetUp();
    gRadnaGodina = u"2025"_s;
  }
  void TearDown() override {
    gRadnaGodina.clear();
    SaDefinicijamaIzvestaja<KomandeProzora>::TearDown();
  }

  Money iznos(const QString& sql, const QVariantList& p = {}) {
    return Money::fromVariant(procitaj(baza(), sql, p)).value_or(Money::fromUnits(-1));
  }
  Money linija(const char* kolona, int broj, const QString& radnik) {
    return iznos(u"SELECT %1 FROM Obracun WHERE Broj = ? AND Radnik = ?"_s.arg(QLatin1String(kolona)), {broj, radnik});
  }

  /// The company: six employees of the register, changed as the month needs.
  void kompanija() {
    radnici(6);
    struct Radnik {
      const char* sifra;
      int koeficijent, status, sati;
      QDate zaposlen, otisao;
    };
    const Radnik promene[] = {
        {"0001", 5, 1, 40, QDate(2015, 1, 1), QDate()},
        {"0002", 15, 1, 40, QDate(2015, 1, 1), QDate(2025, 11, 19)},  // leaves on a Wednesday
        {"0003", 15, 1, 40, QDate(2025, 11, 2), QDate()},             // hired on a Sunday
        {"0004", 30, 2, 40, QDate(2025, 11, 3), QDate()},             // a new hire
        {"0005", 10, 1, 40, QDate(2015, 1, 1), QDate()},
        {"0006", 10, 1, 48, QDate(2015, 1, 1), QDate()},  // a 48-hour week
    };
    for (const Radnik& r : promene)
      izvrsi(
          u"UPDATE Radnik SET Koeficijent = ?, Status = ?, NedeljnoRadnoVreme = ?, DatumZaposlenja = ?, "
          u"DatumDo = ?, JMBG = '010198071' || Radnik WHERE Radnik = ?"_s,
          {Money::fromUnits(r.koeficijent).toSqlValue(), r.status, r.sati, r.zaposlen,
           r.otisao.isValid() ? QVariant(r.otisao) : QVariant(QMetaType::fromType<QDate>()),
           QString::fromLatin1(r.sifra)});
  }

  /// November 2025 paid out in December, with sick leave and a net travel
  /// allowance typed into its grid, and December paid out in January; both
  /// closed. The window stands on December's run.
  frmMain& dveIsplate() {
    kompanija();
    frmMain& f = prozorMeseca();
    noviObracun(f, QDate(2025, 12, 10));
    EXPECT_EQ(f.rs0().text(u"Mesec"), u"11"_s);
    EXPECT_EQ(f.rs0().text(u"UMesecu"), u"12"_s);
    auto* grid = f.findChild<QTableView*>(u"grid"_s);
    EXPECT_NE(grid, nullptr);
    if (grid != nullptr) {
      // The new hire away sick for most of the month; another employee sick
      // for three days beside a net travel allowance.
      upisiUGrid(*grid, "0004", "RedovanRadSati", "24");
      upisiUGrid(*grid, "0004", "BolovanjeDo60Sati", "120");
      upisiUGrid(*grid, "0005", "RedovanRadSati", "136");
      upisiUGrid(*grid, "0005", "BolovanjeDo60Sati", "24");
      upisiUGrid(*grid, "0005", "NetoPutniTroskovi", "30");
    }
    zakljuci(f);
    m_rekapNovembra = {iznos(u"SELECT SUM(Neto) FROM Rekap"_s), iznos(u"SELECT SUM(Porez) FROM Rekap"_s)};
    noviObracun(f, QDate(2026, 1, 10));
    EXPECT_EQ(f.rs0().text(u"Mesec"), u"12"_s);
    EXPECT_EQ(f.rs0().text(u"UGodini"), u"2026"_s);
    zakljuci(f);
    return f;
  }

  /// The net and tax of the recapitulation that closing November made from its report.
  std::pair<Money, Money> m_rekapNovembra;
};

TEST_P(JednomPoOsobi, EveryRowPrintAndFileShowsThePersonsOwnPeriod) {
  frmMain& f = dveIsplate();
  ASSERT_FALSE(HasFailure());
  struct Period {
    const char* radnik;
    QDate od, doDana;
  };
  const Period periodi[] = {{"0001", kPrvi, kPoslednji},
                            {"0002", kPrvi, QDate(2025, 11, 19)},
                            {"0003", QDate(2025, 11, 2), kPoslednji},
                            {"0004", QDate(2025, 11, 3), kPoslednji}};

  // Every IOPPD row of November, the basis-97 rows among them.
  for (const Period& p : periodi) {
    SCOPED_TRACE(p.radnik);
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), u"SELECT OsnovID, PeriodOd, PeriodDo FROM IOPPD WHERE Broj = 1 AND Radnik = ?"_s,
                        {QString::fromLatin1(p.radnik)}));
    ASSERT_FALSE(rs.eof());
    for (; !rs.eof(); rs.moveNext()) {
      EXPECT_EQ(kaoDatum(rs.value(u"PeriodOd")), p.od) << "basis " << rs.integer(u"OsnovID");
      EXPECT_EQ(kaoDatum(rs.value(u"PeriodDo")), p.doDana) << "basis " << rs.integer(u"OsnovID");
    }
  }
  EXPECT_GT(procitaj(baza(),
                     u"SELECT COUNT(*) FROM IOPPD WHERE Broj = 1 AND OsnovID = 97 AND Radnik IN "
                     u"('0002', '0003')"_s)
                .toInt(),
            1)
      << "the leaver and the hire are above the tax-free amount";

  // The filing file of November's report: one period for each person on all his lines.
  Recordset redovi;
  ASSERT_TRUE(redovi.open(baza(), u"SELECT * FROM IOPPD WHERE Broj = 1 ORDER BY Radnik, OsnovID"_s));
  QString greska;
  const std::optional<QByteArray> fajl = TekstFajlaIOPPD(redovi, {u"02345678"_s, u"2025"_s, u"11"_s}, greska);
  ASSERT_TRUE(fajl) << greska.toStdString();
  for (const Period& p : periodi) {
    SCOPED_TRACE(p.radnik);
    const QString jmbg = u"010198071"_s + QLatin1String(p.radnik);
    int linija = 0;
    for (const QByteArray& red : fajl->split('\n')) {
      if (!red.contains(jmbg.toLatin1())) continue;
      ++linija;
      EXPECT_TRUE(red.contains(p.od.toString(u"dd.MM.yyyy"_s).toLatin1())) << red.toStdString();
      EXPECT_TRUE(red.contains(p.doDana.toString(u"dd.MM.yyyy"_s).toLatin1())) << red.toStdString();
    }
    EXPECT_GT(linija, 0);
  }

  // The payslips of November: "&4. Isplatni listići za radnike" of its run.
  komanda("&4. Prethodni obracun");
  ASSERT_EQ(f.broj(), 1);
  const QString pdf = joinPath(m_folder.path(), u"listici.pdf"_s);
  f.spiskovi().noviIzvestaj = [&pdf] { return izvestajUPdf(pdf); };
  f.spiskovi().izborRadnika = [](const QString&, const QString&) { return std::optional<OpsegRadnika>(); };
  odgovoriPdfom();
  komanda("&4. Isplatni listići za radnike");
  ASSERT_TRUE(QFileInfo::exists(pdf));
  const QString listici = tekstPdfa(pdf);
  for (const Period& p : periodi) {
    SCOPED_TRACE(p.radnik);
    // The employee's own payslip: from his name to the next one.
    const qsizetype pocetak = listici.indexOf(QString::fromLatin1(p.radnik) + u' ');
    ASSERT_GE(pocetak, 0);
    const qsizetype kraj = listici.indexOf(u"Obracun zarade"_s, pocetak);
    const QString listic = listici.mid(pocetak, kraj < 0 ? -1 : kraj - pocetak);
    EXPECT_TRUE(listic.contains(p.od.toString(u"dd.MM.yyyy"_s))) << listic.toStdString();
    EXPECT_TRUE(listic.contains(p.doDana.toString(u"dd.MM.yyyy"_s))) << listic.toStdString();
  }

  // OPD2 from the IOPPD reports of the year, for the leaver and for the hire
  // alone: from the hire to the leaving, or to the end of December's report.
  const Period godina[] = {{"0002", kPrvi, QDate(2025, 11, 19)}, {"0003", QDate(2025, 11, 2), QDate(2025, 12, 31)}};
  for (const Period& p : godina) {
    SCOPED_TRACE(p.radnik);
    const QString opd2 = joinPath(m_folder.path(), u"opd2_%1.pdf"_s.arg(QLatin1String(p.radnik)));
    f.spiskovi().noviIzvestaj = [&opd2] { return izvestajUPdf(opd2); };
    f.spiskovi().izborRadnika = [&p](const QString&, const QString&) {
      return std::optional(OpsegRadnika{QString::fromLatin1(p.radnik), QString::fromLatin1(p.radnik)});
    };
    odgovoriPdfom();
    komanda("&7. Obrazac OPD2 (iz IOPPD-a)");
    ASSERT_TRUE(QFileInfo::exists(opd2));
    const QString tekst = tekstPdfa(opd2);
    for (const QDate& d : {kPrvi, kPoslednji, QDate(2025, 12, 31), p.od, p.doDana})
      EXPECT_EQ(tekst.contains(d.toString(u"dd.MM.yyyy"_s)), d == p.od || d == p.doDana)
          << d.toString(Qt::ISODate).toStdString() << "\n"
          << tekst.toStdString();
  }

  // The annual forms from the runs paid out in 2025: November's.
  QAction* opd3 = stavkaMenija(f, u"&8. Obrazac OPD3"_s);
  ASSERT_NE(opd3, nullptr);
  f.prikazOPD23 = popunaOPD23(u"2025"_s, m_pitanja);
  opd3->trigger();
  for (const Period& p : periodi) {
    SCOPED_TRACE(p.radnik);
    const QVariantList r{QString::fromLatin1(p.radnik)};
    EXPECT_EQ(kaoDatum(procitaj(baza(), u"SELECT PeriodOd FROM OPD23 WHERE Godina = '2025' AND Radnik = ?"_s, r)),
              p.od);
    EXPECT_EQ(kaoDatum(procitaj(baza(), u"SELECT PeriodDo FROM OPD23 WHERE Godina = '2025' AND Radnik = ?"_s, r)),
              p.doDana);
  }
}

TEST_P(JednomPoOsobi, EachTaxAndEachNetIsReportedOnceAndInsuredTimeKeepsToTheCalendar) {
  dveIsplate();
  ASSERT_FALSE(HasFailure());
  ASSERT_GT(linija("BolovanjeDo60", 1, u"0004"_s), Money());
  ASSERT_GT(linija("UPlacenPorez", 1, u"0004"_s), Money()) << "the new hire's tax counts as paid";
  ASSERT_EQ(linija("NetoPutniTroskovi", 1, u"0005"_s), Money::fromUnits(30));
  ASSERT_GT(linija("BolovanjeDo60", 1, u"0005"_s), Money());
  // Each person's IOPPD rows of a run owe the tax the run owes (its tax less
  // what it counts as paid) and add up to the net paid.
  for (int broj : {1, 2}) redoviKaoLinije(broj, broj == 1 ? 6 : 5);
  // The recapitulation that closing November made from its report.
  EXPECT_EQ(m_rekapNovembra.first, iznos(u"SELECT SUM(Neto) FROM Obracun WHERE Broj = 1"_s));
  EXPECT_EQ(m_rekapNovembra.second, iznos(u"SELECT SUM(Porez - UPlacenPorez) FROM Obracun WHERE Broj = 1"_s));

  // The M4 of 2025 from the menu: two calendar months of the 48-hour week
  // are two months, not more.
  frmM4* prozorM4 = popunjenM4(u"2025"_s);
  ASSERT_NE(prozorM4, nullptr);
  frmM4& m4 = *prozorM4;
  const struct {
    const char* radnik;
    int meseci, dana;
  } m4Redovi[] = {{"0001", 2, 0}, {"0005", 2, 0}, {"0006", 2, 0}};
  for (const auto& r : m4Redovi) {
    SCOPED_TRACE(r.radnik);
    const QVariantList p{QString::fromLatin1(r.radnik)};
    EXPECT_EQ(procitaj(baza(), u"SELECT MeseciUk FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s, p).toInt(), 2);
    EXPECT_EQ(procitaj(baza(), u"SELECT Meseci FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s, p).toInt(), r.meseci);
    EXPECT_EQ(procitaj(baza(), u"SELECT Dana FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s, p).toInt(), r.dana);
  }
  EXPECT_GT(Money::fromVariant(procitaj(baza(),
                                        u"SELECT KorekcijaStaza FROM M4 WHERE Godina = '2025' AND "
                                        u"Radnik = '0006'"_s)),
            Money::fromUnits(1))
      << "the 48-hour week has more hours than the run's fund";
  m4.close();
}

TEST_P(JednomPoOsobi, TheSurtaxReturnOfAPayOutMonthCarriesTheRunsPaidOutInIt) {
  frmMain& f = dveIsplate();
  ASSERT_FALSE(HasFailure());
  // What the return of each pay-out month must hold: the tax of its run's
  // IOPPD rows that carry surtax, the surtax rounded per payment basis.
  const Money stopa = StopaPrirezaProcenat(baza());
  auto ocekivano = [&](int broj) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), u"SELECT OsnovID, Porez, Prirez FROM IOPPD WHERE Broj = ?"_s, {broj}));
    std::map<int, Money> poOsnovu;
    for (; !rs.eof(); rs.moveNext())
      if (!rs.money(u"Prirez").isZero()) poOsnovu[rs.integer(u"OsnovID")] += rs.money(u"Porez");
    std::pair<Money, Money> z;
    for (const auto& [osnov, porez] : poOsnovu) {
      z.first += porez;
      z.second += porez.percent(stopa).rounded(2);
    }
    return z;
  };
  const struct {
    int broj;
    const char *godina, *mesec;
  } isplate[] = {{2, "2026", "01"}, {1, "2025", "12"}};
  for (const auto& isplata : isplate) {
    SCOPED_TRACE(isplata.mesec);
    if (f.broj() != isplata.broj) komanda("&4. Prethodni obracun");
    ASSERT_EQ(f.broj(), isplata.broj);
    ASSERT_EQ(f.rs0().text(u"UMesecu"), QString::fromLatin1(isplata.mesec));
    const std::pair<Money, Money> z = ocekivano(isplata.broj);
    ASSERT_GT(z.first, Money());
    // The tax the run owes, as its lines hold it.
    EXPECT_EQ(iznos(u"SELECT SUM(Porez - UPlacenPorez) FROM Obracun WHERE Broj = ? AND Status = 1"_s, {isplata.broj}),
              z.first);
    Money porez, prirez;
    f.prikazPrireza = [&](frmPrirez& p) {
      porez = p.prijava().rsPrirez().money(u"IznosPoreza");
      prirez = p.prijava().rsPrirez().money(u"Iznos");
    };
    komanda("&9. Prirez na porez");
    EXPECT_EQ(porez, z.first);
    EXPECT_EQ(prirez, z.second);
    EXPECT_EQ(iznos(u"SELECT IznosPoreza FROM Prirez WHERE Godina = ? AND Mesec = ?"_s,
                    {QString::fromLatin1(isplata.godina), QString::fromLatin1(isplata.mesec)}),
              z.first);
  }
}

ORSEK_ON_EVERY_DATABASE(JednomPoOsobi);

}  // namespace
}  // namespace orsek::test
