#pragma once

#include "foundation/Money.h"

#include <QDate>

#include <optional>

namespace orsek {
class Connection;
struct Podesavanja;
}  // namespace orsek

namespace orsek::generisanje {

// The saved run header, as the lines are made from it.
struct Zaglavlje {
  int broj = 0;
  QDate prvi, poslednji;  // the run's month
  QDate datumStaza;       // first (or last) day of the run's month: service is counted to it
  std::optional<QDate> od;
  Money fond, rad, praznik, osnovica, topliObrok, regres;
  bool brutoOsnov = false;
  int isplata = 1;
};

/// The saved header of run `brojObracuna`; a missing header, a period that is
/// no month or an empty amount ends the generation.
Zaglavlje ucitajZaglavlje(Connection& konekcija, int brojObracuna, const Podesavanja& podesavanja);

}  // namespace orsek::generisanje
