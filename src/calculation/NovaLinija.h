#pragma once

#include "calculation/LinijaObracuna.h"
#include "calculation/ObracunStaza.h"
#include "calculation/PeriodRada.h"
#include "foundation/Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace orsek::generisanje {

// One new line while it is made and calculated: the columns the line
// calculation works on, and those only the generation sets (the years of
// service only once they were counted).
struct NovaLinija {
  LinijaObracuna l;
  bool stazObracunaj = false;
  std::optional<int> stazGodina;
  Money redovanRadSati;
  Money praznikSati;
  Money zdravstvo1;
  Money zdravstvo2;
  Money zdravstvo3;
  Money fondRada;
  Money fondRadaIznos;
  // The net an agreed net asks of the line (its share of the month), when
  // the line's gross is found from the net its calculation pays.
  std::optional<Money> netoCilj;
  // Whether the line's coefficient is its gross over the run's base.
  bool koeficijentIzBruta = false;
  // The days of the month the employee is employed in, none without one.
  std::optional<PeriodRada> period;
};

// What the starting pay of one employee's line is made from.
struct PodaciRadnika {
  QString radnik;
  int status = 0;
  Money c;          // the employee's coefficient
  Money k;          // working-time share
  UdeoMeseca udeo;  // the share of the month he is employed in
  std::optional<Money> plata;
  std::optional<Money> netoPlata;
  Money startniProcenat;
  bool stazObracunaj = false;
  QDate pocetak;  // employment start
  RanijiStaz raniji;
  // The years of service the month's earlier lines counted, where those
  // lines alone place him in the month.
  std::optional<int> stazMeseca;
};
}  // namespace orsek::generisanje
