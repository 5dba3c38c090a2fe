#include "app/RekapitulacijaProzora.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/SpiskoviListici.h"
#include "app/ZivotniTokObracuna.h"
#include "foundation/Poruka.h"
#include "presentation/report/frmIzvestaji.h"

#include <QEventLoop>
#include <QTimer>

namespace orsek {

RekapitulacijaProzora::RekapitulacijaProzora(OkruzenjeObracuna okruzenje)
    : RekapitulacijaSaPopunom(okruzenje.podesavanja, okruzenje.stope, okruzenje.pitanja), m_pitanja(okruzenje.pitanja) {
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };
}

void RekapitulacijaProzora::Prikazi(Connection& konekcija, const TekuciObracun& obracun, bool izObracuna,
                                    const ZaglavljeSpiska& zaglavlje) {
  if (!Rekapituliraj(konekcija, obracun, izObracuna).uspeh) {
    PrijaviGresku(konekcija, m_pitanja);
    return;
  }
  if (pauza > 0) {
    QEventLoop cekanje;
    QTimer::singleShot(pauza, &cekanje, &QEventLoop::quit);
    cekanje.exec();
  }
  frmIzvestaji* izvestaj = noviIzvestaj();
  izvestaj->Ekran(true);
  izvestaj->UslovDokumenta =
      QStringLiteral("za mjesec: ") + zaglavlje.mesec + u' ' + zaglavlje.godina + QStringLiteral(" godine");
  izvestaj->Prikaz(QString::fromLatin1(kRekapitulacija), nullptr, {}, QString::fromLatin1(kPlata), false, false, 0);
}

}  // namespace orsek
