#pragma once

#include "foundation/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace orsek {

/// The days of a month an employee is employed in, both counted.
struct PeriodRada {
  QDate od;
  QDate doDana;
  bool operator==(const PeriodRada&) const = default;
};

/// The part of the month from `prvi` to `poslednji` an employee is employed
/// in: from the later of its first day and the hire date `zaposlen` to the
/// earlier of its last day and the leaving date `otisao` (an empty date sets
/// no bound). None when the employment does not reach into the month: he left
/// before it or is taken on after it. The one rule by which a run pays a
/// month of hiring or leaving and by which its report dates the month.
std::optional<PeriodRada> PeriodRadaUMesecu(const QDate& prvi, const QDate& poslednji,
                                            const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao);

/// Whether the days `zapisani` a line of the month from `prvi` to
/// `poslednji` records are those of an employment that ended before the one
/// the card now holds: they lie within the month, hold a working day and end
/// before the card's hire date `zaposlen` (he left and was hired again, in
/// the month or after it). The card says nothing of those days any more.
bool DaniRanijegZaposlenja(const QDate& prvi, const QDate& poslednji, const std::optional<QDate>& zaposlen,
                           const std::optional<PeriodRada>& zapisani);

/// The days of the month from `prvi` to `poslednji` a line that records
/// `zapisani` pays, the one rule every line of the month is printed and
/// reported by, and checked by unless the month's earlier runs paid its days
/// (then DaniNoveLinije): a line keeps the days of an earlier employment
/// (DaniRanijegZaposlenja), made while the card still held it; otherwise
/// the employment the card gives (PeriodRadaUMesecu with `zaposlen` and
/// `otisao`). None when neither gives a day: a leaving before the month
/// leaves him no day of it.
std::optional<PeriodRada> DaniUMesecu(const QDate& prvi, const QDate& poslednji, const std::optional<QDate>& zaposlen,
                                      const std::optional<QDate>& otisao, const std::optional<PeriodRada>& zapisani);

/// The days a new line of the month is made for, the month's earlier runs
/// having paid the person the days `placeni`: the employment the card gives
/// in the month (after a leaving and a re-hire within it, the second
/// employment); when the card gives none because he was hired again after
/// the month, the days the earlier runs paid (DaniUMesecu).
std::optional<PeriodRada> DaniNoveLinije(const QDate& prvi, const QDate& poslednji,
                                         const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao,
                                         const std::optional<PeriodRada>& placeni);

/// Whether two periods share a day.
bool Preklapaju(const PeriodRada& a, const PeriodRada& b);

/// DaniUMesecu as two SQL expressions, for the queries of the prints and
/// forms that date a line by the rows they read: each argument is an
/// expression of the query (columns or parameters) holding the month's first
/// and last day, the card's hire and leaving dates and the days the line
/// records. `od` and `doDana` are null where the person has no day in the
/// month. Only the working-day test of recorded days is left out: a line
/// recording a weekend alone pays nothing and is on no print.
struct DaniUMesecuSql {
  QString od;
  QString doDana;
};
DaniUMesecuSql DaniUMesecuUSql(const QString& prvi, const QString& poslednji, const QString& zaposlen,
                               const QString& otisao, const QString& zapisanOd, const QString& zapisanDo);

/// Whether a run line with these values of Status, Fond, Bruto and Neto
/// pays something: it is not the empty line the generation makes for a
/// month without a day of employment (status 0, no hours, no pay). A null
/// status or fund is none of that line's.
bool LinijaPlaca(const QVariant& status, const QVariant& fond, const QVariant& bruto, const QVariant& neto);

/// LinijaPlaca as an SQL condition on a line of `alias` (the table Obracun).
QString LinijaPlacaSql(const QString& alias);

/// The part of the month from `prvi` to `poslednji` a run line paid: the
/// employment the card gives (PeriodRadaUMesecu with `zaposlen` and
/// `otisao`). A line of an employment the card no longer holds (he left and
/// was hired again, later in the month or after it, so the card now starts
/// after the line's days) keeps what it paid: the days `svoj` the line
/// itself was made for (DaniUMesecu, from the card as it then stood); for a
/// line that does not hold them, the period `prijavljen` the month's report
/// already gives the line's rows (written while the card still held the
/// leaving date); either only when it lies within the month and has a
/// working day.
/// Else its own working days, from the line's fund of hours `fondLinije`
/// over the fund of a whole month `punFond` (the month's × weekly hours /
/// 40), counted from the month's first day, which end on the last working
/// day paid. None when none of them gives a working day.
std::optional<PeriodRada> PeriodPlaceneLinije(const QDate& prvi, const QDate& poslednji,
                                              const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao,
                                              const std::optional<PeriodRada>& svoj,
                                              const std::optional<PeriodRada>& prijavljen, const Money& fondLinije,
                                              const Money& punFond);
/// The same, with the reported period asked of `prijavljen` only for a line
/// the card and the line's own days leave undated: a caller that would read
/// it from the database reads it only then.
std::optional<PeriodRada> PeriodPlaceneLinije(const QDate& prvi, const QDate& poslednji,
                                              const std::optional<QDate>& zaposlen, const std::optional<QDate>& otisao,
                                              const std::optional<PeriodRada>& svoj,
                                              const std::function<std::optional<PeriodRada>()>& prijavljen,
                                              const Money& fondLinije, const Money& punFond);

/// The working days, Monday to Friday, from `od` to `doDana`, both counted;
/// 0 when `doDana` is before `od`.
int RadniDani(const QDate& od, const QDate& doDana);

/// The share of a month's fund of hours, and so of its pay, that an
/// employee's period of employment in it covers: its working days over the
/// month's. A month's fund is made of its working days, so a month begun or
/// ended on a weekend loses nothing for the weekend. The share is kept as that
/// fraction, so that each amount is cut in one multiply and divide.
class UdeoMeseca {
 public:
  /// The whole month.
  UdeoMeseca() = default;

  /// The share of the month from `prvi` to `poslednji` that `period` covers;
  /// none without a period.
  static UdeoMeseca Za(const QDate& prvi, const QDate& poslednji, const std::optional<PeriodRada>& period);

  /// Whether the share is the whole month.
  bool ceo() const { return m_dani == m_daniMeseca; }

  /// Whether the share holds no working day: an employment only over a
  /// weekend, or none in the month at all.
  bool bezRadnihDana() const { return m_dani == 0; }

  /// `iznos` times the share, rounded once to `decimala` places (halves to even).
  Money od(const Money& iznos, int decimala = Money::kDecimals) const;

 private:
  UdeoMeseca(int dani, int daniMeseca) : m_dani(dani), m_daniMeseca(daniMeseca) {}

  int m_dani = 1;
  int m_daniMeseca = 1;
};

}  // namespace orsek
