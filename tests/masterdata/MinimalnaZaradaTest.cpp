/*
 * Feeds a table of contracts to IspravkaDoMinimalne and checks which single field is raised and to
 * what amount, or that nothing is changed.
 */
#include "masterdata/MinimalnaZarada.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

Money m(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

TEST(MinimalnaZarada, RaisesTheNetFirstThenTheGrossScaledByTheWeeklyHours) {
  const Money bruto600 = m("670.39");
  const Money bruto800 = m("915.53");
  struct Slucaj {
    const char* opis;
    UgovorenaPlata plata;
    const char* polje;  // nullptr: no change
    const char* iznos;
  };
  // The minimum is scaled by hours over 40, and 0 or more than 40 hours give the full amount. Half
  // of 915.53 is 457.765, which becomes 457.76, half to even; a quarter of 670.39 is 167.5975,
  // which becomes 167.60. At 30 hours the gross minimum is about 502.79, so 600 stays. A zero net
  // or gross counts as not agreed and is not raised.
  const Slucaj slucajevi[] = {
      {"half time, net below", {20, false, m("250"), Money()}, "NetoPlata", "300.00"},
      {"full time, gross below", {40, false, Money(), m("500")}, "Plata", "670.39"},
      {"45 hours count as full time", {45, false, Money(), m("500")}, "Plata", "670.39"},
      {"0 hours count as full time", {0, false, m("100"), Money()}, "NetoPlata", "600.00"},
      {"higher minimum, half time, gross", {20, true, Money(), m("400")}, "Plata", "457.76"},
      {"higher minimum, net", {40, true, m("700"), Money()}, "NetoPlata", "800.00"},
      {"a net above the minimum lets the gross be tested", {40, false, m("650"), m("100")}, "Plata", "670.39"},
      {"net below wins over a gross", {40, false, m("500"), m("100")}, "NetoPlata", "600.00"},
      {"paid by coefficient alone", {40, false, Money(), Money()}, nullptr, nullptr},
      {"already above", {30, false, Money(), m("600")}, nullptr, nullptr},
      {"quarter time gross", {10, false, Money(), m("100")}, "Plata", "167.60"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    const auto ispravka = IspravkaDoMinimalne(s.plata, bruto600, bruto800);
    if (s.polje == nullptr) {
      EXPECT_FALSE(ispravka.has_value());
      // An empty result has no field or amount to compare, so the dereferences below must be
      // skipped.
      continue;
    }
    ASSERT_TRUE(ispravka.has_value());
    EXPECT_EQ(ispravka->polje, QString::fromLatin1(s.polje));
    EXPECT_EQ(ispravka->iznos, m(s.iznos));
  }
}

}  // namespace
}  // namespace orsek::test
