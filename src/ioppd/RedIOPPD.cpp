/*
 * Loads the payment bases from the database into a map by code, which the row calculations use to
 * look up rates.
 */
#include "ioppd/RedIOPPD.h"

#include "foundation/Recordset.h"

namespace orsek {

std::optional<OsnoviIsplate> UcitajOsnoveIsplate(Connection& konekcija) {
  Recordset rs;
  // A failed query gives nullopt; an empty table gives an empty map.
  if (!rs.open(konekcija, QStringLiteral("SELECT * FROM IOPPDOsnov ORDER BY OsnovID"))) return std::nullopt;
  OsnoviIsplate osnovi;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    OsnovIsplate o;
    o.OsnovID = rs.integer(u"OsnovID");
    o.Osnovica = rs.money(u"Osnovica");
    o.Porez = rs.money(u"Porez");
    o.PIO = rs.money(u"PIO");
    o.Zdravstvo = rs.money(u"Zdravstvo");
    o.Nezaposleni = rs.money(u"Nezaposleni");
    o.PIO_posl = rs.money(u"PIO_posl");
    o.Zdravstvo_posl = rs.money(u"Zdravstvo_posl");
    o.Nezaposleni_posl = rs.money(u"Nezaposleni_posl");
    o.FondRada = rs.money(u"FondRada");
    o.Prirez = rs.money(u"Prirez");
    // The column may be absent from the table; the field then stays a null QVariant.
    if (rs.hasField(u"KontirId")) o.KontirId = rs.value(u"KontirId");
    // An empty flag counts as not scaled.
    o.Skaliran = rs.hasField(u"Skaliran") && !rs.isNull(u"Skaliran") && rs.value(u"Skaliran").toBool();
    // Were a code to repeat, emplace would keep the first row read.
    osnovi.emplace(o.OsnovID, o);
  }
  return osnovi;
}

}  // namespace orsek
