#pragma once

#include "calculation/LinijaObracuna.h"

#include <QDate>

#include <cstdint>

namespace orsek {

class Recordset;
struct Podesavanja;
struct Stope;
struct TekuciObracun;

/// The earlier service (years, months, days) of the employee whose run line
/// is being written; run generation fills it from the employee before each
/// line.
struct RanijiStaz {
  std::int16_t gRanijiStazGodina = 0;
  std::int16_t gRanijiStazMesec = 0;
  std::int16_t gRanijiStazDan = 0;
};

/// Sets the length-of-service allowance of the run line on which `rs` stands
/// while a new run is generated: `StazGodina` (whole years of service from
/// `pocetak` to `kraj` plus the earlier service, a started year counting as a
/// whole one when the option gZapocetaGodina is on, never below 0),
/// `StazProcenat` (the scale's percentage p for those years) and `StazIznos`
/// (the share p / (100 + p) of the line's gross less its start earnings,
/// rounded to cents), then saves the row. A line whose fund of hours is 0 gets
/// 0 in all three. An empty `Neto`, `Bruto` or `BrutoTopliObrok` counts as 0.
/// Returns false when the row could not be saved (the edit is dropped and the
/// connection's errors say why). Throws PrekoracenjeStaza when the service
/// does not fit its 16-bit fields, with nothing written.
bool ObracunajStaz(Recordset& rs, const QDate& pocetak, const QDate& kraj, const RanijiStaz& raniji, const Stope& stope,
                   const Podesavanja& podesavanja, const TekuciObracun& tekuci);

/// The allowance of `godine` whole years of service, already counted, on a
/// line held as plain values: sets `StazProcenat` and `StazIznos` of
/// `linija` as the forms below do and returns the years it holds (0 for a
/// line whose fund of hours is 0).
int ObracunajStaz(LinijaObracuna& linija, int godine, const Stope& stope, const Podesavanja& podesavanja,
                  const TekuciObracun& tekuci, bool koeficijentPrazan = false);

/// The same allowance worked out on a line held as plain values: sets
/// `StazProcenat` and `StazIznos` of `linija` and returns `StazGodina`. With
/// `koeficijentPrazan` the line's coefficient counts as empty (as a null column
/// does above). Throws PrekoracenjeStaza like the recordset form.
int ObracunajStaz(LinijaObracuna& linija, const QDate& pocetak, const QDate& kraj, const RanijiStaz& raniji,
                  const Stope& stope, const Podesavanja& podesavanja, const TekuciObracun& tekuci,
                  bool koeficijentPrazan = false);

}  // namespace orsek
