#include "payments/VirmaniObracuna.h"

#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "payments/RacuniZaVirmane.h"
#include "recap/RekapitulacijaKomande.h"

#include <QScopeGuard>

namespace orsek {

VirmaniObracuna::VirmaniObracuna(Connection& konekcija, RekapitulacijaKomande* rekapitulacija,
                                 PitanjaKorisniku& pitanja)
    : m_k(konekcija), m_rekapitulacija(rekapitulacija), m_pitanja(pitanja) {}

IshodKomandeVirmana VirmaniObracuna::Napravi(const TekuciObracun& obracun, const QVariant& datum,
                                             const Platilac& platilac, const ReferenceFirme& firma,
                                             Napredak* napredak) {
  IshodKomandeVirmana ishod;
  const QString naslov = QStringLiteral("Virmani");
  if (m_pitanja.pitaj(QString::fromLatin1(kPitanjeUpisVirmana), vbYesNo | vbQuestion, QString(), QString()) != vbYes)
    return ishod;
  // Asked before anything changes: Cancel keeps the orders there are.
  const int nacin = m_pitanja.pitaj(QString::fromUtf8(kPitanjeNacinVirmana), vbYesNoCancel, naslov,
                                    QStringLiteral("Zbirno;Pojedinačno"));
  if (nacin != vbYes && nacin != vbNo) return ishod;
  return napravi(obracun, datum, nacin == vbYes ? NacinVirmana::Zbirno : NacinVirmana::Pojedinacno, platilac, firma,
                 napredak, true);
}

IshodKomandeVirmana VirmaniObracuna::Ponovo(const TekuciObracun& obracun, const QVariant& datum, NacinVirmana nacin,
                                            const Platilac& platilac, const ReferenceFirme& firma, Napredak* napredak) {
  return napravi(obracun, datum, nacin, platilac, firma, napredak, false);
}

IshodKomandeVirmana VirmaniObracuna::napravi(const TekuciObracun& obracun, const QVariant& datum,
                                             NacinVirmana nacinVirmana, const Platilac& platilac,
                                             const ReferenceFirme& firma, Napredak* napredak, bool pitajUnapred) {
  IshodKomandeVirmana ishod;
  const QString naslov = QStringLiteral("Virmani");
  // The bar has a step before each long read, and the Stop is read there:
  // nothing of the orders is written before the last of them.
  PrekidRada prekid(napredak);
  const auto stani = [&](int korak, const QString& opis) {
    if (!prekid.korak(korak, 4, opis)) return false;
    ishod.kraj = IshodKomandeVirmana::Kraj::Prekinut;
    return true;
  };
  if (stani(0, QString::fromUtf8(kPripremaVirmana))) return ishod;
  // The recapitulation's own question is asked now, before it holds the run,
  // and its notices are told once it is done.
  if (m_rekapitulacija != nullptr && !m_rekapitulacija->pitajUnapred(m_k, obracun)) return ishod;
  const auto ispitano = qScopeGuard([this] {
    if (m_rekapitulacija != nullptr) m_rekapitulacija->zaboraviOdgovor();
  });

  // The rows the orders are made of are those of the run's recapitulation:
  // it is made first, and what they would lack is read from them.
  if (m_rekapitulacija != nullptr) {
    if (stani(1, QStringLiteral("Rekapitulacija obračuna"))) return ishod;
    ishod.kraj = IshodKomandeVirmana::Kraj::Neuspeh;
    if (!m_rekapitulacija->rekapituliraj(m_k, obracun).uspeh) {
      // A recapitulation that took the Stop itself has undone its writes:
      // the orders end as stopped, not as failed.
      if (prekid.trazen()) {
        m_k.clearErrors();
        ishod.kraj = IshodKomandeVirmana::Kraj::Prekinut;
      }
      return ishod;
    }
  }
  // The run's lines are read once, for the checks and for the orders.
  if (stani(2, QStringLiteral("Čitanje linija obračuna"))) return ishod;
  ishod.kraj = IshodKomandeVirmana::Kraj::Neuspeh;
  LinijeZaVirmane linije;
  if (!ProcitajLinijeZaVirmane(m_k, obracun.gTekuciBroj, linije)) return ishod;
  if (stani(3, QStringLiteral("Provera računa za virmane"))) return ishod;
  ishod.kraj = IshodKomandeVirmana::Kraj::Neuspeh;
  const std::optional<QStringList> nedostaje = NedostajuRacuniZaVirmane(m_k, linije);
  if (!nedostaje) return ishod;
  const std::optional<QStringList> bezIsplate = BezIsplateZaVirmane(m_k, linije, nacinVirmana);
  if (!bezIsplate) return ishod;
  QStringList upozorenjeUnapred;
  if (!nedostaje->isEmpty()) upozorenjeUnapred << QString::fromUtf8(kUpozorenjeBezRacuna) + nedostaje->join(u'\n');
  if (!bezIsplate->isEmpty()) upozorenjeUnapred << QString::fromUtf8(kUpozorenjeBezIsplate) + bezIsplate->join(u'\n');
  const bool upozoren = pitajUnapred && !nedostaje->isEmpty();
  // Told before anything changes; No keeps the orders there are, as Cancel above does.
  if (pitajUnapred && !upozorenjeUnapred.isEmpty() &&
      m_pitanja.pitaj(upozorenjeUnapred.join(QStringLiteral("\n\n")) + QString::fromUtf8(kPitanjeIpakVirmani),
                      vbYesNo | vbExclamation | vbDefaultButton2, naslov, QString()) != vbYes) {
    ishod.kraj = IshodKomandeVirmana::Kraj::BezVirmana;
    return ishod;
  }

  const ObracunZaVirmane zaVirmane{obracun.gTekuciBroj, datum, obracun.gTekuciMesec, obracun.gTekucaGodina};
  const IshodVirmana virmani = ObnoviVirmane(m_k, zaVirmane, nacinVirmana, platilac, firma, {}, napredak, &linije);
  if (virmani.prekinut) ishod.kraj = IshodKomandeVirmana::Kraj::Prekinut;
  if (!virmani.uspeh) return ishod;
  ishod.kraj = IshodKomandeVirmana::Kraj::Napravljeni;
  QStringList upozorenja;
  if (!virmani.bezNaloga.isEmpty())
    upozorenja << QStringLiteral("Za isplatu ovih radnika nije napravljen virman:\n") + virmani.bezNaloga.join(u'\n');
  if (!upozoren && !virmani.neispravniRacuni.isEmpty())
    upozorenja << QStringLiteral("Ovi virmani nemaju ispravan račun primaoca:\n") +
                      virmani.neispravniRacuni.join(u'\n');
  ishod.upozorenje = upozorenja.join(QStringLiteral("\n\n"));
  return ishod;
}

}  // namespace orsek
