/*
 * Multiplies and divides money in 128-bit integers with a single rounding at the end, and reads
 * the run's year and month from their text. The three-value product and the percentage both end in
 * the span version, so its rounding and overflow rules hold for them too.
 */
#include "calculation/PomocneObracuna.h"

#include "calculation/Stope.h"

#include <QDate>

#include <algorithm>
#include <limits>

namespace orsek {
namespace {

using Wide = __int128;

// n / d to the nearest integer, halves to the even neighbour; d > 0.
Wide podeliZaokruzi(Wide n, Wide d) {
  Wide kolicnik = n / d;
  const Wide ostatak = n % d;
  if (ostatak == 0) return kolicnik;
  const Wide dvaOstatka = (ostatak < 0 ? -ostatak : ostatak) * 2;
  // Twice the remainder is compared with d to avoid fractions: 5 / 2 is a tie on the even 2 and
  // stays, 7 / 2 is a tie on the odd 3 and becomes 4, and -7 / 2 becomes -4.
  const bool dalje = dvaOstatka > d || (dvaOstatka == d && kolicnik % 2 != 0);
  if (dalje) kolicnik += n < 0 ? -1 : 1;
  return kolicnik;
}

}  // namespace

Money proizvodKolicnik(Money a, Money b, Money c, int decimals) {
  const Money cinioci[] = {a, b};
  return proizvodKolicnik(cinioci, std::span<const Money>(&c, 1), decimals);
}

Money proizvodKolicnik(std::span<const Money> cinioci, std::span<const Money> delioci, int decimals) {
  static constexpr std::int64_t kKoraci[] = {10000, 1000, 100, 10, 1};
  const std::int64_t korak = kKoraci[std::clamp(decimals, 0, Money::kDecimals)];
  auto preliv = [] { return MoneyOverflow("Money multiplication overflow"); };
  auto pomnozi = [&](Wide& u, Wide puta) {
    if (__builtin_mul_overflow(u, puta, &u)) throw preliv();
  };
  // Each value counts ten-thousandths: the product of n factors over m
  // divisors, counted in ten-thousandths, takes 10^4 to the power m - n + 1
  // into the numerator (or the opposite into the denominator).
  Wide brojilac = 1;
  // Starting from the step makes the quotient count whole steps. For 33.33 × 9 / 100 to 2
  // decimals, 333300 × 90000 over 100 × 1000000 is 299.97, rounded to 300 steps of 100, which is
  // 3.00.
  Wide imenilac = korak;
  for (const Money& m : cinioci) pomnozi(brojilac, m.raw());
  for (const Money& m : delioci) {
    if (m.isZero()) throw MoneyOverflow("Money division by zero");
    pomnozi(imenilac, m.raw());
  }
  const auto stepen = static_cast<std::ptrdiff_t>(delioci.size()) - static_cast<std::ptrdiff_t>(cinioci.size()) + 1;
  for (std::ptrdiff_t i = 0; i < stepen; ++i) pomnozi(brojilac, Money::kScale);
  for (std::ptrdiff_t i = 0; i > stepen; --i) pomnozi(imenilac, Money::kScale);
  // podeliZaokruzi needs a positive divisor, so the sign moves to the numerator.
  if (imenilac < 0) {
    brojilac = -brojilac;
    imenilac = -imenilac;
  }
  const Wide rezultat = podeliZaokruzi(brojilac, imenilac) * korak;
  if (rezultat > std::numeric_limits<std::int64_t>::max() || rezultat < std::numeric_limits<std::int64_t>::min())
    throw preliv();
  return Money::fromRaw(static_cast<std::int64_t>(rezultat));
}

int godinaObracuna(const TekuciObracun& tekuci) {
  bool broj = false;
  const int godina = tekuci.gTekucaGodina.trimmed().toInt(&broj);
  return broj ? godina : QDate::currentDate().year();
}

int mesecObracuna(const TekuciObracun& tekuci) {
  bool broj = false;
  const int mesec = tekuci.gTekuciMesec.trimmed().toInt(&broj);
  return broj ? mesec : 0;
}

Money ProcenatNaCente(Money iznos, Money stopa) {
  return proizvodKolicnik(iznos, stopa, Money::fromUnits(100), 2);
}

}  // namespace orsek
