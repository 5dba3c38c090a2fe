/*
 * Works out which days of a month a pay line covers and turns them into a fraction of the month's
 * working days for cutting amounts. The card's hire and leaving dates give the basic period, and
 * days recorded on a line replace it once the card starts after them. A paid line that neither
 * dates falls back on the reported period, then on its hours. The SQL builders repeat the C++
 * rules as query text, so both forms must change together.
 */
#include "calculation/PeriodRada.h"

#include "calculation/PomocneObracuna.h"

#include <algorithm>

namespace orsek {

std::optional<PeriodRada> PeriodRadaUMesecu(const QDate& prvi, const QDate& poslednji,
                                            const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao) {
  const QDate od = zaposlen && zaposlen->isValid() ? std::max(prvi, *zaposlen) : prvi;
  const QDate doDana = otisao && otisao->isValid() ? std::min(poslednji, *otisao) : poslednji;
  // Crossed bounds mean no day: a leaving before the month, a hire after it, or a hire on the 20th
  // with a leaving on the 10th.
  if (doDana < od) return std::nullopt;
  return PeriodRada{od, doDana};
}

namespace {

// Days a line or a report records count only within the month and with a
// working day: a weekend alone was paid nothing.
bool zapisanUMesecu(const QDate& prvi, const QDate& poslednji, const std::optional<PeriodRada>& p) {
  return p && p->od >= prvi && p->doDana <= poslednji && RadniDani(p->od, p->doDana) > 0;
}

}  // namespace

bool DaniRanijegZaposlenja(const QDate& prvi, const QDate& poslednji, const std::optional<QDate>& zaposlen,
                           const std::optional<PeriodRada>& zapisani) {
  // The comparison is strict: with 1 to 10 recorded, a hire on the 11th makes those days an
  // earlier employment, one on the 10th does not.
  return zaposlen && zaposlen->isValid() && zapisanUMesecu(prvi, poslednji, zapisani) && *zaposlen > zapisani->doDana;
}

std::optional<PeriodRada> DaniUMesecu(const QDate& prvi, const QDate& poslednji, const std::optional<QDate>& zaposlen,
                                      const std::optional<QDate>& otisao, const std::optional<PeriodRada>& zapisani) {
  // Tested first, because a re-hire on the 20th also gives card days, which would replace a
  // recorded 1 to 10.
  if (DaniRanijegZaposlenja(prvi, poslednji, zaposlen, zapisani)) return zapisani;
  return PeriodRadaUMesecu(prvi, poslednji, zaposlen, otisao);
}

std::optional<PeriodRada> DaniNoveLinije(const QDate& prvi, const QDate& poslednji,
                                         const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao,
                                         const std::optional<PeriodRada>& placeni) {
  // Card days win here, the reverse of DaniUMesecu: with 1 to 10 paid and a re-hire on the 20th,
  // the new line starts on the 20th.
  if (std::optional<PeriodRada> poKartici = PeriodRadaUMesecu(prvi, poslednji, zaposlen, otisao)) return poKartici;
  // Only a hire after the month hides the days paid in it; a leaving before
  // it leaves him none.
  if (zaposlen && zaposlen->isValid() && *zaposlen > poslednji)
    return DaniUMesecu(prvi, poslednji, zaposlen, otisao, placeni);
  return std::nullopt;
}

bool Preklapaju(const PeriodRada& a, const PeriodRada& b) {
  return a.od <= b.doDana && b.od <= a.doDana;
}

DaniUMesecuSql DaniUMesecuUSql(const QString& prvi, const QString& poslednji, const QString& zaposlen,
                               const QString& otisao, const QString& zapisanOd, const QString& zapisanDo) {
  const QString poKartici =
      QStringLiteral(
          "((%3 IS NULL OR %3 <= %2) AND (%4 IS NULL OR %4 >= %1) AND (%3 IS NULL OR %4 IS NULL OR "
          "%3 <= %4))")
          .arg(prvi, poslednji, zaposlen, otisao);
  // The days of an earlier employment the line recorded.
  const QString zapisani = QStringLiteral("(%3 > %5 AND %4 >= %1 AND %5 <= %2 AND %4 <= %5)")
                               .arg(prvi, poslednji, zaposlen, zapisanOd, zapisanDo);
  // Recorded days come first, as in DaniUMesecu. A null hire date leaves their test unknown and so
  // passes to the card, where a null bound takes the ELSE, the month's own end. With neither test
  // true, CASE yields null.
  return {QStringLiteral("CASE WHEN %2 THEN %5 WHEN %1 THEN CASE WHEN %3 > %4 THEN %3 ELSE %4 END END")
              .arg(poKartici, zapisani, zaposlen, prvi, zapisanOd),
          QStringLiteral("CASE WHEN %2 THEN %5 WHEN %1 THEN CASE WHEN %3 < %4 THEN %3 ELSE %4 END END")
              .arg(poKartici, zapisani, otisao, poslednji, zapisanDo)};
}

bool LinijaPlaca(const QVariant& status, const QVariant& fond, const QVariant& bruto, const QVariant& neto) {
  const auto nula = [](const QVariant& v, bool bezVrednosti) {
    if (v.isNull()) return bezVrednosti;
    // A value that is no number is read as 1, so the line counts as paying.
    return Money::fromVariant(v).value_or(Money::fromUnits(1)).isZero();
  };
  return !nula(status, false) || !nula(fond, false) || !nula(bruto, true) || !nula(neto, true);
}

QString LinijaPlacaSql(const QString& alias) {
  // The COALESCE defaults mirror the flags given to nula: 1 for status and fund, 0 for the
  // amounts.
  return QStringLiteral(
             "(COALESCE(%1.Status, 1) <> 0 OR COALESCE(%1.Fond, 1) <> 0 OR COALESCE(%1.Bruto, 0) <> 0 OR "
             "COALESCE(%1.Neto, 0) <> 0)")
      .arg(alias);
}

std::optional<PeriodRada> PeriodPlaceneLinije(const QDate& prvi, const QDate& poslednji,
                                              const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao,
                                              const std::optional<PeriodRada>& svoj,
                                              const std::optional<PeriodRada>& prijavljen, const Money& fondLinije,
                                              const Money& punFond) {
  return PeriodPlaceneLinije(
      prvi, poslednji, zaposlen, otisao, svoj, [&] { return prijavljen; }, fondLinije, punFond);
}

std::optional<PeriodRada> PeriodPlaceneLinije(const QDate& prvi, const QDate& poslednji,
                                              const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao,
                                              const std::optional<PeriodRada>& svoj,
                                              const std::function<std::optional<PeriodRada>()>& prijavljen,
                                              const Money& fondLinije, const Money& punFond) {
  const int meseca = RadniDani(prvi, poslednji);
  // Without a fund to tell its days by, the card alone dates the line.
  if (punFond <= Money() || fondLinije <= Money() || meseca == 0)
    return PeriodRadaUMesecu(prvi, poslednji, zaposlen, otisao);
  if (std::optional<PeriodRada> dani = DaniUMesecu(prvi, poslednji, zaposlen, otisao, svoj)) return dani;
  // The report's own dates hold a leaving on a weekend, which the working
  // days cannot tell from the Friday before.
  if (std::optional<PeriodRada> uIzvestaju = prijavljen(); zapisanUMesecu(prvi, poslednji, uIzvestaju))
    return uIzvestaju;
  // The line's fund is the month's cut to its working days, so their count
  // comes back whole.
  const int radnih = static_cast<int>(
      std::min(proizvodKolicnik(fondLinije, Money::fromUnits(meseca), punFond, 0), Money::fromUnits(meseca))
          .wholeUnits());
  if (radnih <= 0) return std::nullopt;
  QDate doDana = prvi;
  // In a month starting on a Wednesday, 10 working days end on Tuesday the 14th.
  for (int n = 0; doDana < poslednji; doDana = doDana.addDays(1))
    if (doDana.dayOfWeek() <= 5 && ++n == radnih) break;
  // A full count runs to the month's last day, so that a closing weekend is not cut off.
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
  // The divisor is at least 1, because 0 over 0 would read as the whole month in ceo().
  if (!period) return UdeoMeseca(0, std::max(1, RadniDani(prvi, poslednji)));
  if (period->od == prvi && period->doDana == poslednji) return UdeoMeseca();
  const int meseca = RadniDani(prvi, poslednji);
  if (meseca == 0) return UdeoMeseca();
  // In a month opening on a Saturday, a period from Monday the 3rd to the end has the full count,
  // so ceo() holds.
  return UdeoMeseca(RadniDani(period->od, period->doDana), meseca);
}

Money UdeoMeseca::od(const Money& iznos, int decimala) const {
  if (ceo()) return iznos.rounded(decimala);
  // Multiplying first leaves a single rounding: 1000 at 10 of 22 days gives 454.55 to two places,
  // where a share rounded to 0.45 would give 450.
  return proizvodKolicnik(iznos, Money::fromUnits(m_dani), Money::fromUnits(m_daniMeseca), decimala);
}

}  // namespace orsek
