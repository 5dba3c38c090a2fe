#include "foundation/TaktOsvezavanja.h"

#include <gtest/gtest.h>

namespace orsek {
namespace {

// The readings of a given clock and whether each one is time to repaint.
TEST(TaktOsvezavanja, RepaintsAtTheFirstStepThenAtMostEveryTenthOfASecond) {
  struct Korak {
    qint64 ms;
    bool vreme;
  };
  const Korak koraci[] = {{1000, true},  {1000, false}, {1099, false}, {1100, true},
                          {1150, false}, {1199, false}, {1200, true},  {5000, true}};
  qint64 sada = 0;
  TaktOsvezavanja takt([&sada] { return sada; });
  for (const Korak& k : koraci) {
    sada = k.ms;
    EXPECT_EQ(takt.vreme(), k.vreme) << "at " << k.ms << " ms";
  }
  takt.odmah();
  EXPECT_TRUE(takt.vreme()) << "a step asked for at once comes whatever the clock says";
  EXPECT_FALSE(takt.vreme());
}

}  // namespace
}  // namespace orsek
