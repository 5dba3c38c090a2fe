#include "calculation/PeriodRada.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "foundation/Connection.h"
#include "foundation/SqlDialect.h"
#include "foundation/Statement.h"
#include "support/DatabaseTest.h"

#include <QDate>

#include <gtest/gtest.h>

#include <optional>

namespace orsek {
namespace {

const QDate kPrvi(2024, 5, 1), kPoslednji(2024, 5, 31);  // May 2024: Wednesday to Friday, 23 working days

TEST(PeriodRada, WorkingDaysAreMondayToFridayBothEndsCounted) {
  struct Slucaj {
    QDate od, doDana;
    int dana;
  };
  const Slucaj slucajevi[] = {
      {kPrvi, kPoslednji, 23},
      {kPrvi, kPrvi, 1},                            // a Wednesday alone
      {QDate(2024, 5, 4), QDate(2024, 5, 5), 0},    // a weekend
      {QDate(2024, 5, 4), QDate(2024, 5, 13), 6},   // Saturday to the second Monday
      {QDate(2025, 2, 1), QDate(2025, 2, 28), 20},  // four whole weeks
      {QDate(2024, 2, 1), QDate(2024, 2, 29), 21},  // a leap February from a Thursday
      {QDate(2024, 12, 30), QDate(2025, 1, 3), 5},  // across the year's end
      {kPoslednji, kPrvi, 0},                       // an end before the start
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.od.toString(Qt::ISODate).toStdString() + " - " + s.doDana.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(RadniDani(s.od, s.doDana), s.dana);
  }
}

TEST(PeriodRada, TheMonthRunsFromTheLaterStartToTheEarlierEnd) {
  struct Slucaj {
    const char* opis;
    std::optional<QDate> zaposlen, otisao;
    std::optional<PeriodRada> period;
    int dana;  // working days of the period, of the month's 23
  };
  const Slucaj slucajevi[] = {
      {"employed before and after", QDate(2010, 3, 1), std::nullopt, PeriodRada{kPrvi, kPoslednji}, 23},
      {"no dates at all", std::nullopt, std::nullopt, PeriodRada{kPrvi, kPoslednji}, 23},
      {"leaves on the 1st", QDate(2010, 3, 1), QDate(2024, 5, 1), PeriodRada{kPrvi, kPrvi}, 1},
      {"leaves on the 15th", QDate(2010, 3, 1), QDate(2024, 5, 15), PeriodRada{kPrvi, QDate(2024, 5, 15)}, 11},
      {"leaves on the last day", QDate(2010, 3, 1), kPoslednji, PeriodRada{kPrvi, kPoslednji}, 23},
      {"leaves after the month", QDate(2010, 3, 1), QDate(2024, 6, 3), PeriodRada{kPrvi, kPoslednji}, 23},
      {"hired on the 16th", QDate(2024, 5, 16), std::nullopt, PeriodRada{QDate(2024, 5, 16), kPoslednji}, 12},
      {"hired on the 13th, leaves on the 24th", QDate(2024, 5, 13), QDate(2024, 5, 24),
       PeriodRada{QDate(2024, 5, 13), QDate(2024, 5, 24)}, 10},
      {"leaves on a Sunday", QDate(2010, 3, 1), QDate(2024, 5, 19), PeriodRada{kPrvi, QDate(2024, 5, 19)}, 13},
      {"left before the month", QDate(2010, 3, 1), QDate(2024, 4, 20), std::nullopt, 0},
      {"hired after the month", QDate(2024, 6, 3), std::nullopt, std::nullopt, 0},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    const std::optional<PeriodRada> p = PeriodRadaUMesecu(kPrvi, kPoslednji, s.zaposlen, s.otisao);
    EXPECT_EQ(p, s.period);
    // The share of the month cuts an amount by its working days, in one step.
    const UdeoMeseca udeo = UdeoMeseca::Za(kPrvi, kPoslednji, p);
    EXPECT_EQ(udeo.ceo(), s.dana == 23);
    EXPECT_EQ(udeo.od(Money::fromUnits(2300)), Money::fromUnits(100 * s.dana));
    EXPECT_EQ(udeo.od(Money::fromUnits(176)), Money::fromUnits(176 * s.dana).divided(Money::fromUnits(23)));
  }
  // Rounded once, halves to even: 135 × 11 / 23 = 64.5652…
  EXPECT_EQ(UdeoMeseca::Za(kPrvi, kPoslednji, PeriodRada{kPrvi, QDate(2024, 5, 15)}).od(Money::fromUnits(135), 2),
            *Money::parse(u"64.57"));
}

// The days a line paid: the card's employment while it still gives the
// line's days; a card that no longer places the employee in the month (he
// left in it and was hired again later) gives way to the days the line was
// made for, then to the report's, then to the line's own working days, from
// the month's first day.
TEST(PeriodRada, ALineKeepsTheDaysItPaidWhenTheCardNoLongerHoldsThem) {
  const Money fond = Money::fromUnits(184);  // 23 working days of 8 hours
  const auto fondDana = [&](int dana) {
    return UdeoMeseca::Za(kPrvi, kPoslednji, PeriodRada{kPrvi, kPrvi.addDays(dana - 1)}).od(fond);
  };
  struct Slucaj {
    const char* opis;
    std::optional<QDate> zaposlen, otisao;
    Money fondLinije, punFond;
    std::optional<PeriodRada> period;
    std::optional<PeriodRada> prijavljen = std::nullopt;
    std::optional<PeriodRada> svoj = std::nullopt;
  };
  const PeriodRada doNedelje{kPrvi, QDate(2024, 5, 19)};
  const Slucaj slucajevi[] = {
      {"the card as the line was made", QDate(2010, 3, 1), QDate(2024, 5, 15), fondDana(15), fond,
       PeriodRada{kPrvi, QDate(2024, 5, 15)}},
      {"hired again in July after leaving on the 15th", QDate(2024, 7, 9), std::nullopt, fondDana(15), fond,
       PeriodRada{kPrvi, QDate(2024, 5, 15)}},
      {"half time, the same days", QDate(2024, 7, 9), std::nullopt, fondDana(15).divided(Money::fromUnits(2)),
       fond.divided(Money::fromUnits(2)), PeriodRada{kPrvi, QDate(2024, 5, 15)}},
      {"a whole month paid", QDate(2024, 7, 9), std::nullopt, fond, fond, PeriodRada{kPrvi, kPoslednji}},
      {"an empty line", QDate(2024, 7, 9), std::nullopt, Money(), fond, std::nullopt},
      {"no fund to compare with", QDate(2024, 7, 9), std::nullopt, fondDana(15), Money(), std::nullopt},
      // Left on Sunday the 19th: the report's dates keep the Sunday the
      // working days cannot tell from the Friday before.
      {"a leaving on a Sunday, as the report holds it", QDate(2024, 7, 9), std::nullopt, fondDana(19), fond,
       PeriodRada{kPrvi, QDate(2024, 5, 19)}, PeriodRada{kPrvi, QDate(2024, 5, 19)}},
      {"a leaving on a Sunday, the report deleted, the line made before it kept its days", QDate(2024, 7, 9),
       std::nullopt, fondDana(19), fond, PeriodRada{kPrvi, QDate(2024, 5, 17)}},
      {"a leaving on a Sunday, the report deleted, as the line holds it", QDate(2024, 7, 9), std::nullopt, fondDana(19),
       fond, doNedelje, std::nullopt, doNedelje},
      {"the line's own days before the report's", QDate(2024, 7, 9), std::nullopt, fondDana(19), fond, doNedelje,
       PeriodRada{kPrvi, QDate(2024, 5, 17)}, doNedelje},
      {"a hire on the 8th and a leaving on Sunday the 19th", QDate(2024, 7, 9), std::nullopt, fondDana(9), fond,
       PeriodRada{QDate(2024, 5, 8), QDate(2024, 5, 19)}, std::nullopt,
       PeriodRada{QDate(2024, 5, 8), QDate(2024, 5, 19)}},
      {"the line's days outside the month, the report's taken", QDate(2024, 7, 9), std::nullopt, fondDana(19), fond,
       doNedelje, doNedelje, PeriodRada{kPrvi, QDate(2024, 6, 19)}},
      {"the line's days of a weekend only", QDate(2024, 7, 9), std::nullopt, fondDana(19), fond,
       PeriodRada{kPrvi, QDate(2024, 5, 17)}, std::nullopt, PeriodRada{QDate(2024, 5, 18), QDate(2024, 5, 19)}},
      {"the report's dates outside the month", QDate(2024, 7, 9), std::nullopt, fondDana(19), fond,
       PeriodRada{kPrvi, QDate(2024, 5, 17)}, PeriodRada{kPrvi, QDate(2024, 6, 19)}},
      {"the card as the line was made, whatever the report says", QDate(2010, 3, 1), QDate(2024, 5, 15), fondDana(15),
       fond, PeriodRada{kPrvi, QDate(2024, 5, 15)}, doNedelje, doNedelje},
      {"an empty line, whatever the report and the line say", QDate(2024, 7, 9), std::nullopt, Money(), fond,
       std::nullopt, doNedelje, doNedelje},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    EXPECT_EQ(
        PeriodPlaceneLinije(kPrvi, kPoslednji, s.zaposlen, s.otisao, s.svoj, s.prijavljen, s.fondLinije, s.punFond),
        s.period);
    // Asked for the report's period only when it can count, the same period
    // comes out: a line the card still places in the month never asks, so a
    // fill reads the report's periods only for a month that needs them.
    int pitano = 0;
    const auto prijavljen = [&] {
      ++pitano;
      return s.prijavljen;
    };
    EXPECT_EQ(PeriodPlaceneLinije(kPrvi, kPoslednji, s.zaposlen, s.otisao, s.svoj, prijavljen, s.fondLinije, s.punFond),
              s.period);
    const bool kartica = PeriodRadaUMesecu(kPrvi, kPoslednji, s.zaposlen, s.otisao).has_value();
    const bool bezFonda = s.fondLinije <= Money() || s.punFond <= Money();
    EXPECT_EQ(pitano, kartica || bezFonda || s.svoj == s.period ? 0 : 1);
  }
}

// A new line of a later run of the month: for the employment the card gives
// in the month, and for the days the earlier runs paid only when he was
// hired again after the month; an agreement is paid again only for days none
// of them paid.
TEST(PeriodRada, ALaterRunPaysTheDaysOfASecondEmploymentOnly) {
  const PeriodRada doCetrnaestog{kPrvi, QDate(2024, 5, 14)}, odPetnaestog{QDate(2024, 5, 15), kPoslednji};
  struct Slucaj {
    const char* opis;
    std::optional<QDate> zaposlen, otisao;
    std::optional<PeriodRada> placeni;
    std::optional<PeriodRada> dani;
    bool platili;
  };
  const Slucaj slucajevi[] = {
      {"hired again on the 15th", QDate(2024, 5, 15), std::nullopt, doCetrnaestog, odPetnaestog, false},
      {"the same employment, left on the 14th", QDate(2010, 3, 1), QDate(2024, 5, 14), doCetrnaestog, doCetrnaestog,
       true},
      {"employed all month", QDate(2010, 3, 1), std::nullopt, PeriodRada{kPrvi, kPoslednji},
       PeriodRada{kPrvi, kPoslednji}, true},
      {"hired again in July", QDate(2024, 7, 9), std::nullopt, doCetrnaestog, doCetrnaestog, true},
      {"hired again on the 10th, into the days paid", QDate(2024, 5, 10), std::nullopt, doCetrnaestog,
       PeriodRada{QDate(2024, 5, 10), kPoslednji}, true},
      {"both employments paid", QDate(2024, 5, 15), std::nullopt, PeriodRada{kPrvi, kPoslednji}, odPetnaestog, true},
      {"paid by a line of unknown days", QDate(2024, 5, 15), std::nullopt, std::nullopt, odPetnaestog, true},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    const std::optional<PeriodRada> dani = DaniNoveLinije(kPrvi, kPoslednji, s.zaposlen, s.otisao, s.placeni);
    EXPECT_EQ(dani, s.dani);
    ASSERT_TRUE(dani);
    PlaceniDaniMeseca placeni;
    placeni.dani = s.placeni;
    // Paid by a line that records no days, when none does.
    placeni.bezDana = !s.placeni;
    EXPECT_EQ(placeni.platili(*dani), s.platili);
  }
}

// A person's days in a month, as the generation and the close decide them
// and as the prints' queries read them, case by case on each engine: the
// days a line recorded when the card's hire is after them (he left and was
// hired again), else the card's.
class DaniUMesecuBaza : public test::DatabaseTest {};

TEST_P(DaniUMesecuBaza, TheQueriesGiveThePersonTheDaysTheCalculationGivesHim) {
  const PeriodRada ceo{kPrvi, kPoslednji}, doPetnaestog{kPrvi, QDate(2024, 5, 15)};
  struct Slucaj {
    const char* opis;
    std::optional<QDate> zaposlen, otisao;
    std::optional<PeriodRada> zapisani, dani;
  };
  const Slucaj slucajevi[] = {
      {"employed all month", QDate(2010, 3, 1), std::nullopt, ceo, ceo},
      {"hired on the 8th", QDate(2024, 5, 8), std::nullopt, std::nullopt, PeriodRada{QDate(2024, 5, 8), kPoslednji}},
      {"left on the 15th", QDate(2010, 3, 1), QDate(2024, 5, 15), ceo, doPetnaestog},
      {"no hire date", std::nullopt, std::nullopt, std::nullopt, ceo},
      {"left on the 31st, hired again on 1 June", QDate(2024, 6, 1), std::nullopt, ceo, ceo},
      {"left on the 15th, hired again in July", QDate(2024, 7, 9), std::nullopt, doPetnaestog, doPetnaestog},
      {"hired again in July, the line recorded no days", QDate(2024, 7, 9), std::nullopt, std::nullopt, std::nullopt},
      {"hired again in July, the line's days outside the month", QDate(2024, 7, 9), std::nullopt,
       PeriodRada{kPrvi, QDate(2024, 6, 15)}, std::nullopt},
      {"a leaving before the month takes the recorded days away", QDate(2010, 3, 1), QDate(2024, 4, 30), ceo,
       std::nullopt},
      {"hired in June, nothing recorded", QDate(2024, 6, 3), std::nullopt, std::nullopt, std::nullopt},
      {"a card whose leaving is before its hire", QDate(2024, 5, 20), QDate(2024, 5, 10), std::nullopt, std::nullopt},
      // Left on Tuesday the 14th and hired again on the 15th: the line of the
      // first employment keeps its days, the second employment's has its own.
      {"the first employment's line", QDate(2024, 5, 15), std::nullopt, PeriodRada{kPrvi, QDate(2024, 5, 14)},
       PeriodRada{kPrvi, QDate(2024, 5, 14)}},
      {"the second employment's line", QDate(2024, 5, 15), std::nullopt, PeriodRada{QDate(2024, 5, 15), kPoslednji},
       PeriodRada{QDate(2024, 5, 15), kPoslednji}},
      {"a hire date moved into the line's days", QDate(2024, 5, 10), std::nullopt, ceo,
       PeriodRada{QDate(2024, 5, 10), kPoslednji}},
  };
  const QString dan = kind() == DbKind::Server ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
  const DaniUMesecuSql sql = DaniUMesecuUSql(QStringLiteral("t.p"), QStringLiteral("t.k"), QStringLiteral("t.z"),
                                             QStringLiteral("t.o"), QStringLiteral("t.zo"), QStringLiteral("t.zd"));
  const QString upit =
      QStringLiteral("SELECT %1, %2 FROM (SELECT %3 AS p, %3 AS k, %3 AS z, %3 AS o, %3 AS zo, %3 AS zd) t")
          .arg(sql.od, sql.doDana, dan);
  const auto vrednost = [](const std::optional<QDate>& d) {
    return d ? QVariant(*d) : QVariant(QMetaType::fromType<QDate>());
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    const std::optional<PeriodRada> dani = DaniUMesecu(kPrvi, kPoslednji, s.zaposlen, s.otisao, s.zapisani);
    EXPECT_EQ(dani, s.dani);
    Statement st(db(), upit);
    ASSERT_TRUE(st.execute({kPrvi, kPoslednji, vrednost(s.zaposlen), vrednost(s.otisao),
                            vrednost(s.zapisani ? std::optional(s.zapisani->od) : std::nullopt),
                            vrednost(s.zapisani ? std::optional(s.zapisani->doDana) : std::nullopt)}))
        << db().lastErrorText().toStdString();
    ASSERT_TRUE(st.next());
    const std::optional<QDate> od = kaoDatum(st.value(0)), doDana = kaoDatum(st.value(1));
    EXPECT_EQ(od.has_value(), dani.has_value());
    EXPECT_EQ(doDana.has_value(), dani.has_value());
    if (dani && od && doDana) {
      EXPECT_EQ((PeriodRada{*od, *doDana}), *dani);
    }
  }
}

// The empty line of a month without a day of employment, as the lists in
// memory and the queries tell it from a line that pays.
TEST_P(DaniUMesecuBaza, TheEmptyLineIsToldAlikeInMemoryAndByTheQueries) {
  struct Slucaj {
    const char* opis;
    QVariant status, fond, bruto, neto;
    bool placa;
  };
  const QVariant bez;
  const Slucaj slucajevi[] = {
      {"the empty line", 0, 0, 0, 0, false},
      {"the empty line, its amounts empty", 0, 0, bez, bez, false},
      {"a line that pays", 1, 176, 900, 700, true},
      {"a status 0 line with hours", 0, 88, 0, 0, true},
      {"a status 0 line with a typed gross", 0, 0, 150, 0, true},
      {"a status 0 line with a typed net", 0, 0, 0, 30, true},
      {"a line of no status", bez, 0, 0, 0, true},
      {"a line of no fund", 0, bez, 0, 0, true},
  };
  const QString upit = QStringLiteral(
                           "SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM (SELECT %2 AS Status, %3 AS Fond, "
                           "%3 AS Bruto, %3 AS Neto) o")
                           .arg(LinijaPlacaSql(QStringLiteral("o")),
                                kind() == DbKind::Server ? QStringLiteral("CAST(? AS INTEGER)") : QStringLiteral("?"),
                                kind() == DbKind::Server ? QStringLiteral("CAST(? AS NUMERIC)") : QStringLiteral("?"));
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    EXPECT_EQ(LinijaPlaca(s.status, s.fond, s.bruto, s.neto), s.placa);
    const std::optional<QVariant> v = db().scalar(upit, {s.status, s.fond, s.bruto, s.neto});
    ASSERT_TRUE(v.has_value()) << db().lastErrorText().toStdString();
    EXPECT_EQ(v->toInt() == 1, s.placa);
  }
}

ORSEK_ON_EVERY_DATABASE(DaniUMesecuBaza);

}  // namespace
}  // namespace orsek
