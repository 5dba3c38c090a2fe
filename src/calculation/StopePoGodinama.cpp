#include "calculation/StopePoGodinama.h"

#include "calculation/UcitajStope.h"

namespace orsek {
namespace {

// Within 2024 the October change makes the months from October a year of
// their own: their load may offer it, the earlier months' never does.
QString kljuc(const TekuciObracun& obracun) {
  const QString godina = GodinaStopa(obracun);
  if (godina != QLatin1String("2024")) return godina;
  return obracun.gTekuciMesec.trimmed().toInt() >= 10 ? QStringLiteral("2024/10") : godina;
}

}  // namespace

std::shared_ptr<const Stope> StopePoGodinama::zaObracun(Connection& konekcija, const TekuciObracun& obracun,
                                                        const Podesavanja& podesavanja, PitanjaKorisniku& pitanja) {
  const QString godina = kljuc(obracun);
  if (const auto nadjen = m_godine.find(godina); nadjen != m_godine.end()) return nadjen->second;
  bool promenjena = false;
  auto stope = std::make_shared<const Stope>(UcitajStope(obracun, podesavanja, konekcija, pitanja, &promenjena));
  if (promenjena) m_godine.clear();
  if (!stope->nepotpune) m_godine.emplace(godina, stope);
  return stope;
}

void StopePoGodinama::ponisti() {
  m_godine.clear();
}

}  // namespace orsek
