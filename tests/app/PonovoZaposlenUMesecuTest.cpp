// January 2025 of a small company paid in three runs through the main
// window, with people re-hired in the employee card after their January was
// paid: one who left on Friday 31.01 and is hired again on Saturday 01.02,
// typed while January's first run is still open, another typed between the
// runs, and one who left mid-month and is hired again mid-February; beside
// them a hire and a leaver in the middle of January, a leaver of December,
// a hire of March and one marked inactive after the first run. Every later
// run of January pays each person the days the first one paid him, with the
// service it counted, the close's check names none of these lines and keeps
// every paid line as it is, the payslip, OPD2/OPD3, the IOPPD and M4 date
// each person's January by the days his line paid, and no list of the month
// names a person without a day of it.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "StampaIzvestajaPomoc.h"
#include "app/SpiskoviListici.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "calculation/LinijeVanKartice.h"
#include "forms/GodisnjaPopuna.h"
#include "foundation/Paths.h"
#include "foundation/SqlDialect.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QTableView>

#include <map>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

const QDate kPrvi(2025, 1, 1), kPoslednji(2025, 1, 31);

/// A person of the company and the days of January his lines pay.
struct Osoba {
  const char* radnik;
  const char* opis;
  std::optional<QDate> od, doDana;  ///< none: no day of January
};

const Osoba kOsobe[] = {
    {"0001", "left 31.01, hired again 01.02 between the runs", kPrvi, kPoslednji},
    {"0002", "left 31.01, hired again 01.02 while the first run is open", kPrvi, kPoslednji},
    {"0003", "left 15.01, hired again 17.02 between the runs", kPrvi, QDate(2025, 1, 15)},
    {"0004", "hired 13.01", QDate(2025, 1, 13), kPoslednji},
    {"0005", "left 20.01", kPrvi, QDate(2025, 1, 20)},
    {"0006", "left in December", std::nullopt, std::nullopt},
    {"0007", "hired in March", std::nullopt, std::nullopt},
    {"0008", "the whole month", kPrvi, kPoslednji},
    {"0009", "marked inactive after the first run", kPrvi, kPoslednji},
};

class PonovoZaposlenUMesecu : public KomandeMeseca<SaDefinicijamaIzvestaja<KomandeProzora>> {
 protected:
  void kompanija() {
    radnici(9);
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?"_s, {QDate(2015, 1, 1)});
    const std::pair<const char*, QDate> odlasci[] = {{"0001", kPoslednji},
                                                     {"0002", kPoslednji},
                                                     {"0003", QDate(2025, 1, 15)},
                                                     {"0005", QDate(2025, 1, 20)},
                                                     {"0006", QDate(2024, 12, 31)}};
    for (const auto& [radnik, dan] : odlasci)
      izvrsi(u"UPDATE Radnik SET DatumDo = ? WHERE Radnik = ?"_s, {dan, QString::fromLatin1(radnik)});
    izvrsi(u"UPDATE Radnik SET DatumZaposlenja = ? WHERE Radnik = '0004'"_s, {QDate(2025, 1, 13)});
    izvrsi(u"UPDATE Radnik SET DatumZaposlenja = ? WHERE Radnik = '0007'"_s, {QDate(2025, 3, 3)});
  }

  QTableView& grid(frmMain& f) { return *f.findChild<QTableView*>(u"grid"_s); }

  bool pitanoZaKarticu() const {
    const QString pocetak = QString::fromUtf8(kPitanjeLinijeVanKartice).section(u':', 0, 0);
    for (const QString& t : m_pitanja.tekstovi())
      if (t.startsWith(pocetak)) return true;
    return false;
  }

  /// January as an office pays it: the first run made on 10 February, a
  /// re-hire typed in the card while it is open, the run closed; two
  /// re-hires typed; a correction run with nothing typed and a bonus run of
  /// 150 to everyone who worked in January, each closed.
  frmMain& januar() {
    kompanija();
    frmMain& f = prozorMeseca();
    noviObracun(f, QDate(2025, 2, 10));
    EXPECT_EQ(f.rs0().text(u"Mesec"), u"01"_s);
    m_netoPrvog = linija("Neto", 1, "0002");
    uredi("0002", {{"DatumZaposlenja", "01.02.2025"}}, vbYes);
    EXPECT_FALSE(kaoDatum(procitaj(baza(), u"SELECT DatumDo FROM Radnik WHERE Radnik = '0002'"_s)).has_value());
    m_pitanja.obrisi();
    zakljuci(f);
    m_pitanoPrvi = pitanoZaKarticu();

    uredi("0001", {{"DatumZaposlenja", "01.02.2025"}}, vbYes);
    uredi("0009", [](frmRadnik1& karta) { QTest::mouseClick(karta.chkAktivan(), Qt::LeftButton); });
    EXPECT_FALSE(procitaj(baza(), u"SELECT Aktivan FROM Radnik WHERE Radnik = '0009'"_s).toBool());
    uredi("0003", {{"DatumZaposlenja", "17.02.2025"}}, vbYes);
    kasnijiObracun(f, QDate(2025, 2, 12), u"01"_s);
    EXPECT_EQ(f.broj(), 2);
    zakljuci(f);
    kasnijiObracun(f, QDate(2025, 2, 20), u"01"_s);
    EXPECT_EQ(f.broj(), 3);
    for (const Osoba& o : kOsobe)
      if (o.od) upisiUGrid(grid(f), o.radnik, "Ucinak", "150");
    m_pitanja.obrisi();
    zakljuci(f);
    m_pitanoKasnije = pitanoZaKarticu();
    return f;
  }

  std::pair<std::optional<QDate>, std::optional<QDate>> dani(const QString& sql, const QVariantList& p) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), sql, p)) << baza().lastErrorText().toStdString();
    if (!rs.isOpen() || rs.eof()) return {};
    return {kaoDatum(rs.value(0)), kaoDatum(rs.value(1))};
  }

  /// A copy of `od`'s row of run `broj`'s IOPPD report for employee `za`,
  /// as if typed into the report.
  void kopirajRedIOPPD(int broj, const QString& od, const QString& za) {
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), u"SELECT * FROM IOPPD WHERE 1 = 0"_s));
    QStringList kolone, vrednosti;
    for (int i = 0; i < rs.fieldCount(); ++i) {
      kolone << rs.fieldName(i);
      vrednosti << (rs.fieldName(i).compare(u"Radnik"_s, Qt::CaseInsensitive) == 0 ? u"?"_s : rs.fieldName(i));
    }
    const QString sql = u"INSERT INTO IOPPD (%1) SELECT %2 FROM IOPPD WHERE Broj = ? AND Radnik = ?"_s.arg(
        kolone.join(u", "), vrednosti.join(u", "));
    ASSERT_TRUE(baza().execute(sql, {za, broj, od})) << baza().lastErrorText().toStdString();
  }

  Money m_netoPrvog;
  bool m_pitanoPrvi = true, m_pitanoKasnije = true;
};

TEST_P(PonovoZaposlenUMesecu, LaterRunsPayTheDaysTheMonthPaidAndTheCloseKeepsEveryPaidLine) {
  januar();
  ASSERT_FALSE(HasFailure()) << m_pitanja.tekstovi().join(u'\n').toStdString();

  // The close's check asked about none of the lines, and the line of the
  // one re-hired while his run was open pays what it paid.
  EXPECT_FALSE(m_pitanoPrvi);
  EXPECT_FALSE(m_pitanoKasnije);
  EXPECT_GT(m_netoPrvog, Money());
  EXPECT_EQ(linija("Neto", 1, "0002"), m_netoPrvog);
  // The bonus of 150 on a month's pay below the taxed band: 150 less 10.5 %
  // of contributions, to the one re-hired between the runs.
  EXPECT_EQ(linija("Neto", 3, "0001"), *Money::parse(u"134.25"_s));
  EXPECT_GE(linija("StazGodina", 1, "0001"), Money::fromUnits(10));
  for (int broj : {1, 2, 3}) {
    const auto van = LinijeVanKartice(baza(), broj);
    ASSERT_TRUE(van.has_value());
    EXPECT_TRUE(van->empty()) << broj << ' ' << OpisLinijeVanKartice(van->front()).toStdString();
  }

  for (const Osoba& o : kOsobe) {
    SCOPED_TRACE(o.opis);
    const QVariantList p{QString::fromLatin1(o.radnik)};
    for (int broj : {1, 2, 3}) {
      SCOPED_TRACE(broj);
      EXPECT_EQ(dani(u"SELECT ZaposlenOd, ZaposlenDo FROM Obracun WHERE Broj = ? AND Radnik = ?"_s, {broj, p.front()}),
                std::pair(o.od, o.doDana));
      EXPECT_EQ(linija("Fond", broj, o.radnik), linija("Fond", 1, o.radnik));
      // The service January's employment had, not counted from a hiring
      // in February.
      EXPECT_EQ(linija("StazGodina", broj, o.radnik), linija("StazGodina", 1, o.radnik)) << "service";
    }
    // The bonus is paid to everyone who worked in January.
    if (o.od)
      EXPECT_GT(linija("Neto", 3, o.radnik), Money());
    else
      EXPECT_EQ(linija("Bruto", 3, o.radnik), Money());
  }
}

TEST_P(PonovoZaposlenUMesecu, PrintsAndFormsDateEachPersonsMonthByTheDaysHisLinePaid) {
  januar();
  ASSERT_FALSE(HasFailure()) << m_pitanja.tekstovi().join(u'\n').toStdString();

  // The payslips of each run: a person with no day of January has none.
  std::map<std::pair<int, QString>, std::pair<std::optional<QDate>, std::optional<QDate>>> listici;
  for (int broj : {1, 3}) {
    const std::optional<UpitSpiska> upit = UpitListica({broj, u"2025"_s, u"01"_s, false}, std::nullopt);
    ASSERT_TRUE(upit);
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), upit->sql, upit->parametri)) << baza().lastErrorText().toStdString();
    for (; !rs.eof(); rs.moveNext())
      listici[{broj, rs.text(u"Radnik").trimmed()}] = {kaoDatum(rs.value(u"Od")), kaoDatum(rs.value(u"DoDatuma"))};
  }
  // The pay lists of the bonus run, printed from the main window. A row
  // typed into its IOPPD report for the one who left in December, whose
  // line pays nothing, is not listed either.
  kopirajRedIOPPD(3, u"0008"_s, u"0006"_s);
  std::map<const char*, QString> spiskovi;
  for (const char* stavka : {"&1. Platni spisak", "&3. Spisak za Banku", "&7. Platni spisak IOPPD"}) {
    const QString pdf = joinPath(m_folder.path(), QString::number(spiskovi.size()) + u".pdf"_s);
    m_prozor->spiskovi().noviIzvestaj = [&pdf] { return izvestajUPdf(pdf); };
    odgovoriPdfom();
    komanda(stavka);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << stavka;
    spiskovi[stavka] = tekstPdfa(pdf);
  }
  // The typed row is no part of the month's forms.
  ASSERT_TRUE(baza().execute(u"DELETE FROM IOPPD WHERE Radnik = '0006'"_s));
  QString greska;
  ASSERT_EQ(PopuniOPD23(baza(), u"2025"_s, greska), KrajRada::Zavrsen) << greska.toStdString();
  ASSERT_NE(popunjenM4(u"2025"_s), nullptr);

  for (const Osoba& o : kOsobe) {
    SCOPED_TRACE(o.opis);
    const QString radnik = QString::fromLatin1(o.radnik);
    const std::pair placeno{o.od, o.doDana};
    for (int broj : {1, 3}) {
      SCOPED_TRACE(broj);
      const auto listic = listici.find({broj, radnik});
      if (!o.od) {
        EXPECT_EQ(listic, listici.end()) << "a payslip of a month without a day of it";
        continue;
      }
      ASSERT_NE(listic, listici.end());
      EXPECT_EQ(listic->second, placeno) << "payslip";
      // The report's rows of the payment: a period that starts or ends with
      // the month's is left open on that side.
      EXPECT_EQ(dani(u"SELECT MIN(COALESCE(PeriodOd, ?)), MAX(COALESCE(PeriodDo, ?)) FROM IOPPD "
                     u"WHERE Broj = ? AND Radnik = ?"_s,
                     {kPrvi, kPoslednji, broj, radnik}),
                placeno)
          << "IOPPD";
    }
    const QString ime =
        procitaj(baza(), u"SELECT Prezime FROM Radnik WHERE Radnik = ?"_s, {radnik}).toString().trimmed();
    for (const auto& [stavka, spisak] : spiskovi) EXPECT_EQ(spisak.contains(ime), o.od.has_value()) << stavka;
    if (!o.od) {
      // Nor is he on a form of the year.
      for (const char* forma : {"IOPPD", "OPD23", "M4"})
        EXPECT_EQ(
            procitaj(baza(), u"SELECT COUNT(*) FROM %1 WHERE Radnik = ?"_s.arg(QLatin1String(forma)), {radnik}).toInt(),
            0)
            << forma;
      continue;
    }
    EXPECT_EQ(dani(u"SELECT PeriodOd, PeriodDo FROM OPD23 WHERE Godina = '2025' AND Radnik = ?"_s, {radnik}), placeno)
        << "OPD2/OPD3";
    EXPECT_EQ(dani(u"SELECT PeriodOd, PeriodDo FROM M4 WHERE Godina = '2025' AND Radnik = ?"_s, {radnik}), placeno)
        << "M4";
  }
}

ORSEK_ON_EVERY_DATABASE(PonovoZaposlenUMesecu);

}  // namespace
}  // namespace orsek::test
