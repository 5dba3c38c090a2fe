/*
 * Runs the recapitulation under a progress bar and then opens its report on screen. A stopped or
 * failed run is told through m_pitanja and ends before a report window is made. The work itself is
 * the base class's Rekapituliraj.
 */
#include "app/RekapitulacijaProzora.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/SpiskoviListici.h"
#include "app/ZivotniTokObracuna.h"
#include "dialogs/RadUToku.h"
#include "foundation/Poruka.h"
#include "foundation/PrekidRada.h"
#include "presentation/report/frmIzvestaji.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace orsek {

RekapitulacijaProzora::RekapitulacijaProzora(OkruzenjeObracuna okruzenje)
    : RekapitulacijaSaPopunom(okruzenje.podesavanja, okruzenje.stope, okruzenje.pitanja), m_pitanja(okruzenje.pitanja) {
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };
}

namespace {

/// The recapitulation's bar with its Stop, shown as its work starts: the
/// question of the refill comes before, without a bar over it.
class BarRekapitulacije : public Napredak {
 public:
  void javi(int uradjeno, int ukupno, const QString& opis) override { rad().javi(uradjeno, ukupno, opis); }
  bool trazenPrekid() override { return rad().trazenPrekid(); }

 private:
  // Makes the bar at the first progress report or Stop check and returns the same one afterwards.
  // The active window is looked up at that moment, not when the object is constructed.
  RadUToku& rad() {
    if (!m_rad)
      m_rad.emplace(QApplication::activeWindow(), QStringLiteral("Rekapitulacija u toku..."), QList<QObject*>{},
                    RadUToku::Prekid::Dugmetom);
    return *m_rad;
  }

  std::optional<RadUToku> m_rad;
};

}  // namespace

void RekapitulacijaProzora::Prikazi(Connection& konekcija, const TekuciObracun& obracun, bool izObracuna,
                                    const ZaglavljeSpiska& zaglavlje) {
  RezultatRekapitulacije rezultat;
  {
    // The block ends the bar's life before a message, the pause or the report can appear.
    BarRekapitulacije bar;
    rezultat = Rekapituliraj(konekcija, obracun, izObracuna, {}, {}, &bar);
  }
  // Checked before uspeh, so that a user's Stop gets the interruption message and not a database
  // error.
  if (rezultat.prekinuta) {
    m_pitanja.pitaj(PorukaPrekida(QString::fromUtf8(kRekapitulacijaDoprinosa)), vbInformation,
                    QString::fromLatin1(kRekapitulacija), QString());
    return;
  }
  if (!rezultat.uspeh) {
    PrijaviGresku(konekcija, m_pitanja);
    return;
  }
  if (pauza > 0) {
    // A local event loop waits out the pause, so the windows keep painting and taking events,
    // which a sleep would prevent. A pauza of 0 skips it.
    QEventLoop cekanje;
    QTimer::singleShot(pauza, &cekanje, &QEventLoop::quit);
    cekanje.exec();
  }
  frmIzvestaji* izvestaj = noviIzvestaj();
  izvestaj->Ekran(true);
  // Month "03" and year "2024" give "za mjesec: 03 2024 godine". It is set before Prikaz, which is
  // handed no heading of its own.
  izvestaj->UslovDokumenta =
      QStringLiteral("za mjesec: ") + zaglavlje.mesec + u' ' + zaglavlje.godina + QStringLiteral(" godine");
  izvestaj->Prikaz(QString::fromLatin1(kRekapitulacija), nullptr, {}, QString::fromLatin1(kPlata), false, false, 0);
}

}  // namespace orsek
