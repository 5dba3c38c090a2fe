#include "calculation/RadniStaz.h"

#include <cmath>
#include <limits>

namespace orsek {
namespace {

std::int16_t uSesnaestBita(long long vrednost) {
  if (vrednost < std::numeric_limits<std::int16_t>::min() || vrednost > std::numeric_limits<std::int16_t>::max()) {
    throw PrekoracenjeStaza("Radni staz: vrednost izvan opsega");
  }
  return static_cast<std::int16_t>(vrednost);
}

// Months counted from year 0, so that the difference of two dates is the
// number of month boundaries between them.
long long redniMesec(const QDate& datum) {
  return static_cast<long long>(datum.year()) * 12 + datum.month();
}

std::int16_t dana(const QDate& datum) {
  return DanaUMesecu(static_cast<std::int16_t>(datum.month()), uSesnaestBita(datum.year()));
}

RadniStazModel staz(long long godine, long long meseci, long long dani) {
  RadniStazModel model;
  model.Init(uSesnaestBita(godine), uSesnaestBita(meseci), uSesnaestBita(dani));
  return model;
}

}  // namespace

void RadniStazModel::Init(std::int16_t mYears, std::int16_t mMonth, std::int16_t mDays) {
  m_years = mYears;
  m_month = mMonth;
  m_days = mDays;
}

void RadniStazModel::Add(std::int16_t mYears, std::int16_t mMonth, std::int16_t mDays) {
  long long godine = static_cast<long long>(m_years) + mYears;
  long long meseci = static_cast<long long>(m_month) + mMonth;
  long long dani = static_cast<long long>(m_days) + mDays;
  // Every step is checked as it stands, so a field that overflows on the way
  // fails even if a later carry would have brought it back.
  uSesnaestBita(godine);
  uSesnaestBita(meseci);
  uSesnaestBita(dani);
  if (dani >= 30) {
    dani -= 30;
    meseci = uSesnaestBita(meseci + 1);
  }
  if (meseci >= 12) {
    meseci -= 12;
    godine = uSesnaestBita(godine + 1);
  }
  Init(static_cast<std::int16_t>(godine), static_cast<std::int16_t>(meseci), static_cast<std::int16_t>(dani));
}

std::int16_t RadniStazModel::TotalMonths() const {
  long long meseci = static_cast<long long>(uSesnaestBita(static_cast<long long>(m_years) * 12)) + m_month;
  if (m_days > 15) meseci = static_cast<long long>(uSesnaestBita(meseci)) + 1;
  return uSesnaestBita(meseci);
}

double RadniStazModel::TotalYears() const {
  // m / 12 never lies half-way between two hundredths, so rounding the
  // quotient in whole hundredths is exact.
  const long long stotinke = std::llround(TotalMonths() * 100.0 / 12.0);
  return static_cast<double>(stotinke) / 100.0;
}

double RadniStazModel::YearsStaz() const {
  const int meseci = TotalMonths();
  int godine = meseci / 12;
  if (meseci % 12 < 0) --godine;
  return godine;
}

std::int16_t DanaUMesecu(std::int16_t mesec, std::int16_t godina) {
  switch (mesec) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      break;
  }
  const bool prestupna = (godina % 4 == 0 && godina % 100 != 0) || godina % 400 == 0;
  return prestupna ? 29 : 28;
}

RadniStazModel RadniStazIzmedjuDatuma(const QDate& pocetak, const QDate& kraj) {
  if (!pocetak.isValid() || !kraj.isValid()) return RadniStazModel();
  long long godine = static_cast<long long>(kraj.year()) - pocetak.year();
  long long meseci = kraj.month() - pocetak.month();
  long long dani = kraj.day() - pocetak.day() + 1;
  if (dani < 0) {
    // The borrowed month is the start's month, whichever month the days lie in.
    meseci -= 1;
    dani += dana(pocetak);
  }
  if (meseci < 0) {
    godine -= 1;
    meseci += 12;
  }
  if (dani >= 30) {
    // 30 or 31 counted days are one month; the rest is dropped.
    dani = 0;
    meseci += 1;
  }
  if (meseci == 12) {
    meseci = 0;
    godine += 1;
  }
  return staz(godine, meseci, dani);
}

RadniStazModel RadniStazIzmedjuDatuma2(const QDate& pocetak, const QDate& kraj) {
  if (!pocetak.isValid() || !kraj.isValid() || kraj < pocetak) return RadniStazModel();

  const bool pocetakPrvog = pocetak.day() == 1;
  const bool krajPoslednjeg = kraj.day() == dana(kraj);
  // Month boundaries from the start to the day after the end.
  const long long granice = redniMesec(kraj.addDays(1)) - redniMesec(pocetak);
  uSesnaestBita(granice);

  long long meseci = 0;
  long long dani = 0;
  if (pocetakPrvog && krajPoslednjeg) {
    meseci = granice;
  } else if (pocetak.year() == kraj.year() && pocetak.month() == kraj.month()) {
    // Inside one month: the days from the start to the end, both counted;
    // 30 of them make a month, as everywhere else in this count.
    dani = kraj.day() - pocetak.day() + 1;
    if (dani >= 30) {
      dani -= 30;
      meseci += 1;
    }
  } else {
    // Whole months between the two partial ones; a start on the first makes
    // its month whole, an end on the last day its month.
    meseci = granice - (pocetakPrvog ? 0 : 1);
    const long long daniKraja = krajPoslednjeg ? 0 : kraj.day();
    // The start day itself is not counted here, as the form always has.
    const long long daniPocetka = pocetakPrvog ? 0 : dana(pocetak) - pocetak.day();
    dani = daniPocetka + daniKraja;
    if (dani >= 30) {
      dani -= 30;
      meseci += 1;
    }
    if (dani == DanaUMesecu(2, uSesnaestBita(kraj.year())) && pocetak.month() == 2) {
      // The left-over days fill the February the span started in.
      dani = 0;
      meseci += 1;
    }
  }

  long long godine = 0;
  if (meseci > 12 || (meseci == 12 && dani > 0)) {
    godine = meseci / 12;
    meseci %= 12;
  }
  return staz(godine, meseci, dani);
}

}  // namespace orsek
