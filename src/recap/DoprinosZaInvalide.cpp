#include "recap/DoprinosZaInvalide.h"

#include "calculation/PomocneObracuna.h"

namespace orsek {

DoprinosInvalida DoprinosZaInvalide(int brojZaposlenih, const QString& godina, const QString& mesec,
                                    Money prosecanBruto) {
  const int n = brojZaposlenih;
  const bool stariRazredi =
      godina < QLatin1String("2011") || (godina == QLatin1String("2011") && mesec <= QLatin1String("08"));
  // N × 0.05 is N / 20: exact to two decimals, so one rounding to a whole number.
  const Money dvadeseti = Money::fromUnits(n).divided(Money::fromUnits(20));
  DoprinosInvalida d;
  d.osnovica = prosecanBruto;
  if (stariRazredi) {
    d.stopa = n <= 4 ? 1 : n <= 19 ? 5 : 20;
    if (n >= 50) d.osnovica = prosecanBruto * dvadeseti.rounded(0, Rounding::HalfEven).wholeUnits();
  } else {
    d.stopa = n <= 10 ? 0 : n <= 19 ? 5 : 20;
    if (n >= 51) d.osnovica = prosecanBruto * dvadeseti.rounded(0, Rounding::HalfAwayFromZero).wholeUnits();
  }
  d.iznos = proizvodKolicnik(d.osnovica, Money::fromUnits(d.stopa), Money::fromUnits(100), 2);
  return d;
}

}  // namespace orsek
