// The close's check of what was made from the run's lines before they
// changed: the run's IOPPD rows and its payment orders, named and made again
// from the lines by the builders the program's own commands use.

#include "app/PodaciObracuna.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/NadzorNaredbi.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrekidRada.h"
#include "ioppd/PopuniIOPPD.h"
#include "payments/VirmaniObracuna.h"
#include "recap/IzvodiObracuna.h"

namespace orsek {
namespace {

/// What the user reads of each thing made from the lines.
QStringList opisi(const ZastareliIzvodi& z) {
  QStringList o;
  if (z.ioppd) o << QStringLiteral("obrazac IOPPD ovog obračuna (porez, doprinosi i neto po ranijim linijama)");
  if (z.virmani) o << QStringLiteral("virmani ovog obračuna (iznosi po ranijim linijama)");
  return o;
}

}  // namespace

std::optional<QStringList> ZivotniTokObracuna::IzvodiPremaLinijama(const TekuciObracun& obracun, PrekidRada& prekid) {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return std::nullopt;
  const int broj = obracun.gTekuciBroj;
  const std::optional<ZastareliIzvodi> zastareli = [&] {
    NadzorNaredbi nadzor(*k, prekid);
    return ZastareliIzvodiObracuna(*k, broj, &prekid);
  }();
  if (!zastareli) {
    neuspehProvere(prekid);
    return std::nullopt;
  }
  QStringList napravljeno;
  if (zastareli->nista()) return napravljeno;
  // Asked before anything is locked; each builder then holds the run only
  // while it writes.
  if (!daLiPonovo(kPitanjeIzvodiVanLinija, opisi(*zastareli))) return std::nullopt;
  if (zastareli->ioppd) {
    const std::shared_ptr<const Stope> stope = m_okruzenje.stopeZa(*k, obracun);
    if (stope->nepotpune) return std::nullopt;
    const KontekstPopune kt{*k, *stope, m_okruzenje.podesavanja, broj, m_okruzenje.pitanja};
    // A failure of the fill is told by the fill.
    if (!PopuniIOPPD(kt, obracun.gTekucaGodina, obracun.gTekuciMesec, false)) return std::nullopt;
    napravljeno << QStringLiteral("obrazac IOPPD ponovo iz linija");
  }
  if (zastareli->virmani) {
    // The orders are made the way they were made before.
    const NacinVirmana nacin = NacinIzImena(zastareli->nacinVirmana).value_or(NacinVirmana::Zbirno);
    VirmaniObracuna virmani(*k, rekapitulacija, m_okruzenje.pitanja);
    const IshodKomandeVirmana ishod =
        virmani.Ponovo(obracun, m_podaci.rs0().value(u"Datum"), nacin, PlatilacIzFirme(), ReferenceIzFirme());
    if (ishod.kraj != IshodKomandeVirmana::Kraj::Napravljeni) {
      if (ishod.kraj == IshodKomandeVirmana::Kraj::Neuspeh) greska();
      return std::nullopt;
    }
    if (!ishod.upozorenje.isEmpty())
      m_okruzenje.pitanja.pitaj(ishod.upozorenje, vbOKOnly | vbExclamation, QStringLiteral("Virmani"), QString());
    napravljeno << QStringLiteral("virmani ponovo iz linija");
  }
  return napravljeno;
}

}  // namespace orsek
