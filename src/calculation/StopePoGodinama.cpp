#include "calculation/StopePoGodinama.h"

#include "calculation/Podesavanja.h"
#include "calculation/UcitajStope.h"

namespace orsek {
namespace {

// Within 2024 the October change makes the months from October a year of
// their own: their load may offer it, the earlier months' never does. A
// 2024 without a month is neither: its load does not complete.
QString kljuc(const TekuciObracun& obracun) {
  const QString godina = GodinaStopa(obracun);
  if (godina != QLatin1String("2024")) return godina;
  bool broj = false;
  const int mesec = obracun.gTekuciMesec.trimmed().toInt(&broj);
  if (!broj) return godina + u'/' + obracun.gTekuciMesec;
  return mesec >= 10 ? QStringLiteral("2024/10") : godina;
}

// What a set is made from besides its run: the stored rate rows and the one
// option the factors depend on.
QString otisak(const RedoviStopa& redovi, const Podesavanja& podesavanja) {
  return podesavanja.gOsnovicaBrutoKrizni.toPlainText(4) + u'#' + OtisakRedova(redovi);
}

}  // namespace

bool StopePoGodinama::vaze(const std::optional<QString>& otisak) const {
  return otisak && *otisak == m_otisak;
}

std::shared_ptr<const Stope> StopePoGodinama::zaObracun(Connection& konekcija, const TekuciObracun& obracun,
                                                        const Podesavanja& podesavanja, PitanjaKorisniku& pitanja) {
  const QString godina = kljuc(obracun);
  // Read once, before the load, which makes the set from these same rows:
  // rows changed after them give another stamp at the next ask, never a set
  // kept under the new one.
  const std::optional<RedoviStopa> redovi = ProcitajRedoveStopa(konekcija);
  const std::optional<QString> sada = redovi ? std::optional(otisak(*redovi, podesavanja)) : std::nullopt;
  const auto nadjen = m_godine.find(godina);
  // Rows that cannot be read now (the server gone) can be written by no
  // command either: the kept set stands, and the command's own statement
  // tells the user why nothing was done, once.
  if (!sada && nadjen != m_godine.end()) return nadjen->second;
  if (!vaze(sada)) {
    m_godine.clear();
  } else if (nadjen != m_godine.end()) {
    return nadjen->second;
  }
  bool promenjena = false;
  // Rows that could not be read are read again by the load, which tells why it failed.
  auto stope = std::make_shared<const Stope>(
      UcitajStope(obracun, podesavanja, konekcija, pitanja, &promenjena, redovi ? &*redovi : nullptr));
  // A load that changed the stored rates keeps nothing: the rows it read the
  // stamp of are no longer those stored.
  if (promenjena) {
    m_godine.clear();
    return stope;
  }
  if (sada && !stope->nepotpune) {
    m_otisak = *sada;
    m_godine.emplace(godina, stope);
  }
  return stope;
}

void StopePoGodinama::ponisti() {
  m_godine.clear();
}

}  // namespace orsek
