/*
 * Starts a new employee row and fills in its defaults; the row stays pending, so saving or
 * cancelling it is up to the caller.
 */
#include "masterdata/NoviRadnik.h"

#include "foundation/Money.h"
#include "foundation/Recordset.h"

namespace orsek {

void PostaviNovogRadnika(Recordset& rs, const QString& sifra) {
  rs.addNew();
  rs.setValue(u"Radnik", sifra);
  rs.setValue(u"Aktivan", true);
  rs.setValue(u"Status", 1);
  rs.setValue(u"staz_god", 0);
  rs.setValue(u"staz_mes", 0);
  rs.setValue(u"staz_dan", 0);
  rs.setValue(u"RadnoMesto", QStringLiteral("002"));
  rs.setValue(u"Kvalifikacija", QStringLiteral("SSS"));
  rs.setValue(u"Opstina", QStringLiteral("000"));
  // With both amounts at zero, IspravkaDoMinimalne passes the employee over until some pay is
  // contracted.
  rs.setValue(u"Plata", QVariant::fromValue(Money()));
  rs.setValue(u"NetoPlata", QVariant::fromValue(Money()));
  rs.setValue(u"Koeficijent", QVariant::fromValue(Money::fromUnits(1)));
  rs.setValue(u"BrojClanova", 0);
  rs.setValue(u"JMBG", QStringLiteral("0000000000000"));
  rs.setValue(u"Ime", QString());
  rs.setValue(u"Prezime", QString());
  // Full hours, for which the minimum wage is taken whole, with a factor of 1.
  rs.setValue(u"NedeljnoRadnoVreme", 40);
  rs.setValue(u"Beneficirani", 0);
  rs.setValue(u"NacinIsplate", QStringLiteral("5"));
}

}  // namespace orsek
