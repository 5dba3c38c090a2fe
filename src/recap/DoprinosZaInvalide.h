#pragma once

#include "foundation/Money.h"

#include <QString>

namespace orsek {

/// The month's levy for the employment of persons with disabilities
/// (contribution code 506): its rate in percent, its base and its amount.
struct DoprinosInvalida {
  int stopa = 0;
  Money osnovica;
  Money iznos;
};

/// The levy for `brojZaposlenih` employees in the month `godina` / `mesec`
/// ("YYYY", "MM", compared as text) on the average gross `prosecanBruto`.
/// From September 2011: up to 10 employees 0 %, 11 to 19 5 %, 20 to 50 20 %
/// of the average, from 51 20 % of the average times N × 0.05 rounded to a
/// whole number with halves up. Up to August 2011: up to 4 employees 1 %,
/// 5 to 19 5 %, 20 to 49 20 % of the average, from 50 20 % of the average
/// times N × 0.05 rounded with halves to the even number. The amount is
/// rounded to cents, halves to even.
DoprinosInvalida DoprinosZaInvalide(int brojZaposlenih, const QString& godina, const QString& mesec,
                                    Money prosecanBruto);

}  // namespace orsek
