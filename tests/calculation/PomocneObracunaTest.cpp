// Exact products and quotients of amounts: rounded once, at the end.
#include "calculation/PomocneObracuna.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace orsek {
namespace {

// Dereferences the parse result without a check, so callers pass only literals that parse as
// amounts.
Money n(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

TEST(ProizvodKolicnik, RoundsTheExactResultOnceHalvesToEven) {
  struct Slucaj {
    // An empty list counts as 1: no factors over the divisor 8 give 0.125, and no divisors leave
    // the product as it is before rounding.
    std::vector<Money> cinioci, delioci;
    int decimala;
    const char* rezultat;
  };
  const Slucaj slucajevi[] = {
      // 868 × 3.22 / 1000 = 2.79496: 2.79, where four decimals first (2.7950) would give 2.80.
      {{n("868"), n("3.22")}, {n("1000")}, 2, "2.79"},
      // 879.31 × 37 / 176 = 184.85494...
      {{n("879.31"), n("1014.06"), n("37"), n("1")}, {n("1014.06"), n("176")}, 2, "184.85"},
      // Three factors over two divisors: 27 × 6 × 13 / (168 × 100) = 0.125357...
      {{n("27"), n("6"), n("13")}, {n("168"), n("100")}, 2, "0.13"},
      {{n("0.125")}, {}, 2, "0.12"},
      {{n("0.135")}, {}, 2, "0.14"},
      {{n("-2.345")}, {}, 2, "-2.34"},
      {{n("-10"), n("1")}, {n("3")}, 4, "-3.3333"},
      {{n("10")}, {n("-4")}, 1, "-2.5"},
      {{}, {n("8")}, 4, "0.125"},
      // Large amounts stay exact through 128 bits.
      {{n("900000000"), n("123.4567"), n("0.13")}, {n("1000000")}, 2, "14444.43"},
  };
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(proizvodKolicnik(s.cinioci, s.delioci, s.decimala), n(s.rezultat)) << s.rezultat;
}

TEST(ProizvodKolicnik, AZeroDivisorOrAResultOutOfRangeThrows) {
  // Five factors of nearly 2^63 each multiply to about 2^315, which no 128-bit product can hold.
  const std::vector<Money> velika(5, Money::fromRaw(std::numeric_limits<std::int64_t>::max()));
  EXPECT_THROW(proizvodKolicnik(std::vector<Money>{n("1")}, std::vector<Money>{Money()}, 2), MoneyOverflow);
  EXPECT_THROW(proizvodKolicnik(velika, std::vector<Money>{}, 2), MoneyOverflow);
  // Here the result is what does not fit: 8.1 × 10^23 is beyond the 9.2 × 10^18 a 64-bit raw value
  // can reach, and dividing by 1 does not bring it back.
  EXPECT_THROW(proizvodKolicnik(std::vector<Money>{n("900000000000"), n("900000000000")}, std::vector<Money>{n("1")}),
               MoneyOverflow);
}

}  // namespace
}  // namespace orsek
