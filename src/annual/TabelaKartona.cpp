/*
 * Builds the statement text for table Karton from a list of column definitions; the kind of
 * database decides only the money type.
 */
#include "annual/TabelaKartona.h"

#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {

QString SqlTabeleKarton(DbKind kind) {
  const QString novac = TipNovcaSql(kind);
  QStringList k;
  // The three key columns refuse NULL; the two leave columns take 0 when an insert omits them.
  k << KolonaTekstaSql("Radnik", 6, "NOT NULL") << KolonaTekstaSql("god", 4, "NOT NULL")
    << KolonaTekstaSql("mes", 2, "NOT NULL") << KolonaTekstaSql("Sif_sati", 3) << KolonaSql("sati", novac)
    << KolonaSql("iznos", novac) << KolonaSql("bruto", novac)
    << KolonaSql("BolovanjeSati", novac + QStringLiteral(" NULL DEFAULT 0"))
    << KolonaSql("Bolovanje", novac + QStringLiteral(" NULL DEFAULT 0"))
    << QStringLiteral("CONSTRAINT PK_Karton PRIMARY KEY (Radnik, god, mes)");
  return KreirajTabeluSql(QStringLiteral("Karton"), k);
}

}  // namespace orsek
