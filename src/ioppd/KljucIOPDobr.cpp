#include "ioppd/KljucIOPDobr.h"

#include "database/NadogradnjaPomoc.h"
#include "foundation/Connection.h"

namespace orsek {
namespace {

nadogradnja::JedinstveniKljuc kljuc() {
  return {QStringLiteral("UQ_IOPDobr_Obracun"), QStringLiteral("IOPDobr"), QStringLiteral("Godina, Mjesec, Broj"),
          QStringLiteral("Broj > 0")};
}

/// The older key allowed one header from runs a month, so that a second
/// payment of the month had nowhere to go.
const QString kStariKljuc = QStringLiteral("UQ_IOPDobr_Mjesec");

}  // namespace

std::vector<Proba> ProbeKljucaIOPDobr(DbKind vrsta) {
  return {nadogradnja::probaIndeksa(vrsta, kljuc().tabela, kStariKljuc), nadogradnja::probaKljuca(vrsta, kljuc())};
}

bool NapraviKljucIOPDobr(Connection& konekcija) {
  return konekcija.execute(nadogradnja::sqlKljuca(kljuc()));
}

std::optional<QStringList> NadogradiKljucIOPDobr(Connection& konekcija) {
  const std::optional<bool> imaStaro = nadogradnja::postojiIndeks(konekcija, kljuc().tabela, kStariKljuc);
  if (!imaStaro || (*imaStaro && !konekcija.execute(QStringLiteral("DROP INDEX ") + kStariKljuc))) return std::nullopt;
  QStringList dvostruki;
  if (!nadogradnja::dodajJedinstveniKljuc(konekcija, kljuc(), dvostruki)) return std::nullopt;
  return dvostruki;
}

}  // namespace orsek
