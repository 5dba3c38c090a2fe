#include "ioppd/KljucIOPDobr.h"

#include "database/NadogradnjaPomoc.h"
#include "foundation/Connection.h"

namespace orsek {
namespace {

nadogradnja::JedinstveniKljuc kljuc() {
  return {QStringLiteral("UQ_IOPDobr_Obracun"), QStringLiteral("IOPDobr"), QStringLiteral("Godina, Mjesec, Broj"),
          QStringLiteral("Broj > 0")};
}

}  // namespace

bool NapraviKljucIOPDobr(Connection& konekcija) {
  return konekcija.execute(nadogradnja::sqlKljuca(kljuc()));
}

std::optional<QStringList> NadogradiKljucIOPDobr(Connection& konekcija) {
  // The older key allowed one header from runs a month, so that a second
  // payment of the month had nowhere to go.
  const QString staro = QStringLiteral("UQ_IOPDobr_Mjesec");
  const std::optional<bool> imaStaro = nadogradnja::postojiIndeks(konekcija, QStringLiteral("IOPDobr"), staro);
  if (!imaStaro || (*imaStaro && !konekcija.execute(QStringLiteral("DROP INDEX ") + staro))) return std::nullopt;
  QStringList dvostruki;
  if (!nadogradnja::dodajJedinstveniKljuc(konekcija, kljuc(), dvostruki)) return std::nullopt;
  return dvostruki;
}

}  // namespace orsek
