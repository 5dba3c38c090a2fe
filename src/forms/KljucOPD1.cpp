/*
 * Asks the shared upgrade helper for OPD1's unique key and drops the duplicates it lists.
 */
#include "forms/KljucOPD1.h"

#include "database/NadogradnjaPomoc.h"

namespace orsek {

bool NadogradiKljucOPD1(Connection& c) {
  QStringList dvostruki;
  return nadogradnja::dodajJedinstveniKljuc(
      c, {QStringLiteral("UQ_OPD1"), QStringLiteral("OPD1"), QStringLiteral("Godina, Mesec"), QString()}, dvostruki);
}

}  // namespace orsek
