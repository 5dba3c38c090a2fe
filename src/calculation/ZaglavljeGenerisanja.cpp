/*
 * Reads the Obracun0 row of one run into a Zaglavlje, throwing a Greska when the row is missing or
 * its period or BrutoOsnov is unusable. The period is settled first, because the month's last day
 * and the service date are derived from it.
 */
#include "calculation/ZaglavljeGenerisanja.h"

#include "calculation/GreskaGenerisanja.h"
#include "calculation/Podesavanja.h"
#include "calculation/PoljeGenerisanja.h"
#include "foundation/Recordset.h"

namespace orsek::generisanje {

Zaglavlje ucitajZaglavlje(Connection& konekcija, int brojObracuna, const Podesavanja& podesavanja) {
  Recordset rs;
  if (!rs.open(konekcija, QStringLiteral("Select * From Obracun0 Where Broj = ?"), {brojObracuna}))
    greskaBaze(konekcija);
  if (rs.eof()) throw Greska{kGreskaObracuna, QStringLiteral("Nema zaglavlja obracuna %1").arg(brojObracuna)};
  Zaglavlje z;
  z.broj = brojObracuna;
  bool okG = false;
  bool okM = false;
  const int godina = rs.text(u"Godina").trimmed().toInt(&okG);
  const int mesec = rs.text(u"Mesec").trimmed().toInt(&okM);
  // A month that parses can still be out of range: 13 passes okM, but gives an invalid date and is
  // refused below.
  const QDate prvi(godina, okM ? mesec : 0, 1);
  if (!okG || !okM || !prvi.isValid()) {
    throw Greska{kGreskaObracuna, QStringLiteral("Neispravan period obracuna %1").arg(brojObracuna)};
  }
  z.prvi = prvi;
  // One day less than the month's length stays inside it: 1 February 2024 plus 28 days is 29
  // February.
  z.poslednji = prvi.addDays(prvi.daysInMonth() - 1);
  z.datumStaza = podesavanja.gDoKrajaTekucegMeseca ? z.poslednji : prvi;
  z.od = datum(rs, u"Od");
  z.fond = broj(rs, u"Fond");
  z.rad = broj(rs, u"Rad");
  z.praznik = broj(rs, u"Praznik");
  z.osnovica = broj(rs, u"Osnovica");
  z.topliObrok = broj(rs, u"TopliObrok");
  z.regres = broj(rs, u"Regres");
  const QVariant bruto = rs.value(u"BrutoOsnov");
  if (!bruto.isValid() || bruto.isNull())
    throw Greska{kPraznaVrednost, QStringLiteral("Prazna vrednost u koloni BrutoOsnov")};
  z.brutoOsnov = logicko(bruto);
  // An empty Isplata keeps the default of 1.
  if (!rs.isNull(u"Isplata")) z.isplata = static_cast<int>(broj(rs, u"Isplata").wholeUnits());
  return z;
}

}  // namespace orsek::generisanje
