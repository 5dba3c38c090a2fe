// The M4 fills: from the year's IOPPD rows (one row per employee, basis 48
// left out, the compensations apart, the periods taken inside the year and the
// service corrected by the hours funds) and from the OPD3 year totals.
#include "M4TestPomoc.h"
#include "annual/PopunaM4.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "support/IspisTabele.h"
#include "support/PrekidNaKoraku.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

TEST(StazM4, CountsCalendarMonthsAndLeftOverDaysOfThePeriod) {
  struct Slucaj {
    QDate od, doDana;
    StazM4 staz;
  } const slucajevi[] = {
      {QDate(2024, 1, 1), QDate(2024, 12, 31), {12, 0}},  {QDate(2024, 1, 1), QDate(2024, 6, 30), {6, 0}},
      {QDate(2024, 3, 10), QDate(2024, 12, 31), {9, 21}}, {QDate(2023, 2, 15), QDate(2023, 12, 31), {10, 13}},
      {QDate(2024, 3, 10), QDate(2024, 3, 20), {0, 11}},  {QDate(2024, 2, 29), QDate(2024, 12, 31), {10, 0}},
  };
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(StazM4IzPerioda(s.od, s.doDana), s.staz) << s.od.toString(Qt::ISODate).toStdString();
}

TEST(StazM4, StretchesWithAGapCountOnlyTheirOwnDays) {
  struct Slucaj {
    const char* opis;
    std::vector<PeriodM4> periodi;
    StazM4 staz;
  } const slucajevi[] = {
      {"none", {}, {0, 0}},
      {"months that follow one another",
       {{QDate(2025, 3, 1), QDate(2025, 3, 31)},
        {QDate(2025, 1, 1), QDate(2025, 1, 31)},
        {QDate(2025, 2, 1), QDate(2025, 2, 28)}},
       {3, 0}},
      {"rows of one month on several bases",
       {{QDate(2025, 10, 1), QDate(2025, 10, 31)}, {QDate(2025, 10, 1), QDate(2025, 10, 31)}},
       {1, 0}},
      {"left 15.10, hired again 09.12",
       {{QDate(2025, 10, 1), QDate(2025, 10, 15)}, {QDate(2025, 12, 9), QDate(2025, 12, 31)}},
       {1, 8}},
      {"a gap of one month inside a year",
       {{QDate(2025, 1, 1), QDate(2025, 5, 31)}, {QDate(2025, 7, 1), QDate(2025, 12, 31)}},
       {11, 0}},
      {"thirty days are no month yet",
       {{QDate(2025, 1, 1), QDate(2025, 1, 10)}, {QDate(2025, 3, 1), QDate(2025, 3, 20)}},
       {0, 30}},
  };
  for (const Slucaj& s : slucajevi) EXPECT_EQ(StazM4IzPerioda(s.periodi), s.staz) << s.opis;
}

TEST(StazM4, TheOlderCountGoesByDaysAtThirtyAndAHalfAMonth) {
  struct Slucaj {
    QDate od, doDana;
    StazM4 staz;
  } const slucajevi[] = {
      {QDate(2010, 1, 1), QDate(2010, 12, 31), {12, 0}}, {QDate(2010, 1, 1), QDate(2010, 6, 30), {6, 0}},
      {QDate(2010, 7, 1), QDate(2010, 12, 31), {6, 3}},  {QDate(2010, 3, 15), QDate(2010, 12, 31), {9, 21}},
      {QDate(2010, 2, 1), QDate(2010, 12, 31), {11, 3}}, {QDate(2010, 3, 10), QDate(2010, 3, 20), {0, 10}},
  };
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(StazM4PoDanima(s.od, s.doDana), s.staz) << s.od.toString(Qt::ISODate).toStdString();
}

TEST(StazM4, TheHoursFundCorrectsMonthsAndCarriesTheRestIntoDays) {
  EXPECT_EQ(FaktorKorekcijeStaza(12, novac("12")), Money());
  EXPECT_EQ(FaktorKorekcijeStaza(2, novac("1")), novac("0.5"));
  EXPECT_EQ(KorigujStaz({12, 0}, novac("0.5")), (StazM4{6, 0}));
  // 9 × 0.5 = 4.5: four months (half to even) and 15 days more.
  EXPECT_EQ(KorigujStaz({9, 21}, novac("0.5")), (StazM4{5, 6}));
  // 7 × 0.75 = 5.25: 7.5 days more, 8 to the even neighbour.
  EXPECT_EQ(KorigujStaz({7, 0}, novac("0.75")), (StazM4{5, 8}));
  EXPECT_EQ(KorigujStaz({1, 10}, novac("0.5")), (StazM4{1, 10}));
  EXPECT_EQ(KorigujStaz({12, 0}, Money()), (StazM4{12, 0}));
  // More hours than the run's fund (a 48-hour week, factor 1.2) never
  // credits more than the calendar: 3 months stay 3, not 4.
  for (const StazM4 kalendar : {StazM4{3, 0}, StazM4{12, 0}, StazM4{2, 20}, StazM4{11, 29}})
    EXPECT_EQ(KorigujStaz(kalendar, novac("1.2")), kalendar) << kalendar.meseci << " months " << kalendar.dana;
}

class PopunaM4Test : public M4Baza {};

TEST_P(PopunaM4Test, OneRowPerEmployeeWithCompensationsApartAndTheServiceOfThePeriod) {
  godina2024();
  const IshodPopuneM4 ishod = PopuniM4(db(), QStringLiteral("2024"));
  ASSERT_TRUE(ishod.uspeh) << ishod.opis.toStdString();
  EXPECT_EQ(ishod.redova, 3);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM M4 WHERE Godina = '2024'")).toInt(), 3);

  // Reported from 10 to 31 March and for December, nothing between: 22
  // days and a month of insured time, the months between none; basis 48
  // left out, basis 6 apart, basis 97 has no pension contribution.
  Recordset a = m4("2024", "0001");
  EXPECT_EQ(kaoDatum(a.value(u"PeriodOd")), QDate(2024, 3, 10));
  EXPECT_EQ(kaoDatum(a.value(u"PeriodDo")), QDate(2024, 12, 31));
  EXPECT_EQ(a.integer(u"Meseci"), 1);
  EXPECT_EQ(a.integer(u"Dana"), 22);
  EXPECT_EQ(a.integer(u"MeseciUk"), 1);
  EXPECT_EQ(a.money(u"Bruto"), novac("2000"));
  EXPECT_EQ(a.money(u"Doprinos"), novac("200"));
  EXPECT_EQ(a.money(u"BrutoNaknade"), novac("200"));
  EXPECT_EQ(a.money(u"DoprinosNaknada"), novac("20"));
  EXPECT_TRUE(a.isNull(u"KorekcijaStaza")) << "a full fund needs no correction";
  EXPECT_EQ(a.text(u"PrezimeIIme"), QStringLiteral("Petrović Ana")) << "the latest report's name, blanks made single";

  // Half the hours fund in every run: 6 months of the year's 12.
  Recordset b = m4("2024", "0002");
  EXPECT_EQ(b.money(u"KorekcijaStaza"), novac("0.5"));
  EXPECT_EQ(b.integer(u"Meseci"), 6);
  EXPECT_EQ(b.integer(u"Dana"), 0);
  EXPECT_EQ(b.integer(u"MeseciUk"), 12);
  EXPECT_EQ(b.integer(u"DanaUk"), 0);
  EXPECT_EQ(b.money(u"Bruto"), novac("1000"));
  EXPECT_EQ(b.money(u"Doprinos"), novac("110"));
  EXPECT_EQ(b.money(u"BrutoNaknade"), novac("500"));
  EXPECT_EQ(b.money(u"DoprinosNaknada"), novac("55"));

  // The stale personal number becomes the employee's; one blank of three goes.
  Recordset c = m4("2024", "0003");
  EXPECT_EQ(c.text(u"PIB"), QStringLiteral("3333333333333"));
  EXPECT_EQ(c.integer(u"Meseci"), 6);
  EXPECT_TRUE(c.isNull(u"BrutoNaknade"));
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0003' AND PIB = '3333333333333'")).toInt(),
      2);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT MAX(PrezimeIIme) FROM IOPPD WHERE Radnik = '0003'")).toString(),
            QStringLiteral("Car  Dan"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Ime FROM Radnik WHERE Radnik = '0003'")).toString(), QStringLiteral("Dan"));

  // A second fill gives the same rows.
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024")).uspeh);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM M4 WHERE Godina = '2024'")).toInt(), 3);
}

// The insured period inside the year: a start in the previous year counts
// from 1 January (a period begun on 15 December with reports up to November
// is 11 months, not the 0 of a start moved to 15 December of the year), an
// end in the next year stops on 31 December, a start after the year takes the
// same day in it and an open end is the year's last day.
TEST_P(PopunaM4Test, APeriodIsTakenInsideTheYearAndAnOpenEndIsTheYearsLastDay) {
  struct Slucaj {
    const char* radnik;
    QDate od, doDana;  // the IOPPD rows' period
    QDate m4Od, m4Do;  // the form's period
    int meseci, dana;
  } const slucajevi[] = {
      {"0001", QDate(2024, 12, 15), QDate(2025, 11, 30), QDate(2025, 1, 1), QDate(2025, 11, 30), 11, 0},
      {"0002", QDate(2024, 12, 1), QDate(2025, 1, 31), QDate(2025, 1, 1), QDate(2025, 1, 31), 1, 0},
      {"0003", QDate(2025, 3, 1), QDate(2026, 1, 14), QDate(2025, 3, 1), QDate(2025, 12, 31), 10, 0},
      {"0004", QDate(2025, 2, 15), QDate(), QDate(2025, 2, 15), QDate(2025, 12, 31), 10, 13},
      {"0005", QDate(2026, 2, 1), QDate(2026, 2, 28), QDate(2025, 2, 1), QDate(2025, 12, 31), 11, 0},
      {"0006", QDate(), QDate(), QDate(), QDate(), 12, 0},
  };
  zaglavlje(1, "2025", "11");
  for (const Slucaj& s : slucajevi) {
    const QByteArray jmbg = QByteArray(s.radnik).rightJustified(13, '0');
    radnik(s.radnik, "P", "I", jmbg.constData());
    red(1, "2025", "11", s.radnik, 1, jmbg.constData(), "P I", s.od, s.doDana, "100", "0", "10", "0");
  }
  const IshodPopuneM4 ishod = PopuniM4(db(), QStringLiteral("2025"));
  ASSERT_TRUE(ishod.uspeh) << ishod.opis.toStdString();
  for (const Slucaj& s : slucajevi) {
    Recordset r = m4("2025", s.radnik);
    EXPECT_EQ(kaoDatum(r.value(u"PeriodOd")).value_or(QDate()), s.m4Od) << s.radnik;
    EXPECT_EQ(kaoDatum(r.value(u"PeriodDo")).value_or(QDate()), s.m4Do) << s.radnik;
    EXPECT_EQ(r.integer(u"Meseci"), s.meseci) << s.radnik;
    EXPECT_EQ(r.integer(u"Dana"), s.dana) << s.radnik;
  }
}

// A period that still starts after it ends is no service of 0: the fill
// names the employee and changes nothing.
TEST_P(PopunaM4Test, APeriodThatStartsAfterItsEndIsReportedWithTheEmployeesCode) {
  radnik("0001", "P", "I", "1111111111111");
  radnik("0002", "P", "I", "2222222222222");
  zaglavlje(1, "2025", "03");
  red(1, "2025", "03", "0001", 1, "1111111111111", "P I", QDate(2025, 3, 1), QDate(2025, 3, 31), "100", "0", "10", "0");
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2025")).uspeh);
  struct Slucaj {
    QDate od, doDana;
  } const slucajevi[] = {
      {QDate(2025, 3, 20), QDate(2025, 3, 10)},   // typed the wrong way round
      {QDate(2024, 12, 1), QDate(2024, 12, 31)},  // the whole period in the year before
  };
  for (const Slucaj& s : slucajevi) {
    izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Radnik = '0002'"));
    red(1, "2025", "03", "0002", 1, "2222222222222", "P I", s.od, s.doDana, "100", "0", "10", "0");
    const IshodPopuneM4 ishod = PopuniM4(db(), QStringLiteral("2025"));
    EXPECT_FALSE(ishod.uspeh) << s.od.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(ishod.opis.contains(QStringLiteral("0002"))) << ishod.opis.toStdString();
    EXPECT_FALSE(ishod.opis.contains(QStringLiteral("0001"))) << ishod.opis.toStdString();
    EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM M4 WHERE Godina = '2025'")).toInt(), 1)
        << "the year's earlier rows stay";
  }
}

// Which rows count where: the period and the sums of work only from rows with
// a pension contribution and a basis other than 48, the compensations from
// every row of bases 6, 7 and 8, a personal number under two codes taken by
// its latest report, and a personal number without any contribution left out.
TEST_P(PopunaM4Test, EachRowCountsOnlyWhereItsBasisAndContributionPutIt) {
  radnik("0001", "A", "A", "1111111111111");
  radnik("0002", "B", "B", "2222222222222");
  radnik("0003", "C", "C", "3333333333333");
  radnik("0004", "B", "B", "2222222222222");
  radnik("0005", "E", "E", "5555555555555");
  zaglavlje(1, "2025", "02");
  zaglavlje(2, "2025", "03");
  const auto d = [](int mesec, int dan) { return QDate(2025, mesec, dan); };
  red(1, "2025", "02", "0001", 1, "1111111111111", "A A", d(2, 1), d(2, 28), "1000", "0", "100", "10");
  red(1, "2025", "02", "0001", 6, "1111111111111", "A A", d(1, 5), d(1, 31), "300", "0", "0", "0");
  red(2, "2025", "03", "0001", 7, "1111111111111", "A A", d(3, 1), d(3, 31), "200", "0", "20", "2");
  red(2, "2025", "03", "0001", 48, "1111111111111", "A A", d(1, 1), d(12, 31), "500", "0", "50", "0");
  red(1, "2025", "02", "0002", 1, "2222222222222", "Staro Ime", d(2, 1), d(2, 28), "100", "0", "10", "0");
  red(2, "2025", "03", "0004", 1, "2222222222222", "Novo Ime", d(3, 1), d(3, 31), "100", "0", "10", "0");
  red(1, "2025", "02", "0003", 1, "3333333333333", "C C", d(2, 1), d(2, 28), "100", "0", "0", "0");
  red(1, "2025", "02", "0003", 6, "3333333333333", "C C", d(2, 1), d(2, 28), "100", "0", "0", "0");
  red(2, "2025", "03", "0005", 8, "5555555555555", "E E", d(3, 1), d(3, 31), "400", "0", "40", "0");
  const IshodPopuneM4 ishod = PopuniM4(db(), QStringLiteral("2025"));
  ASSERT_TRUE(ishod.uspeh) << ishod.opis.toStdString();
  EXPECT_EQ(ishod.redova, 3);

  struct Ocekivano {
    const char *radnik, *ime, *pib;
    QDate od, doDana;
    int meseci, dana;
    const char *bruto, *doprinos, *brutoNaknade, *doprinosNaknada;  // nullptr: empty
  } const ocekivano[] = {
      {"0001", "A A", "1111111111111", d(2, 1), d(3, 31), 2, 0, "700", "110", "500", "22"},
      {"0004", "Novo Ime", "2222222222222", d(2, 1), d(3, 31), 2, 0, "200", "20", nullptr, nullptr},
      {"0005", "E E", "5555555555555", d(3, 1), d(3, 31), 1, 0, "0", "0", "400", "40"},
  };
  const auto iznos = [](Recordset& r, const char16_t* polje) {
    return r.isNull(polje) ? std::string("-") : r.money(polje).toSqlText().toStdString();
  };
  const auto tekst = [](const char* t) { return t == nullptr ? std::string("-") : novac(t).toSqlText().toStdString(); };
  for (const Ocekivano& o : ocekivano) {
    Recordset r = m4("2025", o.radnik);
    EXPECT_EQ(r.text(u"PrezimeIIme"), QString::fromLatin1(o.ime)) << o.radnik;
    EXPECT_EQ(r.text(u"PIB"), QString::fromLatin1(o.pib)) << o.radnik;
    EXPECT_EQ(kaoDatum(r.value(u"PeriodOd")), o.od) << o.radnik;
    EXPECT_EQ(kaoDatum(r.value(u"PeriodDo")), o.doDana) << o.radnik;
    EXPECT_EQ(r.integer(u"Meseci"), o.meseci) << o.radnik;
    EXPECT_EQ(r.integer(u"Dana"), o.dana) << o.radnik;
    EXPECT_EQ(iznos(r, u"Bruto"), tekst(o.bruto)) << o.radnik;
    EXPECT_EQ(iznos(r, u"Doprinos"), tekst(o.doprinos)) << o.radnik;
    EXPECT_EQ(iznos(r, u"BrutoNaknade"), tekst(o.brutoNaknade)) << o.radnik;
    EXPECT_EQ(iznos(r, u"DoprinosNaknada"), tekst(o.doprinosNaknada)) << o.radnik;
  }
}

// The factor is the average of the line funds over the run funds, each ratio
// to four decimals, an empty line fund counting as a full one and runs
// without a fund left out; lines that balance to full funds need none.
TEST_P(PopunaM4Test, TheHoursFundFactorAveragesTheLinesOfRunsWithAFund) {
  zaglavlje(1, "2024", "12");
  obracun(1, "2024", "01", 176);
  obracun(2, "2024", "02", 168);
  obracun(3, "2024", "03", 0);
  obracun(4, "2024", "04", 160);
  struct Slucaj {
    const char* radnik;
    std::optional<int> fondovi[4];  // the line fund in each run; nullopt: no line
    bool praznaLinija;              // a line with an empty fund in run 2
    const char* faktor;             // nullptr: no correction
    int meseci, dana;
  } const slucajevi[] = {
      {"0001", {176, 168, 50, 160}, false, nullptr, 12, 0},
      {"0002", {100, 168, std::nullopt, 160}, false, "0.8561", 10, 8},
      {"0003", {88, 252, std::nullopt, 160}, false, nullptr, 12, 0},
      {"0004", {88, std::nullopt, std::nullopt, std::nullopt}, true, "0.75", 9, 0},
      {"0005", {std::nullopt, std::nullopt, 10, std::nullopt}, false, nullptr, 12, 0},
      // Left after run 2: the empty line of run 4 (status 0, no hours) is no month of work.
      {"0006", {176, 168, std::nullopt, 0}, false, nullptr, 12, 0},
      {"0007", {88, 84, std::nullopt, 0}, false, "0.5", 6, 0},
      // The line of the month he left in (12 April) or was hired in (15 April)
      // is cut to his days of it: it says nothing of his working time.
      {"0008", {88, 84, std::nullopt, 40}, false, "0.5", 6, 0},
      {"0009", {std::nullopt, std::nullopt, std::nullopt, 88}, false, nullptr, 12, 0},
  };
  for (const Slucaj& s : slucajevi) {
    const QByteArray jmbg = QByteArray(s.radnik).rightJustified(13, '0');
    radnik(s.radnik, "P", "I", jmbg.constData());
    red(1, "2024", "12", s.radnik, 1, jmbg.constData(), "P I", QDate(2024, 1, 1), QDate(2024, 12, 31), "100", "0", "10",
        "0");
    for (int broj = 1; broj <= 4; ++broj)
      if (s.fondovi[broj - 1]) linija(broj, s.radnik, *s.fondovi[broj - 1]);
    if (s.fondovi[3] == 0)
      izvrsi(QStringLiteral("UPDATE Obracun SET Status = 0 WHERE Broj = 4 AND Radnik = ?"),
             {QString::fromLatin1(s.radnik)});
    if (s.praznaLinija)
      izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Fond) VALUES (2, ?, NULL)"),
             {QString::fromLatin1(s.radnik)});
  }
  const QString kolonaDo = kind() == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Od = ?, %1 = ? WHERE Broj = 4").arg(kolonaDo),
         {QDate(2024, 4, 1), QDate(2024, 4, 30)});
  izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ?, DatumDo = ? WHERE Radnik = '0008'"),
         {QDate(2020, 1, 1), QDate(2024, 4, 12)});
  izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ? WHERE Radnik = '0009'"), {QDate(2024, 4, 15)});
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024")).uspeh);
  for (const Slucaj& s : slucajevi) {
    Recordset r = m4("2024", s.radnik);
    if (s.faktor == nullptr)
      EXPECT_TRUE(r.isNull(u"KorekcijaStaza")) << s.radnik;
    else
      EXPECT_EQ(r.money(u"KorekcijaStaza"), novac(s.faktor)) << s.radnik;
    EXPECT_EQ(r.integer(u"Meseci"), s.meseci) << s.radnik;
    EXPECT_EQ(r.integer(u"Dana"), s.dana) << s.radnik;
    EXPECT_EQ(r.integer(u"MeseciUk"), 12) << s.radnik;
  }
}

// Names and numbers are written as they are, whatever characters they hold.
TEST_P(PopunaM4Test, NamesWithQuotesBackslashesAndBracesAreWrittenAsTheyAre) {
  const char* const imena[] = {"O'Brien \"Mali\", Ana", "Back\\slash {x}", "NULL", "Šćepanović Đorđe", ""};
  zaglavlje(1, "2024", "01");
  int i = 0;
  for (const char* ime : imena) {
    const QByteArray sifra = QByteArray::number(++i).rightJustified(4, '0');
    const QByteArray jmbg = QByteArray::number(i).rightJustified(13, '0');
    radnik(sifra.constData(), "P", "I", jmbg.constData());
    red(1, "2024", "01", sifra.constData(), 1, jmbg.constData(), ime, QDate(2024, 1, 1), QDate(2024, 1, 31), "100", "0",
        "10", "0");
  }
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024")).uspeh);
  i = 0;
  for (const char* ime : imena) {
    const QByteArray sifra = QByteArray::number(++i).rightJustified(4, '0');
    Recordset r = m4("2024", sifra.constData());
    EXPECT_EQ(r.text(u"PrezimeIIme"), QString::fromUtf8(ime)) << ime;
    EXPECT_EQ(r.text(u"PIB"), QString::fromLatin1(QByteArray::number(i).rightJustified(13, '0')));
    EXPECT_EQ(kaoDatum(r.value(u"PeriodDo")), QDate(2024, 1, 31));
  }
  // A row without a personal number gives a row without one, not an empty one.
  radnik("0009", "P", "I", "9999999999999");
  red(1, "2024", "01", "0009", 1, nullptr, "Bez Broja", QDate(2024, 1, 1), QDate(2024, 1, 31), "100", "0", "10", "0");
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024")).uspeh);
  EXPECT_TRUE(m4("2024", "0009").isNull(u"PIB"));
}

TEST_P(PopunaM4Test, AFailedFillKeepsTheYearsRowsAndSaysWhy) {
  godina2024();
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024")).uspeh);
  // One stale row only: two personal numbers lead to the same employee code.
  zaglavlje(3, "2024", "06");
  red(3, "2024", "06", "0001", 1, "5555555555555", "Petrović Ana", QDate(2024, 6, 1), QDate(2024, 6, 30), "10", "0",
      "1", "0");
  const IshodPopuneM4 ishod = PopuniM4(db(), QStringLiteral("2024"));
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_FALSE(ishod.opis.isEmpty());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM M4 WHERE Godina = '2024'")).toInt(), 3);
  EXPECT_EQ(m4("2024", "0002").money(u"KorekcijaStaza"), novac("0.5"));

  for (const char* godina : {"24", "2024'; DROP TABLE M4; --", ""}) {
    const IshodPopuneM4 los = PopuniM4(db(), QString::fromLatin1(godina));
    EXPECT_FALSE(los.uspeh) << godina;
    EXPECT_TRUE(los.opis.contains(QStringLiteral("nije ispravna"))) << los.opis.toStdString();
  }
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM M4")).toInt(), 3);
}

TEST_P(PopunaM4Test, AStopAtAnyStepLeavesTheTablesAsTheyWere) {
  godina2024();
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024")).uspeh);
  // A row of the year that the next fill would replace, and names it would trim.
  izvrsi(QStringLiteral("UPDATE M4 SET Bruto = 1 WHERE Radnik = '0001'"));
  const QString pre = ispisBaze(db());
  // How many steps a whole fill tells, counted on a fill then put back.
  PrekidNaKoraku brojac;
  {
    Transaction t(db());
    ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024"), &brojac).uspeh);
  }
  ASSERT_EQ(ispisBaze(db()), pre);
  ASSERT_GT(brojac.javljeno(), 3);
  // Before reading (no name is trimmed yet), before each of the reads, and
  // before writing (the names are).
  for (int korak = 1; korak < brojac.javljeno(); ++korak) {
    SCOPED_TRACE(korak);
    PrekidNaKoraku prekid(korak);
    const IshodPopuneM4 ishod = PopuniM4(db(), QStringLiteral("2024"), &prekid);
    EXPECT_TRUE(ishod.prekinuta);
    EXPECT_FALSE(ishod.uspeh);
    EXPECT_TRUE(ishod.opis.isEmpty()) << ishod.opis.toStdString();
    EXPECT_EQ(prekid.javljeno(), korak);
    EXPECT_EQ(ispisBaze(db()), pre);
  }
  PrekidNaKoraku bezPrekida;
  const IshodPopuneM4 ishod = PopuniM4(db(), QStringLiteral("2024"), &bezPrekida);
  EXPECT_TRUE(ishod.uspeh && !ishod.prekinuta);
  EXPECT_EQ(m4("2024", "0001").money(u"Bruto"), novac("2000"));
}

TEST_P(PopunaM4Test, TheOlderFillTakesTheOPD3YearTotals) {
  const auto opd23 = [&](const char* radnik, const char* ime, QDate od, QDate doDana, const char* bruto,
                         const char* pio, const char* ppio) {
    izvrsi(QStringLiteral("INSERT INTO OPD23 (Godina, Radnik, ImeiPrezime, JMBG, PeriodOd, PeriodDo, UBruto, "
                          "RadnikPIO, PPIO) VALUES ('2010', ?, ?, '1234567890123', ?, ?, ?, ?, ?)"),
           {QString::fromLatin1(radnik), QString::fromLatin1(ime), od, doDana, novac(bruto).toSqlValue(),
            novac(pio).toSqlValue(), novac(ppio).toSqlValue()});
  };
  opd23("0001", "Ana Petrovic", QDate(2010, 7, 1), QDate(2010, 12, 31), "6000", "600", "300");
  opd23("0002", "Bojan Jovanovic", QDate(2010, 1, 1), QDate(2010, 12, 31), "12000", "1200", "600");
  const IshodPopuneM4 ishod = PopuniM4IzOPD3(db(), QStringLiteral("2010"));
  ASSERT_TRUE(ishod.uspeh) << ishod.opis.toStdString();
  Recordset a = m4("2010", "0001");
  EXPECT_EQ(a.integer(u"Meseci"), 6);
  EXPECT_EQ(a.integer(u"Dana"), 3);
  EXPECT_EQ(a.money(u"Bruto"), novac("6000"));
  EXPECT_EQ(a.money(u"Doprinos"), novac("900"));
  EXPECT_EQ(a.money(u"BrutoNaknade"), Money());
  EXPECT_TRUE(a.isNull(u"KorekcijaStaza"));
  EXPECT_EQ(m4("2010", "0002").integer(u"Meseci"), 12);
}

TEST_P(PopunaM4Test, AnOlderTableGetsTheColumnsOfTheCorrection) {
  godina2024();
  for (const char* kolona : {"KorekcijaStaza", "MeseciUk", "DanaUk"})
    izvrsi(QStringLiteral("ALTER TABLE M4 DROP COLUMN %1").arg(QLatin1String(kolona)));
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024")).uspeh);
  EXPECT_EQ(m4("2024", "0002").integer(u"MeseciUk"), 12);
  ASSERT_TRUE(PripremiTabeluM4(db())) << "a second time changes nothing";
}

ORSEK_ON_EVERY_DATABASE(PopunaM4Test);

}  // namespace
}  // namespace orsek::test
