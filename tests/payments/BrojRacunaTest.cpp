/*
 * Runs a table of typed account numbers through FormatRacuna and compares each result with the
 * expected text or with a refusal. The same input also goes to JeBrojRacuna, so the two functions
 * cannot drift apart unnoticed. Each row is a separate test and shares no state with the others.
 */
#include "payments/BrojRacuna.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace orsek {
namespace {

// ---------------------------------------------------------------------------
// Bank account numbers.

struct RacunCase {
  const char* ulaz;
  // An empty string here is a successful result, distinct from nullopt.
  std::optional<const char*> izlaz;  // nullopt: invalid
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RacunCase.
void PrintTo(const RacunCase& c, std::ostream* os) {
  *os << '"' << c.ulaz << '"';
}

class FormatRacunaCases : public ::testing::TestWithParam<RacunCase> {};

// Empty input is the split case: FormatRacuna returns a value holding no text, while JeBrojRacuna
// must say false.
TEST_P(FormatRacunaCases, GivesTheNormalFormOrInvalid) {
  const auto rezultat = FormatRacuna(QString::fromUtf8(GetParam().ulaz));
  // The check alone agrees with the text made.
  EXPECT_EQ(JeBrojRacuna(QString::fromUtf8(GetParam().ulaz)), rezultat.has_value() && !rezultat->isEmpty());
  if (!GetParam().izlaz) {
    EXPECT_FALSE(rezultat.has_value()) << rezultat.value_or(QString()).toStdString();
    return;
  }
  // Stops the test here, since the next line dereferences the optional.
  ASSERT_TRUE(rezultat.has_value());
  EXPECT_EQ(rezultat->toStdString(), *GetParam().izlaz);
}

// Dashes don't affect the split: 51001234567 gives 510, then 012345 padded to thirteen digits,
// then 67. Five digits leave the middle all zeros; four are refused, as are nineteen.
INSTANTIATE_TEST_SUITE_P(Racuni, FormatRacunaCases,
                         ::testing::Values(RacunCase{"", ""}, RacunCase{"510-12345-67", "510-0000000012345-67"},
                                           // The same digits, one more leading zero, no dashes.
                                           RacunCase{"51001234567", "510-0000000012345-67"},
                                           RacunCase{"12345", "123-0000000000000-45"},
                                           RacunCase{"510-1234567890123-45", "510-1234567890123-45"},
                                           RacunCase{"5-1-0-1-2-3-4-5-6-7", "510-0000000012345-67"},
                                           // Too long an account part is refused, never cut to another account.
                                           RacunCase{"510-12345678901234-45", std::nullopt},
                                           RacunCase{"1234", std::nullopt}, RacunCase{"12-34", std::nullopt},
                                           RacunCase{"---", std::nullopt},
                                           RacunCase{"-----12345", "123-0000000000000-45"},
                                           RacunCase{"123456789012345678", "123-4567890123456-78"},
                                           RacunCase{"1234567890123456789", std::nullopt}));

}  // namespace
}  // namespace orsek
