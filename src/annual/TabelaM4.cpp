/*
 * Builds the statement text for table M4 from one ordered list of columns, with the money and date
 * types taken from the kind of database.
 */
#include "annual/TabelaM4.h"

#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {

QString SqlTabeleM4(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  const QString datum = TipDatumaSql(kind);
  QStringList k;
  // The key admits one row per employee in a year, so the old row must go before another is
  // inserted for the same pair.
  k << KolonaTekstaSql("Godina", 4, "NOT NULL") << KolonaTekstaSql("Radnik", 6, "NOT NULL")
    << KolonaTekstaSql("PrezimeIIme", 50) << KolonaTekstaSql("PIB", 13) << KolonaSql("PeriodOd", datum)
    << KolonaSql("PeriodDo", datum) << QStringLiteral("Meseci INTEGER") << QStringLiteral("Dana INTEGER")
    << KolonaSql("Bruto", novac) << KolonaSql("Doprinos", novac) << KolonaSql("BrutoNaknade", novac)
    << KolonaSql("DoprinosNaknada", novac) << KolonaSql("KorekcijaStaza", novac) << QStringLiteral("MeseciUk INTEGER")
    << QStringLiteral("DanaUk INTEGER") << QStringLiteral("CONSTRAINT PK_M4 PRIMARY KEY (Godina, Radnik)");
  return KreirajTabeluSql(QStringLiteral("M4"), k);
}

}  // namespace orsek
