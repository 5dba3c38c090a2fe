#include "presentation/report/CitacDefinicija.h"

#include <gtest/gtest.h>

#include <optional>

namespace orsek {
namespace {

TEST(CitacDefinicija, LengthsAreReadInTwipsWithOrWithoutAUnit) {
  struct Slucaj {
    const char* tekst;
    std::optional<double> tvipa;
  };
  const Slucaj slucajevi[] = {
      {"4950", 4950},
      {" 250 ", 250},
      {"0100", 100},
      {"0", 0},
      {"123456789", 123456789},
      {"1234567890", 1234567890},
      {"-100", -100},
      {"2.5", 2.5},
      {"10mm", 1440.0 / 2.54},
      {"1 IN", 1440},
      {"12pt", 240},
      {"", std::nullopt},
      {"12px", std::nullopt},
      {"1 2", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Slucaj& s : slucajevi) {
    const auto v = duzinaUTvipima(QString::fromLatin1(s.tekst));
    ASSERT_EQ(v.has_value(), s.tvipa.has_value()) << s.tekst;
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *s.tvipa) << s.tekst;
    }
  }
}

}  // namespace
}  // namespace orsek
