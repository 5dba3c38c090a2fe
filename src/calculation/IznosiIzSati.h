#pragma once

#include "calculation/PomocneObracuna.h"
#include "foundation/Money.h"

#include <cstdint>

namespace orsek {

class Recordset;
struct Podesavanja;

/// The current run header's amounts that the amounts from hours use: its base
/// (the pay of a full month at coefficient 1), its start earnings and its
/// monthly fund of hours.
struct ZaglavljeObracuna {
  Money gTekucaOsnovica;
  Money gTekuciTopliObrok;
  std::int16_t gTekuciFond = 0;
};

/// The text put on the status line when hours are entered on a line whose
/// fund of hours is 0.
inline constexpr const char* kFondNulaPoruka = "Sati se ne mogu unositi ako je mesecni fond 0";

/// The pay of `sati` hours out of a base paid for a fund of `fond` hours, at
/// `procenat` percent of an hour's value, rounded to 3 decimals: how every
/// amount from hours is worked out, and how a new run's lines split their
/// gross into regular work and holiday. 0 for a fund of 0.
Money IznosIzSati(Money osnova, Money sati, Money fond, int procenat = 100);

/// Turns the hours of the run line on which `rs` stands into its amounts:
/// regular-work hours are the fund less every other hour column (the columns
/// whose names end in "Sati"); each amount is the line's hour value
/// (`Osnovica` / `Fond`) times its hours times its factor (the percentage
/// options for sick leave, their part above 100 for the four bonuses), rounded
/// to 3 decimals; the start earnings follow the hours of the fund not spent off
/// work; `Dodaci` is the sum of the bonuses. Then saves the row and hands it to
/// `obracunajRadnika` with the save flag set.
///
/// A line with a fund of 0 (or none) gets 0 regular-work hours and is saved,
/// the status line shows kFondNulaPoruka, and nothing else is computed; the
/// result is false. Any other failure (a missing column, hours beyond the
/// 16-bit range, a refused save) drops the row's pending edit, writes nothing
/// and returns false. Empty amounts and hours count as 0.
bool IzracunajIznoseIzSati(Recordset& rs, const Podesavanja& podesavanja, const ZaglavljeObracuna& zaglavlje,
                           const ObracunajRadnikaFn& obracunajRadnika);

}  // namespace orsek
