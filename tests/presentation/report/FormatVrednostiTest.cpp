#include "foundation/Money.h"
#include "presentation/report/FormatVrednosti.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace orsek {
namespace {

TEST(FormatVrednosti, ValuesUnderTheirFormats) {
  struct Slucaj {
    QVariant vrednost;
    const char* format;
    const char* tekst;
  };
  const Slucaj slucajevi[] = {
      {QVariant::fromValue(*Money::parse(u"1234.565")), "#,##0.00", "1.234,56"},  // half to even
      {QVariant::fromValue(*Money::parse(u"1234.575")), "#,##0.00", "1.234,58"},
      {QVariant::fromValue(*Money::parse(u"-1234567.5")), "Currency", "-1.234.567,50"},
      {QVariant(QStringLiteral("1234.5")), "0.00", "1234,50"},
      {QVariant(0.1 + 0.2), "0.0000", "0,3000"},
      {QVariant(5), "0000", "0005"},
      {QVariant(QStringLiteral("0001")), "0000", "0001"},
      {QVariant(QStringLiteral("abc")), "0000", "abc"},
      {QVariant(QDate(2024, 3, 5)), "dd.MM.yyyy", "05.03.2024"},
      {QVariant(QStringLiteral("2024-03-05")), "MM/yyyy", "03/2024"},
      {QVariant(QStringLiteral("2024-03-05 00:00:00")), "dd.MM.yyyy", "05.03.2024"},
      {QVariant(QStringLiteral("2024-12-31 23:59:59")), "dd.MM.yyyy", "31.12.2024"},
      {QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))), "Date", "05.03.2024"},
      {QVariant(QDate(2024, 3, 5)), "", "05.03.2024"},
      {QVariant::fromValue(*Money::parse(u"7")), "", "7,00"},
      {QVariant(1234.5), "", "1234,5"},
      {QVariant(true), "", "Da"},
      {QVariant(), "#,##0.00", ""},
      // Decimals written as '#' show only when they are not zero.
      {QVariant::fromValue(*Money::parse(u"13")), "0.##", "13"},
      {QVariant::fromValue(*Money::parse(u"0.5")), "0.##", "0,5"},
      {QVariant::fromValue(*Money::parse(u"12.25")), "0.##", "12,25"},
      {QVariant::fromValue(*Money::parse(u"1500")), "#,##0.##", "1.500"},
      {QVariant::fromValue(*Money::parse(u"1500.1")), "#,##0.0#", "1.500,1"},
      {QVariant::fromValue(*Money::parse(u"-7.5")), "0.##", "-7,5"},
  };
  for (const Slucaj& s : slucajevi) {
    EXPECT_EQ(formatirajVrednost(s.vrednost, QString::fromLatin1(s.format)), QString::fromUtf8(s.tekst))
        << s.vrednost.toString().toStdString() << " / " << s.format;
    // A field's format read once gives the same text, value after value.
    const FormatPolja procitan(QString::fromLatin1(s.format));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(procitan.tekst(s.vrednost), QString::fromUtf8(s.tekst)) << s.format;
  }
}

// An amount written into a text the grid uses again, cell after cell, reads
// as the amount's variant does under every number format, whatever the text
// held before; a format that is not a number's writes nothing.
TEST(FormatVrednosti, AnAmountWrittenIntoAReusedTextReadsAsItsVariant) {
  const char* const formati[] = {"0", "0.000", "0.00", "#,##0.00", "Currency", "0000", "0.##", "#.##", "#,##0.0#"};
  const char* const iznosi[] = {"0", "7", "-7.5", "0.4999", "0.5", "1.0005", "-1234567.8951", "12.25", "1500"};
  QString tekst = QStringLiteral("a longer text than any amount here");
  for (const char* format : formati) {
    const FormatPolja polje{QString::fromLatin1(format)};
    for (const char* iznos : iznosi) {
      const Money m = *Money::parse(QString::fromLatin1(iznos));
      ASSERT_TRUE(polje.tekstIznosa(m, tekst)) << format;
      EXPECT_EQ(tekst, polje.tekst(QVariant::fromValue(m))) << format << " / " << iznos;
    }
  }
  tekst = QStringLiteral("kept");
  EXPECT_FALSE(FormatPolja(QStringLiteral("dd.MM.yyyy")).tekstIznosa(Money::fromUnits(5), tekst));
  EXPECT_FALSE(FormatPolja().tekstIznosa(Money::fromUnits(5), tekst));
  EXPECT_EQ(tekst, QStringLiteral("kept"));
}

// A date kept as text shows the time it names under a pattern with hours;
// a text that is not a date whole stays as it is.
TEST(FormatVrednosti, ADateKeptAsTextShowsItsTime) {
  const struct {
    const char* vrednost;
    const char* tekst;
  } slucajevi[] = {
      {"2024-03-05 14:30:15", "05.03.2024 14:30:15"},
      {"2024-03-05T14:30:15", "05.03.2024 14:30:15"},
      {"2024-03-05 14:30:15.125", "05.03.2024 14:30:15"},
      {"2024-03-05", "05.03.2024 00:00:00"},
      {"2024-03-05 00:00:00", "05.03.2024 00:00:00"},
      {"2024-03-05 00:00:00.000", "05.03.2024 00:00:00"},
      {"5.3.2024", "05.03.2024 00:00:00"},
      {"05.03.2024", "05.03.2024 00:00:00"},
      {" 2024-03-05 ", "05.03.2024 00:00:00"},
      {"2024-03-05 14:30:15.5", "2024-03-05 14:30:15.5"},
      {"2024-03-05 24:00:00", "2024-03-05 24:00:00"},
  };
  for (const auto& s : slucajevi) {
    EXPECT_EQ(formatirajVrednost(QVariant(QString::fromLatin1(s.vrednost)), QStringLiteral("dd.MM.yyyy HH:mm:ss")),
              QString::fromLatin1(s.tekst))
        << s.vrednost;
  }
}

}  // namespace
}  // namespace orsek
