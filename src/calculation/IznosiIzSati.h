#pragma once

#include "calculation/PomocneObracuna.h"
#include "calculation/RanijiObracuniMeseca.h"
#include "foundation/Money.h"

#include <cstdint>
#include <span>
#include <vector>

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

/// One part of a line's pay by the hour: the base paid for the line's whole
/// fund of hours, the hours of the part and the percentage of an hour's value
/// paid for each of them.
struct DeoPoSatima {
  Money osnova;
  Money sati;
  int procenat = 100;
};

/// The amounts of the parts of a line's pay by the hour, in whole cents: each
/// part is its base × its hours / `fond` × its percentage, rounded to cents,
/// and the cents those roundings gained or lost over all the parts go to the
/// largest part (the first of equal ones), so that the parts add up to their
/// exact sum rounded once. How every amount from hours is worked out, and how
/// a new run's lines split their gross into regular work and holiday, so that
/// a line given its own hours again keeps its amounts. All 0 for a fund of 0.
std::vector<Money> IznosiPoSatima(std::span<const DeoPoSatima> delovi, Money fond);

/// The start earnings of a whole month for an employee: the run's base ×
/// `procenat` / 100 for an employee with a percentage of his own, else the
/// run header's start earnings (`TopliObrok`), the fixed amount of the month.
Money StartnaOsnova(Money osnovicaZaglavlja, Money topliObrokZaglavlja, Money procenat);

/// The start earnings of a line: the month's start earnings for `sati` of a
/// fund of `fond` hours, in whole cents; 0 for a fund of 0.
Money StartnaZaradaLinije(Money startnaOsnova, Money sati, Money fond);

/// The run header's regular and holiday hours of a later run, scaled to a
/// line whose fund is `fondLinije` as the generation scales them: by the
/// line's fund out of the header's.
Money SatiZaglavljaLinije(const LinijaKasnijegObracuna& kasniji, Money fondLinije);

/// The regular-work hours of a line of a later run of a month: the hours its
/// run's header gives the line (`satiZaglavlja`) less the line's other fund
/// hours (`ostali`), never more than its fund `fond` less the fund hours the
/// month's earlier runs paid (`placeniSati`) and `ostali`, never below 0. The
/// month's fund is paid once over its runs.
Money RedovanRadKasnijeLinije(Money satiZaglavlja, Money ostali, Money fond, Money placeniSati);

/// The start earnings `startna` of a line of a later run, within what the
/// month leaves it: no more than the start earnings of the fund hours the
/// month's earlier runs left the line less its hours off work `vanRada`, nor
/// than the month's start earnings for the line's fund `fond` less what those
/// runs paid (`placeno`); never below 0. `startnaOsnova` and `delilac` as
/// StartnaZaradaLinije takes them.
Money StartnaZaradaKasnijeLinije(Money startna, Money startnaOsnova, Money fond, Money vanRada, Money delilac,
                                 const PlacenoUMesecu& placeno);

/// Empty when the hours a line takes out of its fund `fond` (off work, annual
/// leave, holidays, sick leave and maternity leave: `satiIzFonda`) fit in
/// what the month's earlier runs left of it (they paid `placeniSati` of the
/// fund); else the sentence that refuses them, naming both. Regular work is
/// the fund less those hours, so hours beyond the fund would pay less than
/// nothing for it, and hours the earlier runs paid would be paid again;
/// overtime and the premium hours are paid on top of the fund and do not
/// count. A fund of 0 takes no hours at all and is told by kFondNulaPoruka,
/// so nothing is refused here for it.
QString PorukaSatiPrekoFonda(Money satiIzFonda, Money fond, Money placeniSati = Money());

/// PorukaSatiPrekoFonda for the run line on which `rs` stands, its pending
/// edit included: the columns whose names end in "Sati" other than regular
/// work, against `Fond` and the fund hours the month's earlier runs paid the
/// person (read through the recordset's connection). Empty hours count as 0.
QString SatiPrekoFonda(const Recordset& rs);

/// Turns the hours of the run line on which `rs` stands into its amounts:
/// regular-work hours are the fund less every other hour column (the columns
/// whose names end in "Sati"); on a later run of a month (read through the
/// recordset's connection, by the line's Broj and Radnik, in one statement)
/// they are the hours of its run's header instead, within what the month's
/// earlier runs left of the fund (RedovanRadKasnijeLinije). Each amount is
/// the line's hour value (`Osnovica` / `Fond`) times its hours times its
/// factor (the percentage options for sick leave, their part above 100 for
/// the four bonuses), all of them together split by IznosiPoSatima; the start
/// earnings are the month's for the hours of the fund not spent off work out
/// of the run's fund (on a later run within what the earlier runs left of
/// them, StartnaZaradaKasnijeLinije); `Dodaci` is the sum of the bonuses.
/// Hours keep their fractions (a part-time fund of 36.8 hours stays 36.8).
/// Then saves the row and hands it to `obracunajRadnika` with the save flag
/// set.
///
/// A line with a fund of 0 (or none) gets 0 regular-work hours and is saved,
/// the status line shows kFondNulaPoruka, and nothing else is computed; the
/// result is false. Any other failure (a missing column, hours beyond the
/// range of -32768 to 32767, hours off work and on leave beyond the fund
/// (SatiPrekoFonda), a failed read of the month's earlier runs, a refused
/// save) drops the row's pending edit, writes nothing and returns false.
/// Empty amounts and hours count as 0.
bool IzracunajIznoseIzSati(Recordset& rs, const Podesavanja& podesavanja, const ZaglavljeObracuna& zaglavlje,
                           const ObracunajRadnikaFn& obracunajRadnika);

}  // namespace orsek
