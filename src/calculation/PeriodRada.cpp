#include "calculation/PeriodRada.h"

#include "calculation/PomocneObracuna.h"

#include <algorithm>

namespace orsek {

std::optional<PeriodRada> PeriodRadaUMesecu(const QDate& prvi, const QDate& poslednji,
                                            const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao) {
  const QDate od = zaposlen && zaposlen->isValid() ? std::max(prvi, *zaposlen) : prvi;
  const QDate doDana = otisao && otisao->isValid() ? std::min(poslednji, *otisao) : poslednji;
  if (doDana < od) return std::nullopt;
  return PeriodRada{od, doDana};
}

std::optional<PeriodRada> PeriodPlaceneLinije(const QDate& prvi, const QDate& poslednji,
                                              const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao,
                                              const std::optional<PeriodRada>& svoj,
                                              const std::optional<PeriodRada>& prijavljen, const Money& fondLinije,
                                              const Money& punFond) {
  std::optional<PeriodRada> poKartici = PeriodRadaUMesecu(prvi, poslednji, zaposlen, otisao);
  const int meseca = RadniDani(prvi, poslednji);
  if (poKartici || punFond <= Money() || fondLinije <= Money() || meseca == 0) return poKartici;
  // The line's and the report's own dates hold a leaving on a weekend, which
  // the working days cannot tell from the Friday before.
  for (const std::optional<PeriodRada>* zapisan : {&svoj, &prijavljen}) {
    const std::optional<PeriodRada>& p = *zapisan;
    if (p && p->od >= prvi && p->doDana <= poslednji && RadniDani(p->od, p->doDana) > 0) return p;
  }
  // The line's fund is the month's cut to its working days, so their count
  // comes back whole.
  const int radnih = static_cast<int>(
      std::min(proizvodKolicnik(fondLinije, Money::fromUnits(meseca), punFond, 0), Money::fromUnits(meseca))
          .wholeUnits());
  if (radnih <= 0) return std::nullopt;
  QDate doDana = prvi;
  for (int n = 0; doDana < poslednji; doDana = doDana.addDays(1))
    if (doDana.dayOfWeek() <= 5 && ++n == radnih) break;
  return PeriodRada{prvi, radnih == meseca ? poslednji : doDana};
}

int RadniDani(const QDate& od, const QDate& doDana) {
  if (!od.isValid() || !doDana.isValid() || doDana < od) return 0;
  // Whole weeks hold five working days each; the days left over are counted one by one.
  const qint64 dana = od.daysTo(doDana) + 1;
  int radnih = static_cast<int>(dana / 7) * 5;
  for (QDate d = od.addDays(dana / 7 * 7); d <= doDana; d = d.addDays(1))
    if (d.dayOfWeek() <= 5) ++radnih;
  return radnih;
}

UdeoMeseca UdeoMeseca::Za(const QDate& prvi, const QDate& poslednji, const std::optional<PeriodRada>& period) {
  if (!period) return UdeoMeseca(0, std::max(1, RadniDani(prvi, poslednji)));
  if (period->od == prvi && period->doDana == poslednji) return UdeoMeseca();
  const int meseca = RadniDani(prvi, poslednji);
  if (meseca == 0) return UdeoMeseca();
  return UdeoMeseca(RadniDani(period->od, period->doDana), meseca);
}

Money UdeoMeseca::od(const Money& iznos, int decimala) const {
  if (ceo()) return iznos.rounded(decimala);
  return proizvodKolicnik(iznos, Money::fromUnits(m_dani), Money::fromUnits(m_daniMeseca), decimala);
}

}  // namespace orsek
