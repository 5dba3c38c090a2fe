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
  const bool dalje = dvaOstatka > d || (dvaOstatka == d && kolicnik % 2 != 0);
  if (dalje) kolicnik += n < 0 ? -1 : 1;
  return kolicnik;
}

}  // namespace

Money proizvodKolicnik(Money a, Money b, Money c, int decimals) {
  if (c.isZero()) throw MoneyOverflow("Money division by zero");
  static constexpr std::int64_t kKoraci[] = {10000, 1000, 100, 10, 1};
  const std::int64_t korak = kKoraci[std::clamp(decimals, 0, Money::kDecimals)];
  // (a/10^4)(b/10^4)/(c/10^4) counted in ten-thousandths is a·b/c.
  Wide brojilac = static_cast<Wide>(a.raw()) * b.raw();
  Wide imenilac = static_cast<Wide>(c.raw()) * korak;
  if (imenilac < 0) {
    brojilac = -brojilac;
    imenilac = -imenilac;
  }
  const Wide rezultat = podeliZaokruzi(brojilac, imenilac) * korak;
  if (rezultat > std::numeric_limits<std::int64_t>::max() || rezultat < std::numeric_limits<std::int64_t>::min()) {
    throw MoneyOverflow("Money multiplication overflow");
  }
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

}  // namespace orsek
