#include "foundation/FormatPrograma.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace orsek {
namespace {

Money novac(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

// Every case runs under desktops of other conventions: the text must not
// move with them.
class FormatPrograma_ : public ::testing::TestWithParam<QLocale> {
 protected:
  void SetUp() override { QLocale::setDefault(GetParam()); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_P(FormatPrograma_, AmountsNumbersAndDatesWriteTheSameWhateverTheDesktop) {
  struct Slucaj {
    const char* iznos;
    int decimala;
    bool grupisi;
    const char* tekst;
  };
  const Slucaj slucajevi[] = {
      {"1471.05", 2, true, "1.471,05"},
      {"1500", 2, true, "1.500,00"},
      {"-1234567.5", 2, true, "-1.234.567,50"},
      {"2.345", 2, true, "2,34"},  // half to even
      {"2.355", 2, true, "2,36"},
      {"-0.004", 2, true, "0,00"},  // no minus on a zero
      {"999.995", 2, true, "1.000,00"},
      {"0.1375", 4, true, "0,1375"},
      {"1234567.5", 0, true, "1.234.568"},
      {"1234567.5", 2, false, "1234567,50"},
      {"-1.1375", 30, true, "-1,1375"},  // no more decimals than an amount keeps
  };
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(FormatPrograma::iznos(novac(s.iznos), s.decimala, s.grupisi), QString::fromLatin1(s.tekst)) << s.iznos;

  EXPECT_EQ(FormatPrograma::iznos(Money::fromRaw(std::numeric_limits<std::int64_t>::min()), 4),
            QStringLiteral("-922.337.203.685.477,5808"));
  EXPECT_EQ(FormatPrograma::iznosSaDecimalama(novac("0.13")), QStringLiteral("0,13"));
  EXPECT_EQ(FormatPrograma::iznosSaDecimalama(novac("0.1375")), QStringLiteral("0,1375"));
  EXPECT_EQ(FormatPrograma::iznosBezNula(novac("176")), QStringLiteral("176"));
  EXPECT_EQ(FormatPrograma::iznosBezNula(novac("1532.5")), QStringLiteral("1532,5"));
  EXPECT_EQ(FormatPrograma::broj(std::int64_t{12500}, true), QStringLiteral("12.500"));
  EXPECT_EQ(FormatPrograma::broj(std::int64_t{-12500}), QStringLiteral("-12500"));
  EXPECT_EQ(FormatPrograma::broj(12.5, 2), QStringLiteral("12,50"));

  EXPECT_EQ(FormatPrograma::datum(QDate(2025, 5, 1)), QStringLiteral("01.05.2025"));
  EXPECT_EQ(FormatPrograma::datum(QDate(25, 1, 1)), QStringLiteral("01.01.0025")) << "always four digits of year";
  EXPECT_EQ(FormatPrograma::datum(QDate()), QString());
  EXPECT_EQ(FormatPrograma::datumVreme(QDateTime(QDate(2025, 1, 1), QTime(0, 0))), QStringLiteral("01.01.2025"));
  EXPECT_EQ(FormatPrograma::datumVreme(QDateTime(QDate(2025, 1, 1), QTime(9, 5))), QStringLiteral("01.01.2025 09:05"));

  // What a grid shows of a stored value of any kind.
  const std::pair<QVariant, const char*> vrednosti[] = {
      {QVariant(true), "Da"},
      {QVariant(false), "Ne"},
      {QVariant(1500.5), "1.500,50"},
      {QVariant::fromValue(novac("1471.05")), "1.471,05"},
      {QVariant(qint64{20250101}), "20250101"},
      {QVariant(QDate(2025, 1, 1)), "01.01.2025"},
      {QVariant(QStringLiteral("0001")), "0001"},
      {QVariant(), ""},
  };
  for (const auto& [v, tekst] : vrednosti)
    EXPECT_EQ(FormatPrograma::tekst(v), QString::fromLatin1(tekst)) << v.toString().toStdString();
}

// The grid's own writers against the slow, general ones (the amount's
// wide rounding shaped by a locale of the program's conventions, the date's
// own pattern) over the values where a hand-made writer slips: the halves,
// the carries, the amounts that round to zero and the ends of the range.
TEST_P(FormatPrograma_, HandMadeWritersMatchTheGeneralOnesAtTheEdges) {
  std::vector<std::int64_t> sirovi = {
      0,
      1,
      -1,
      49,
      50,
      -50,
      150,
      -150,
      250,
      5000,
      15000,
      -25000,
      13750,
      15,
      -120,
      5300,
      -7000,
      12345,
      9999950,
      -9999950,
      10000000000,
      9999999950,
      -12345678912,
      std::numeric_limits<std::int64_t>::max(),
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::int64_t>::max() - 4999,
  };
  // Every count of whole digits, at its first amount and the last one
  // before it, either sign: the text's length is worked out before it is written.
  for (std::int64_t ceo = 1; ceo <= std::numeric_limits<std::int64_t>::max() / Money::kScale / 10; ceo *= 10) {
    for (const std::int64_t raw : {ceo * Money::kScale, ceo * Money::kScale - 1, ceo * Money::kScale - 100})
      sirovi.insert(sirovi.end(), {raw, -raw});
  }
  const QLocale& lokal = FormatPrograma::lokal();
  // One text written over again for every amount, longer and shorter.
  QString isti;
  for (const std::int64_t raw : sirovi) {
    const Money m = Money::fromRaw(raw);
    for (int decimala = 0; decimala <= Money::kDecimals; ++decimala) {
      SCOPED_TRACE(testing::Message() << raw << " to " << decimala << " decimals");
      EXPECT_EQ(FormatPrograma::iznos(m, decimala, true), m.toDisplay(lokal, decimala));
      FormatPrograma::iznos(m, decimala, true, isti);
      EXPECT_EQ(isti, m.toDisplay(lokal, decimala));
      QString obican = m.toPlainText(decimala);
      obican.replace(u'.', QChar(FormatPrograma::kDecimalniZarez));
      EXPECT_EQ(FormatPrograma::iznos(m, decimala, false), obican);
      FormatPrograma::iznos(m, decimala, false, isti);
      EXPECT_EQ(isti, obican);
    }
    const int decimala = m.rounded(2, Rounding::HalfEven) == m ? 2 : Money::kDecimals;
    EXPECT_EQ(FormatPrograma::iznosSaDecimalama(m), m.toDisplay(lokal, decimala)) << raw;
    FormatPrograma::iznosSaDecimalama(m, isti);
    EXPECT_EQ(isti, m.toDisplay(lokal, decimala)) << raw;
    // Only the decimals that are not zero: the plain text of all four with
    // the zeros at its end, and then a bare comma, taken off.
    QString bezNula = m.toPlainText(Money::kDecimals);
    while (bezNula.endsWith(u'0')) bezNula.chop(1);
    if (bezNula.endsWith(u'.')) bezNula.chop(1);
    bezNula.replace(u'.', QChar(FormatPrograma::kDecimalniZarez));
    EXPECT_EQ(FormatPrograma::iznosBezNula(m), bezNula) << raw;
    FormatPrograma::iznosBezNula(m, isti);
    EXPECT_EQ(isti, bezNula) << raw;
  }

  // Whole numbers at every count of digits and on either side of it, with
  // and without the points between thousands.
  std::vector<std::int64_t> celi = {0, std::numeric_limits<std::int64_t>::max(),
                                    std::numeric_limits<std::int64_t>::min()};
  for (std::int64_t n = 1; n <= std::numeric_limits<std::int64_t>::max() / 10; n *= 10)
    celi.insert(celi.end(), {n, n - 1, -n, 1 - n, n * 10 - 1, n + 10});
  for (const std::int64_t n : celi) {
    EXPECT_EQ(FormatPrograma::broj(n), QString::number(n)) << n;
    FormatPrograma::broj(n, isti);
    EXPECT_EQ(isti, QString::number(n)) << n;
    EXPECT_EQ(FormatPrograma::broj(n, true), lokal.toString(static_cast<qlonglong>(n))) << n;
  }

  for (const QDate dan : {QDate(1899, 12, 31), QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1999, 12, 31),
                          QDate(2000, 1, 1), QDate(2000, 2, 29), QDate(2001, 1, 1), QDate(1, 1, 1), QDate(9999, 12, 31),
                          QDate(-44, 3, 15), QDate(10000, 1, 1), QDate()}) {
    const QString ocekivano = dan.toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(FormatPrograma::datum(dan), ocekivano) << dan.toString().toStdString();
    // Written into the text of the date before, as a grid writes its cells.
    FormatPrograma::datum(dan, isti);
    EXPECT_EQ(isti, ocekivano) << dan.toString().toStdString();
    EXPECT_EQ(isti.isNull(), FormatPrograma::datum(dan).isNull()) << dan.toString().toStdString();
  }
}

TEST_P(FormatPrograma_, TypedAmountsAndDatesAreReadInTheProgramsFormAndThePlainOne) {
  struct Slucaj {
    const char* tekst;
    const char* iznos;  ///< nullptr: refused
  };
  const Slucaj slucajevi[] = {
      {"1.471,05", "1471.05"}, {"1471,05", "1471.05"}, {" -0,5 ", "-0.5"}, {"1.500", "1500"}, {"1471.05", "1471.05"},
      {"1.5", "1.5"},          {"1,500.00", nullptr},  {"1.5.0", nullptr}, {"abc", nullptr},  {"", nullptr},
  };
  for (const Slucaj& s : slucajevi) {
    const std::optional<Money> m = FormatPrograma::procitajIznos(QString::fromLatin1(s.tekst));
    if (s.iznos == nullptr) {
      EXPECT_FALSE(m.has_value()) << s.tekst;
    } else {
      ASSERT_TRUE(m.has_value()) << s.tekst;
      EXPECT_EQ(*m, novac(s.iznos)) << s.tekst;
    }
  }
  EXPECT_EQ(FormatPrograma::procitajDatum(u"1.5.2025"), QDate(2025, 5, 1));
  EXPECT_EQ(FormatPrograma::procitajDatum(u"01.05.2025."), QDate(2025, 5, 1));
  EXPECT_EQ(FormatPrograma::procitajDatum(u"2025-05-01"), QDate(2025, 5, 1));
  EXPECT_FALSE(FormatPrograma::procitajDatum(u"1.1.25.").has_value()) << "a two-digit year is not guessed";
  EXPECT_FALSE(FormatPrograma::procitajDatum(u"5/1/2025").has_value());
}

INSTANTIATE_TEST_SUITE_P(Desktops, FormatPrograma_,
                         ::testing::Values(QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro)),
                         [](const ::testing::TestParamInfo<QLocale>& info) {
                           return info.param.name().replace(u'_', QString()).toStdString();
                         });

}  // namespace
}  // namespace orsek
