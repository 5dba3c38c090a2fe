/*
 * Turns money amounts into Serbian words and compares the text with what a payment slip should
 * carry. Table cases go from SQL text through Money::parse into Slovima; the range test builds
 * Money from raw integers, since it needs the two extreme values. A last group checks
 * IznosZaSlovima, which picks the amount to be written out: the total before or after discount and
 * tax.
 */
#include "presentation/report/Slovima.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace orsek {
namespace {

struct SlovimaCase {
  const char* iznos;  // as SQL text
  const char* slovima;
};

// GoogleTest prints the parameter of a failed case through this operator; without it the failure
// would show the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SlovimaCase& c) {
  return os << c.iznos;
}

class SlovimaTest : public ::testing::TestWithParam<SlovimaCase> {};

TEST_P(SlovimaTest, WritesTheAmountAsOnAPaymentSlip) {
  const auto iznos = Money::parse(QString::fromUtf8(GetParam().iznos));
  // An assertion that ends the test, because the next line dereferences the optional.
  ASSERT_TRUE(iznos.has_value());
  EXPECT_EQ(Slovima(*iznos), QString::fromUtf8(GetParam().slovima));
}

// The words are joined without blanks and the cents follow as two digits. For 22000 the 22 gives
// "dvijehiljade", but for 112000 the last two digits, 12, call for the plural "hiljada".
INSTANTIATE_TEST_SUITE_P(
    Cases, SlovimaTest,
    ::testing::Values(
        // the customary examples
        SlovimaCase{"1234.56", "hiljadudvjestotridesetčetiri i 56/100"}, SlovimaCase{"0.00", "nula i 00/100"},
        SlovimaCase{"1.00", "jedan i 00/100"}, SlovimaCase{"2.00", "dva i 00/100"},
        SlovimaCase{"21.00", "dvadesetjedan i 00/100"}, SlovimaCase{"1000.00", "hiljadu i 00/100"},
        SlovimaCase{"2000.00", "dvijehiljade i 00/100"}, SlovimaCase{"5000.00", "pethiljada i 00/100"},
        SlovimaCase{"1000000.00", "milion i 00/100"}, SlovimaCase{"2500000.50", "dvamilionapetstohiljada i 50/100"},
        // the words below a thousand
        SlovimaCase{"15", "petnaest i 00/100"}, SlovimaCase{"40", "četrdeset i 00/100"},
        SlovimaCase{"100", "sto i 00/100"}, SlovimaCase{"101", "stojedan i 00/100"},
        SlovimaCase{"200", "dvjesto i 00/100"}, SlovimaCase{"612", "šeststodvanaest i 00/100"},
        SlovimaCase{"999", "devetstodevedesetdevet i 00/100"},
        // thousands are feminine; eleven to fourteen take the plural
        SlovimaCase{"1001", "hiljadujedan i 00/100"}, SlovimaCase{"3000", "trihiljade i 00/100"},
        SlovimaCase{"11000", "jedanaesthiljada i 00/100"}, SlovimaCase{"14000", "četrnaesthiljada i 00/100"},
        SlovimaCase{"21000", "dvadesetjednahiljada i 00/100"}, SlovimaCase{"22000", "dvadesetdvijehiljade i 00/100"},
        SlovimaCase{"101000", "stojednahiljada i 00/100"}, SlovimaCase{"112000", "stodvanaesthiljada i 00/100"},
        // millions are masculine
        SlovimaCase{"2000000", "dvamiliona i 00/100"}, SlovimaCase{"5000000", "petmiliona i 00/100"},
        SlovimaCase{"11000000", "jedanaestmiliona i 00/100"}, SlovimaCase{"21000000", "dvadesetjedanmilion i 00/100"},
        SlovimaCase{"1001000", "milionhiljadu i 00/100"},
        SlovimaCase{"999999999.99",
                    "devetstodevedesetdevetmilionadevetstodevedesetdevethiljadadevetstodevedesetdevet i 99/100"},
        // beyond: milijarde are feminine
        SlovimaCase{"1000000000", "milijardu i 00/100"}, SlovimaCase{"2000000000", "dvijemilijarde i 00/100"},
        SlovimaCase{"5000000007", "petmilijardisedam i 00/100"},
        // cents rounded half to even, a carry into the units included
        SlovimaCase{"0.125", "nula i 12/100"}, SlovimaCase{"0.135", "nula i 14/100"},
        SlovimaCase{"0.1251", "nula i 13/100"}, SlovimaCase{"0.995", "jedan i 00/100"},
        SlovimaCase{"0.005", "nula i 00/100"}, SlovimaCase{"7.05", "sedam i 05/100"},
        // negative amounts; one that rounds to zero has no sign
        SlovimaCase{"-1234.56", "minushiljadudvjestotridesetčetiri i 56/100"}, SlovimaCase{"-0.004", "nula i 00/100"}));

// Money counts ten-thousandths, so the largest raw value, 9223372036854775807, is
// 922337203685477.5807 and its cents round to 58. The smallest ends in 5808 and rounds to the same
// 58. It has no positive counterpart in 64 bits, so its sign cannot simply be turned.
TEST(SlovimaRange, CoversTheWholeRangeOfMoney) {
  const char* najveci =
      "devetstodvadesetdvabilionatristotridesetsedammilijardidvjestotrimilionašeststoosamdesetpethiljada"
      "četiristosedamdesetsedam i 58/100";
  EXPECT_EQ(Slovima(Money::fromRaw(std::numeric_limits<std::int64_t>::max())), QString::fromUtf8(najveci));
  EXPECT_EQ(Slovima(Money::fromRaw(std::numeric_limits<std::int64_t>::min())),
            QStringLiteral("minus") + QString::fromUtf8(najveci));
}

TEST(IznosZaSlovima, TakesTheTotalAfterDiscountAndTaxOnlyWhenThereAreAny) {
  const Money svega = Money::fromUnits(90);
  const Money ukupno = Money::fromUnits(100);
  EXPECT_EQ(IznosZaSlovima(Money(), Money(), svega, ukupno), ukupno);
  EXPECT_EQ(IznosZaSlovima(Money::fromUnits(10), Money(), svega, ukupno), svega);
  // One raw unit, a ten-thousandth, is enough to count as tax, and a negative one counts too: the
  // test is for not zero, not for greater than zero.
  EXPECT_EQ(IznosZaSlovima(Money(), Money::fromRaw(-1), svega, ukupno), svega);
}

}  // namespace
}  // namespace orsek
