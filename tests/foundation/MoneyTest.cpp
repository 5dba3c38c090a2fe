/*
 * Pins down Money as an exact decimal amount: a signed 64-bit count of ten-thousandths, so 1234.5
 * is held as 12345000. Text, doubles and database values go in, pass through rounding and
 * arithmetic, and come out as SQL, plain or locale text, with round trips checked along the way.
 * Each area is mostly a table of cases run in a loop, where a trace names the failing row. Two
 * small helpers feed the tables, one turning a literal into an amount and one turning an optional
 * amount into comparable text. The tests share no state except the process-wide default locale,
 * which one fixture changes and puts back.
 */
#include "foundation/Money.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

namespace orsek {

namespace {

// The largest count is 922337203685477.5807 as an amount. The smallest reaches one ten-thousandth
// further from zero, which is why negating it must fail while negating the largest works.
constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinRaw = std::numeric_limits<std::int64_t>::min();

// The amount written in C-locale text; a test with a mistyped literal fails
// here instead of comparing against zero.
Money money(const char* text) {
  const std::optional<Money> parsed = Money::parse(QString::fromLatin1(text));
  // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot stand in a
  // function that returns Money. The test is marked failed but carries on with zero.
  if (!parsed) {
    ADD_FAILURE() << "test literal is not a number: " << text;
    return Money();
  }
  return *parsed;
}

// Folds a refused and an accepted result into one string, so a single comparison covers both and a
// mismatch prints the amount. SQL text carries all four decimals, so no difference between two
// amounts is lost.
std::string sqlOf(const std::optional<Money>& value) {
  return value ? value->toSqlText().toStdString() : std::string("nullopt");
}

// ---------------------------------------------------------------------------
// Parsing C-locale and SQL text

TEST(MoneyParse, ReadsExactValuesIncludingExponents) {
  // The expected value is the raw count rather than text, so a formatting error cannot hide a
  // parsing error.
  struct Case {
    const char* text;
    std::int64_t raw;
  };
  // Each text is scaled to ten-thousandths and rounded once, with halves going to the even count.
  // 0.00015 is 1.5 counts and gives 2, and 0.00025 is 2.5 counts and also gives 2, but a lone 1
  // far behind the 5 breaks the tie and gives 3. Long digit strings with an exponent are accepted
  // when the value fits: 12345678901234567890123E-19 is 1234.56789..., so 12345679 counts.
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"-0.0000", 0},
      {"1234.5", 12345000},
      {"+7", 70000},
      {"  12.34\t", 123400},
      {".5", 5000},
      {"5.", 50000},
      {"0.1", 1000},
      {"-0.25", -2500},
      {"000000000000000000000000012.5", 125000},
      {"1.5E-3", 15},
      {"1.5e3", 15000000},
      {"-2.5E+2", -2500000},
      {"12345E-8", 1},  // 0.00012345 -> 0.0001
      {"0E999999999999", 0},
      {"7E-999999999999", 0},
      // More than four decimals: half to even on the fifth, any later digit
      // breaks the tie.
      {"0.00005", 0},
      {"0.00015", 2},
      {"0.00025", 2},
      {"0.000250000000000000000001", 3},
      {"-0.00015", -2},
      {"2.34449", 23445},
      {"0.000049999", 0},
      {"9999.99995", 100000000},  // the rounding carries into a new digit
      // Past the nineteenth significant digit only the rounding is left.
      {"0.00025000000000000000000000", 2},
      {"0.0002500000000000000000000001", 3},
      {"12345678901234567890123E-19", 12345679},
      {"92233720368547758070000000000E-14", kMaxRaw},
      {"-922337203685477.58085", kMinRaw},  // a tie that rounds to even stays in range
      {"922337203685477.5807", kMaxRaw},
      {"-922337203685477.5808", kMinRaw},
      {"922337203685477.58069", kMaxRaw},  // rounds down into range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Money> parsed = Money::parse(QString::fromLatin1(c.text));
    // Must be an ASSERT, since the next line reads through the optional and an empty one would be
    // undefined behaviour. It also ends the whole test, so the rows after a refused one do not
    // run.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->raw(), c.raw);
  }
}

TEST(MoneyParse, RefusesTextThatIsNotANumberOrDoesNotFit) {
  // Range is judged after rounding. 922337203685477.58075 is half a count past the maximum, and
  // the even neighbour lies above it, so it is refused; the matching tie just past the minimum,
  // -922337203685477.58085, rounds back to an even count that fits. A comma, an inner space or an
  // incomplete exponent refuses the whole text instead of giving the part read so far.
  const char* const cases[] = {
      "",
      "   ",
      "abc",
      "-",
      "+",
      ".",
      "e5",
      "1e",
      "1e+",
      "1E-",
      "--1",
      "+-1",
      "1-",
      "1,5",
      "1 000",
      "1.2.3",
      "1.5x",
      "0x10",
      "inf",
      "nan",
      "1..2",
      "1e5.5",
      "922337203685477.5808",
      "-922337203685477.5809",
      "922337203685477.58075",
      "1E15",
      "12345678901234567890",
      "-1e999999999999",
      "-922337203685477.58095",
      "92233720368547758080000000000E-14",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(sqlOf(Money::parse(QString::fromLatin1(text))), "nullopt");
  }
}

// ---------------------------------------------------------------------------
// Rounding

TEST(MoneyRounding, SettlesHalvesByMode) {
  using enum Rounding;
  // Expected values are parsed into amounts before comparing, so "2.34" and 2.3400 are equal here.
  // How many decimals get printed is left to the formatting tests.
  struct Case {
    const char* value;
    int decimals;
    Rounding mode;
    const char* expected;
  };
  // Rounding to two decimals works in steps of 100 counts. 2.345 is 23450 counts, or 234.5 steps:
  // half to even gives 234 and half away from zero gives 235. 2.355 is 235.5 steps and both modes
  // give 236. The modes part only on an exact half, so 2.3451 goes up under half to even as well,
  // and rounding to four decimals has nothing to drop.
  const Case cases[] = {
      {"2.345", 2, HalfEven, "2.34"},
      {"2.355", 2, HalfEven, "2.36"},
      {"-2.345", 2, HalfEven, "-2.34"},
      {"-2.355", 2, HalfEven, "-2.36"},
      {"2.3451", 2, HalfEven, "2.35"},  // not a half: nearest wins
      {"2.3449", 2, HalfEven, "2.34"},
      {"0.5", 0, HalfEven, "0"},
      {"1.5", 0, HalfEven, "2"},
      {"2.5", 0, HalfEven, "2"},
      {"-2.5", 0, HalfEven, "-2"},
      {"0.25", 1, HalfEven, "0.2"},
      {"0.35", 1, HalfEven, "0.4"},
      {"1.2345", 3, HalfEven, "1.234"},
      {"1.2355", 3, HalfEven, "1.236"},
      {"2.345", 2, HalfAwayFromZero, "2.35"},
      {"-2.345", 2, HalfAwayFromZero, "-2.35"},
      {"2.355", 2, HalfAwayFromZero, "2.36"},
      {"2.3449", 2, HalfAwayFromZero, "2.34"},
      {"-2.3449", 2, HalfAwayFromZero, "-2.34"},
      {"2.5", 0, HalfAwayFromZero, "3"},
      {"-2.5", 0, HalfAwayFromZero, "-3"},
      {"-0.4999", 0, HalfAwayFromZero, "0"},
      {"1.2345", 3, HalfAwayFromZero, "1.235"},
      {"1.2345", 4, HalfEven, "1.2345"},
      {"1.2345", 4, HalfAwayFromZero, "1.2345"},
  };
  for (const Case& c : cases) {
    // The same value appears under both modes and with different decimals, so the trace needs all
    // three to single out a row.
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals << " decimals, mode "
                                    << static_cast<int>(c.mode));
    EXPECT_EQ(money(c.value).rounded(c.decimals, c.mode), money(c.expected));
  }
}

TEST(MoneyRounding, RefusesToRoundOutOfRangeButStillFormatsTheExtremes) {
  const Money max = Money::fromRaw(kMaxRaw);
  const Money min = Money::fromRaw(kMinRaw);
  // Rounding up gives 922337203685478, which would need 9223372036854780000 counts, more than 64
  // signed bits hold. The minimum fails in the same way at three decimals, where .5808 becomes
  // .581.
  EXPECT_THROW((void)max.rounded(0), MoneyOverflow);
  EXPECT_THROW((void)min.rounded(3, Rounding::HalfAwayFromZero), MoneyOverflow);
  // Display works on the wide value, so showing an extreme never throws.
  EXPECT_EQ(max.toPlainText(0), "922337203685478");
  EXPECT_EQ(min.toPlainText(2), "-922337203685477.58");
}

// ---------------------------------------------------------------------------
// Summing many amounts

TEST(MoneySum, HundredThousandTenThousandthsMakeExactlyTen) {
  // One step is a single count, so 100000 of them are exactly 100000 counts, or 10.0000. A binary
  // floating-point total would drift, because 0.0001 has no exact binary form.
  const Money step = money("0.0001");
  Money total;
  for (int i = 0; i < 100000; ++i) total += step;
  EXPECT_EQ(total, money("10.0000"));
  EXPECT_EQ(total.toSqlText(), "10.0000");
}

TEST(MoneySum, VariedAmountsAddUpToTheKnownTotal) {
  // k ten-thousandths for k = 1..100000, each read from its own text:
  // the total is 100000 * 100001 / 2 ten-thousandths.
  Money fromText;
  // k hundredths read from doubles, where most of them have no exact binary
  // form: the total is 100000 * 100001 / 2 hundredths.
  Money fromDoubles;
  for (int k = 1; k <= 100000; ++k) {
    // The fraction is padded with zeros to four digits: k = 12345 gives "1.2345" and k = 5 gives
    // "0.0005". Without the padding, 5 would be written as "0.5" and count as 5000.
    const QString text = QStringLiteral("%1.%2").arg(k / 10000).arg(k % 10000, 4, 10, QLatin1Char('0'));
    fromText += *Money::parse(text);
    // Each double must be rounded to its own hundredth before it is added, or the tiny binary
    // errors would build up over 100000 additions.
    fromDoubles += *Money::fromVariant(QVariant(k / 100.0));
  }
  // Both totals come from the same 5000050000: as ten-thousandths it is 500005.0000, as hundredths
  // 50000500.00.
  EXPECT_EQ(fromText, money("500005.0000"));
  EXPECT_EQ(fromDoubles, money("50000500.00"));

  // Amounts of both signs cancelling out leave nothing behind.
  const char* const payslip[] = {"1234.56", "0.0001", "-99.99", "350.125", "0.3333", "-0.0005"};
  // Every round climbs to 1485.0279 and comes back down. Any error in adding or subtracting would
  // be repeated 10000 times, and the final check accepts only an exact zero.
  Money balance;
  for (int round = 0; round < 10000; ++round) {
    for (const char* amount : payslip) balance += money(amount);
    for (const char* amount : payslip) balance -= money(amount);
  }
  EXPECT_TRUE(balance.isZero());
}

// ---------------------------------------------------------------------------
// Arithmetic

TEST(MoneyArithmetic, ProductsQuotientsAndPercentagesRoundOnce) {
  using enum Rounding;
  // Lets one table drive three methods that share the same shape: an amount, a second amount and a
  // rounding mode.
  enum class Op { Multiplied, Divided, Percent };
  struct Case {
    const char* a;
    Op op;
    const char* b;
    Rounding mode;
    const char* expected;
  };
  // The exact result is rounded once, to a whole count. 0.0003 times 0.5 is 1.5 counts and gives 2
  // under half to even. 15 percent of 1234.5678 is 1851851.7 counts and gives 185.1852. The second
  // operand is itself an amount, so 1.23456 is already 1.2346 before it multiplies. Signs are
  // handled symmetrically: a negative operand changes the sign of the result, not its size.
  const Case cases[] = {
      {"1234.56", Op::Multiplied, "0.0725", HalfEven, "89.5056"},
      {"-1234.56", Op::Multiplied, "0.0725", HalfEven, "-89.5056"},
      {"0.0001", Op::Multiplied, "0.5", HalfEven, "0.0000"},
      {"0.0001", Op::Multiplied, "0.5", HalfAwayFromZero, "0.0001"},
      {"-0.0001", Op::Multiplied, "0.5", HalfAwayFromZero, "-0.0001"},
      {"0.0003", Op::Multiplied, "0.5", HalfEven, "0.0002"},
      {"1000", Op::Multiplied, "1.23456", HalfEven, "1234.6000"},  // factor is 1.2346
      {"10", Op::Divided, "3", HalfEven, "3.3333"},
      {"20", Op::Divided, "3", HalfEven, "6.6667"},
      {"-20", Op::Divided, "3", HalfEven, "-6.6667"},
      {"20", Op::Divided, "-3", HalfAwayFromZero, "-6.6667"},
      {"1", Op::Divided, "-8", HalfEven, "-0.1250"},
      {"0.0001", Op::Divided, "2", HalfEven, "0.0000"},
      {"0.0001", Op::Divided, "2", HalfAwayFromZero, "0.0001"},
      {"0.0003", Op::Divided, "-2", HalfEven, "-0.0002"},
      {"100", Op::Divided, "0.0001", HalfEven, "1000000"},
      {"1000", Op::Percent, "10.5", HalfEven, "105.0000"},
      {"1234.5678", Op::Percent, "15", HalfEven, "185.1852"},  // 185.18517
      {"0.0001", Op::Percent, "50", HalfEven, "0.0000"},
      {"0.0001", Op::Percent, "50", HalfAwayFromZero, "0.0001"},
      {"-0.0003", Op::Percent, "50", HalfEven, "-0.0002"},
      {"-0.0001", Op::Percent, "50", HalfAwayFromZero, "-0.0001"},
      {"3500", Op::Percent, "-20.5", HalfEven, "-717.5000"},
      // The intermediate product needs more than 64 bits.
      {"922337203685477.5807", Op::Multiplied, "0.5", HalfEven, "461168601842738.7904"},
      {"922337203685477.5807", Op::Divided, "2", HalfAwayFromZero, "461168601842738.7904"},
      {"922337203685477.5807", Op::Percent, "50", HalfEven, "461168601842738.7904"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " op " << static_cast<int>(c.op) << " " << c.b << " mode "
                                    << static_cast<int>(c.mode));
    const Money a = money(c.a);
    const Money b = money(c.b);
    // Starts at zero and is replaced by the one operation the row names.
    Money result;
    switch (c.op) {
      case Op::Multiplied:
        result = a.multiplied(b, c.mode);
        break;
      case Op::Divided:
        result = a.divided(b, c.mode);
        break;
      case Op::Percent:
        result = a.percent(b, c.mode);
        break;
    }
    EXPECT_EQ(result, money(c.expected));
  }
}

TEST(MoneyArithmetic, IntegerFactorsUnitsAndSigns) {
  // An integer factor scales the count directly, 123456 * 3 = 370368, so there is nothing to round
  // and no mode to pass.
  EXPECT_EQ(money("12.3456") * 3, money("37.0368"));
  EXPECT_EQ(money("12.3456") * -2, money("-24.6912"));
  EXPECT_EQ(Money::fromUnits(-42), money("-42"));
  EXPECT_EQ(-money("0.25"), money("-0.25"));
  // The fraction is cut off toward zero; rounding to nearest or rounding down would both give
  // -1235.
  EXPECT_EQ(money("-1234.9999").wholeUnits(), -1234);
  EXPECT_EQ(money("1.5") - money("2.25"), money("-0.75"));
  EXPECT_LT(money("-0.0001"), Money());
  EXPECT_TRUE(money("-0.0001").isNegative());
}

TEST(MoneyArithmetic, ResultsAtTheEdgeOfTheRangeAreStillExact) {
  const Money max = Money::fromRaw(kMaxRaw);
  const Money min = Money::fromRaw(kMinRaw);
  // The range has one more value below zero than above, so the two extremes add up to -1 count
  // rather than zero.
  EXPECT_EQ((max + min).raw(), -1);
  EXPECT_EQ((min + max).raw(), -1);
  EXPECT_EQ((-max).raw(), -kMaxRaw);
  EXPECT_EQ((max - max).raw(), 0);
  EXPECT_EQ(min - Money(), min);
  // Even a factor of 1 is a real test: both operands carry the scale of 10000, so the product of
  // the counts passes 64 bits before it is scaled back.
  EXPECT_EQ(max.multiplied(money("1")), max);
  EXPECT_EQ(min.divided(money("1")), min);
  // The largest whole amount that fits. One unit more is refused in the overflow test below.
  EXPECT_EQ(Money::fromUnits(922337203685477).wholeUnits(), 922337203685477);
}

TEST(MoneyArithmetic, OverflowIsRefusedNeverWrapped) {
  const Money max = Money::fromRaw(kMaxRaw);
  const Money min = Money::fromRaw(kMinRaw);
  // One count, the smallest step that can push an extreme out of range.
  const Money tiny = Money::fromRaw(1);
  struct Case {
    const char* what;
    // Wrapping each expression in a callable delays it until the loop runs it inside EXPECT_THROW.
    // The lambdas capture the locals above by reference, which is fine because they run before the
    // test body ends.
    std::function<void()> run;
  };
  // Each row has a result outside the range or none at all. Negating the minimum, or multiplying
  // or dividing it by -1, would give a count one past the maximum. Division by zero, zero by zero
  // included, reports the same MoneyOverflow, so callers have one exception type to catch.
  const Case cases[] = {
      {"add past max", [&] { (void)(max + tiny); }},
      {"add past min", [&] { (void)(min + -tiny); }},
      {"add-assign",
       [&] {
         // Works on a copy, because the extremes are const and the other rows still need them.
         Money m = max;
         m += max;
       }},
      {"subtract past min", [&] { (void)(min - tiny); }},
      {"subtract past max", [&] { (void)(max - -tiny); }},
      {"subtract-assign",
       [&] {
         Money m = min;
         m -= max;
       }},
      {"negate min", [&] { (void)-min; }},
      {"integer factor", [&] { (void)(max * 2); }},
      {"integer factor of min by -1", [&] { (void)(min * -1); }},
      {"units", [&] { (void)Money::fromUnits(922337203685478); }},
      {"negative units", [&] { (void)Money::fromUnits(-922337203685478); }},
      {"multiplied", [&] { (void)max.multiplied(money("1.0001")); }},
      {"multiplied by a large amount", [&] { (void)money("1000000000").multiplied(money("1000000000")); }},
      {"divided by zero", [&] { (void)money("1").divided(Money()); }},
      {"zero divided by zero", [&] { (void)Money().divided(Money()); }},
      {"divided by a tiny amount", [&] { (void)max.divided(money("0.9999")); }},
      {"min divided by -1", [&] { (void)min.divided(money("-1")); }},
      {"percent", [&] { (void)max.percent(money("100.0001")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fails when nothing is thrown and also when an exception of an unrelated type comes out.
    EXPECT_THROW(c.run(), MoneyOverflow);
  }
}

// ---------------------------------------------------------------------------
// Formatting

TEST(MoneyFormat, SqlAndPlainText) {
  // Columns plain2 and plain0 hold the plain text with two decimals and with none.
  struct Case {
    const char* value;
    const char* sql;
    const char* plain2;
    const char* plain0;
  };
  // SQL text keeps all four decimals, while plain text rounds halves to even: 1234.5 without
  // decimals is 1234 and 1.5 is 2. The sign is settled after rounding: -0.005 is half a hundredth,
  // goes to zero and loses its minus, while -0.015 becomes -0.02 and keeps it.
  const Case cases[] = {
      {"0", "0.0000", "0.00", "0"},
      {"-0.25", "-0.2500", "-0.25", "0"},
      {"1234.5", "1234.5000", "1234.50", "1234"},
      {"-1234.5", "-1234.5000", "-1234.50", "-1234"},
      {"0.0001", "0.0001", "0.00", "0"},
      {"2.345", "2.3450", "2.34", "2"},
      {"2.355", "2.3550", "2.36", "2"},
      {"1.5", "1.5000", "1.50", "2"},
      {"-0.001", "-0.0010", "0.00", "0"},  // no "-0.00" on a payslip
      {"-0.005", "-0.0050", "0.00", "0"},
      {"-0.015", "-0.0150", "-0.02", "0"},
      {"1000000", "1000000.0000", "1000000.00", "1000000"},
      {"922337203685477.5807", "922337203685477.5807", "922337203685477.58", "922337203685478"},
      {"-922337203685477.5808", "-922337203685477.5808", "-922337203685477.58", "-922337203685478"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Money m = money(c.value);
    EXPECT_EQ(m.toSqlText(), QString::fromLatin1(c.sql));
    // Called without an argument, it must use two decimals.
    EXPECT_EQ(m.toPlainText(), QString::fromLatin1(c.plain2));
    EXPECT_EQ(m.toPlainText(0), QString::fromLatin1(c.plain0));
    // The value bound for SQL is text, not a double, so no binary rounding can creep in on the way
    // to the database.
    EXPECT_EQ(m.toSqlValue(), QVariant(QString::fromLatin1(c.sql)));
    EXPECT_EQ(Money::parse(m.toSqlText()), m);  // SQL text reads back unchanged
  }
}

TEST(MoneyFormat, DisplayFollowsTheLocale) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QLocale montenegrin(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro);
  struct Case {
    // Points at one of the locals above, which must outlive the table.
    const QLocale* locale;
    const char* value;
    int decimals;
    const char* expected;
  };
  // Rounding comes before grouping: 999.995 is 99999.5 hundredths, goes to the even 100000 and
  // only then gains its separator as 1.000,00. As in plain text, -0.001 shows no minus.
  const Case cases[] = {
      {&german, "1234567.891", 2, "1.234.567,89"},
      {&german, "-1234.5", 2, "-1.234,50"},
      {&german, "-0.001", 2, "0,00"},
      {&german, "2.345", 2, "2,34"},
      {&german, "999.995", 2, "1.000,00"},
      {&german, "1234.5678", 4, "1.234,5678"},
      {&german, "1234.5678", 0, "1.235"},
      {&english, "-1234567.891", 2, "-1,234,567.89"},
      {&english, "0.05", 1, "0.0"},
      {&montenegrin, "1234.5", 2, "1.234,50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale->name().toStdString() << " " << c.value);
    const Money m = money(c.value);
    EXPECT_EQ(m.toDisplay(*c.locale, c.decimals), QString::fromLatin1(c.expected));
    // What is shown can be typed back.
    EXPECT_EQ(Money::parseLocale(m.toDisplay(*c.locale, c.decimals), *c.locale), m.rounded(c.decimals));
  }
}

// ---------------------------------------------------------------------------
// The program's default locale must not leak into SQL and C-locale text.

class MoneyUnderGermanDefault : public ::testing::Test {
 protected:
  // Changes the default for the whole process, so it has to be undone after each test or later
  // ones would run under German rules.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::German)); }
  void TearDown() override { QLocale::setDefault(m_saved); }

 private:
  // A default-constructed QLocale takes the default in force at that moment. The fixture is
  // constructed before SetUp runs, so this holds the earlier locale; filled in any later, it would
  // hold the German one.
  QLocale m_saved;
};

TEST_F(MoneyUnderGermanDefault, SqlAndPlainTextKeepThePoint) {
  const std::optional<Money> parsed = Money::parse(u"1234.5");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->toSqlText(), "1234.5000");
  EXPECT_EQ(parsed->toPlainText(), "1234.50");
  EXPECT_EQ(sqlOf(Money::parse(u"1.5E-3")), "0.0015");
  // The comma is refused even though it is the decimal separator of the default locale, because
  // parse() reads C-locale text only.
  EXPECT_EQ(sqlOf(Money::parse(u"1,5")), "nullopt");
  EXPECT_EQ(sqlOf(Money::fromVariant(QVariant(QStringLiteral("12.3456")))), "12.3456");
  EXPECT_EQ(sqlOf(Money::fromVariant(QVariant(1234.5))), "1234.5000");
  // Shows that the German default is really in force; without it, the checks above could pass
  // simply because nothing had been changed.
  EXPECT_EQ(parsed->toDisplay(QLocale()), "1.234,50");
}

// ---------------------------------------------------------------------------
// Parsing what a user typed in a locale

TEST(MoneyParseLocale, ReadsGroupedTextAndRefusesMisplacedSeparators) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QLocale montenegrin(QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro);
  const QLocale french(QLocale::French, QLocale::France);
  // Groups the last three digits and then pairs, so 12,34,567.89 is right here and 1,234,567.89 is
  // refused.
  const QLocale indian(QLocale::Hindi, QLocale::India);
  // Has its own digits and separators, so both must be taken from the locale and not assumed to be
  // ASCII.
  const QLocale egyptian(QLocale::Arabic, QLocale::Egypt);
  struct Case {
    const QLocale* locale;
    // UTF-16 literals, since the narrow no-break space and the Arabic digits do not fit in
    // Latin-1.
    const char16_t* text;
    const char* expected;  // SQL text, or "nullopt"
  };
  // Group separators are optional, but where they stand they must be in the right places. In
  // German, 1.234 is a thousand and more, while 1.5 and 1.2345 have groups of the wrong length and
  // 0.123 has a lone zero as its leading group. Decimals past the fourth are still rounded, so
  // 1,23456 gives 1.2346, but exponents are not accepted here as they are in C-locale text.
  const Case cases[] = {
      {&german, u"1.234,56", "1234.5600"},
      {&german, u"1234,56", "1234.5600"},
      {&german, u"-1.234,56", "-1234.5600"},
      {&german, u" +12.345.678,9 ", "12345678.9000"},
      {&german, u"1,5", "1.5000"},
      {&german, u",5", "0.5000"},
      {&german, u"1,23456", "1.2346"},
      {&german, u"1.234", "1234.0000"},
      {&german, u"1.5", "nullopt"},  // a mistyped 1,5 must not become 15
      {&german, u"0.123", "nullopt"},
      {&german, u"1.2345", "nullopt"},
      {&german, u"1.234.56", "nullopt"},
      {&german, u"1,234.56", "nullopt"},
      {&german, u"1..234", "nullopt"},
      {&german, u".234", "nullopt"},
      {&german, u"1.234.", "nullopt"},
      {&german, u"1.,5", "nullopt"},
      {&german, u"1,2,3", "nullopt"},
      {&german, u"", "nullopt"},
      {&german, u"-", "nullopt"},
      {&german, u"abc", "nullopt"},
      {&german, u"1e5", "nullopt"},
      {&german, u"1.000.000.000.000.000", "nullopt"},  // out of range
      {&english, u"1,234.56", "1234.5600"},
      {&english, u"1.234,56", "nullopt"},
      {&montenegrin, u"-1.234,56", "-1234.5600"},
      {&french, u"1 234,5", "1234.5000"},  // typed with an ordinary space
      {&french, u"1\u202F234,5", "1234.5000"},
      {&french, u"1\u00A0234,5", "1234.5000"},
      {&indian, u"12,34,567.89", "1234567.8900"},
      {&indian, u"1,234,567.89", "nullopt"},
      {&egyptian, u"\u0661\u066C\u0662\u0663\u0664\u066B\u0665", "1234.5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale->name().toStdString() << " '"
                                    << QString::fromUtf16(c.text).toStdString() << "'");
    EXPECT_EQ(sqlOf(Money::parseLocale(QStringView(c.text), *c.locale)), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Reading values from a database or a settings store

TEST(MoneyFromVariant, ReadsNumbersTextAndDoublesExactly) {
  struct Case {
    const char* what;
    QVariant value;
    const char* expected;  // SQL text, or "nullopt"
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Text follows the C-locale rules of parse(), so "1,5" is refused. Null values give no amount
  // instead of zero, so a missing value stays distinct from 0.0000. A bool is refused although it
  // could be read as a number, and numbers beyond the range are refused without an exception.
  const Case cases[] = {
      {"text", QVariant(QStringLiteral("12.3456")), "12.3456"},
      {"text with exponent", QVariant(QStringLiteral("1.5E-3")), "0.0015"},
      {"bytes", QVariant(QByteArray("-3.25")), "-3.2500"},
      {"int", QVariant(42), "42.0000"},
      {"long long", QVariant(qlonglong(-7)), "-7.0000"},
      {"unsigned", QVariant(5u), "5.0000"},
      {"double 0.1 + 0.2", QVariant(0.1 + 0.2), "0.3000"},
      {"double 2.675", QVariant(2.675), "2.6750"},  // binary 2.67499999...
      {"double 1e-5", QVariant(1e-5), "0.0000"},
      {"double 0.00015", QVariant(0.00015), "0.0002"},
      {"double -1234.5", QVariant(-1234.5), "-1234.5000"},
      {"float 0.1", QVariant(0.1f), "0.1000"},
      {"money", QVariant::fromValue(money("-9.8765")), "-9.8765"},
      {"own SQL value", money("-0.25").toSqlValue(), "-0.2500"},
      {"invalid", QVariant(), "nullopt"},
      {"SQL null", QVariant(QMetaType::fromType<QString>()), "nullopt"},
      {"null double", QVariant(QMetaType::fromType<double>()), "nullopt"},
      {"empty text", QVariant(QString()), "nullopt"},
      {"not a number", QVariant(QStringLiteral("abc")), "nullopt"},
      {"localized text", QVariant(QStringLiteral("1,5")), "nullopt"},
      {"bool", QVariant(true), "nullopt"},
      {"NaN", QVariant(nan), "nullopt"},
      {"infinity", QVariant(infinity), "nullopt"},
      {"double too large", QVariant(1e300), "nullopt"},
      {"integer too large", QVariant(qlonglong(1000000000000000)), "nullopt"},
      {"unsigned too large", QVariant(std::numeric_limits<qulonglong>::max()), "nullopt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sqlOf(Money::fromVariant(c.value)), c.expected);
  }
}

// Doubles are read without a trip through text where that cannot change the
// result; wherever it could, the text decides. Either way the amount must be
// the one its shortest text gives, for the doubles sums and products leave
// behind, fifth decimals at a half, and amounts on both sides of a billion.
TEST(MoneyFromVariant, ADoubleGivesTheAmountOfItsShortestText) {
  // The yardstick: the fewest digits that read back as the same double, then the text parser. For
  // 2.675 that is "2.675", not the slightly smaller binary value, so a half as a person would
  // write it is rounded as a half.
  auto byText = [](double d) { return sqlOf(Money::parse(QString::number(d, 'g', QLocale::FloatingPointShortest))); };
  // Fixed cases that run whatever the random ones turn out to be: both zeros, fifth decimals at a
  // half, and large amounts of either sign.
  std::vector<double> doubles = {
      0.0,    -0.0,       0.00005,        -0.00005,        0.00015,         0.00025,         1.23445,           2.675,
      1e-9,   0.1 + 0.2,  879609302.2208, -879609302.2208, 879609302.22085, 999999999.99995, 123456789012.3456, 1e12,
      4.5e-5, 0.49999999, 1234.56785};
  // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937_64 random(20261213);
  // Half the full range leaves room for the multiplication by 1.07 below, so the product still
  // fits in an amount.
  std::uniform_int_distribution<std::int64_t> counts(std::numeric_limits<std::int64_t>::min() / 2,
                                                     std::numeric_limits<std::int64_t>::max() / 2);
  for (int i = 0; i < 200'000; ++i) {
    // Shifting by 0 to 39 bits spreads the sizes: with no shift a count can reach about 4.6e18,
    // and with 39 it stays within about 8.4 million, or some 839 units. A plain uniform draw would
    // give almost nothing but huge amounts.
    const std::int64_t count = counts(random) >> (i % 40);
    const double exact = static_cast<double>(count) / 10000.0;
    // Halfway between two counts, where the smallest error flips the result. For large counts the
    // added 0.5 is lost in the precision of a double, and the value falls on a whole count.
    const double half = (static_cast<double>(count) + 0.5) / 10000.0;
    // A hundredth of a ten-thousandth on either side of a count, where reading
    // without text stops.
    const double nearBelow = (static_cast<double>(count) - 0.01) / 10000.0;
    const double nearAbove = (static_cast<double>(count) + 0.01) / 10000.0;
    // Twelve doubles per round. std::nextafter steps to the adjacent double, with 1e300 and -1e300
    // serving only as directions, so each boundary is tried together with a closest neighbour. The
    // product and the quotient stand for values left over from calculations.
    doubles.insert(doubles.end(),
                   {exact, std::nextafter(exact, 1e300), std::nextafter(exact, -1e300), half,
                    std::nextafter(half, 1e300), std::nextafter(half, -1e300), exact * 1.07, exact / 3.0, nearBelow,
                    std::nextafter(nearBelow, 1e300), nearAbove, std::nextafter(nearAbove, -1e300)});
  }
  for (const double d : doubles) {
    // An ASSERT stops at the first mismatch instead of reporting thousands out of some 2.4 million
    // values. Seventeen significant digits are enough to identify the exact double that failed.
    ASSERT_EQ(sqlOf(Money::fromVariant(QVariant(d))), byText(d)) << std::setprecision(17) << d;
  }
}

}  // namespace
}  // namespace orsek
