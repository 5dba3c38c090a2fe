/*
 * Builds the SQL text that creates table Rekap for the given database kind, with eight money
 * columns defaulting to 0 between the two text columns.
 */
#include "recap/TabelaRekap.h"

#include "foundation/SqlTipovi.h"

#include <QStringList>

namespace orsek {

QString SqlTabeleRekap(DbKind kind) {
  const QString novac = TipNovcaSql(kind) + QStringLiteral(" DEFAULT 0");
  QStringList k;
  k << KolonaTekstaSql("Opstina", 3);
  for (const char* ime : {"Neto", "Bruto", "Porez", "Doprinosi", "Doprinosi2", "Prirez", "Sindikat", "Osiguranje"})
    k << KolonaSql(ime, novac);
  k << KolonaTekstaSql("Opis", 150);
  return KreirajTabeluSql(QStringLiteral("Rekap"), k);
}

}  // namespace orsek
