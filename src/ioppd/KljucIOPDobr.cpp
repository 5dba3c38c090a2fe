#include "ioppd/KljucIOPDobr.h"

#include "database/NadogradnjaPomoc.h"
#include "foundation/Connection.h"

namespace orsek {
namespace {

nadogradnja::JedinstveniKljuc kljuc() {
  return {QStringLiteral("UQ_IOPDobr_Mjesec"), QStringLiteral("IOPDobr"), QStringLiteral("Godina, Mjesec"),
          QStringLiteral("Broj > 0")};
}

}  // namespace

bool NapraviKljucIOPDobr(Connection& konekcija) {
  return konekcija.execute(nadogradnja::sqlKljuca(kljuc()));
}

std::optional<QStringList> NadogradiKljucIOPDobr(Connection& konekcija) {
  QStringList dvostruki;
  if (!nadogradnja::dodajJedinstveniKljuc(konekcija, kljuc(), dvostruki)) return std::nullopt;
  return dvostruki;
}

}  // namespace orsek
