#pragma once

// The recapitulation as the program's commands run it (the close, the
// payment orders, the forms, the reports menu): when it works from the
// month's IOPPD report and that report does not agree with the run, the
// user is asked whether to fill it again from the run first, and the fill
// is made here, by the rates of the run's year.

#include "foundation/PrekidRada.h"
#include "recap/RekapitulacijaKomande.h"

#include <QString>

#include <vector>

namespace orsek {

class Connection;
class PitanjaKorisniku;
class StopePoGodinama;
struct Podesavanja;
struct TekuciObracun;

class RekapitulacijaSaPopunom : public RekapitulacijaKomande {
 public:
  /// Works by the options `podesavanja`, the rate sets of the years `stope`
  /// and asks through `pitanja`; all must outlive it.
  RekapitulacijaSaPopunom(const Podesavanja& podesavanja, StopePoGodinama& stope, PitanjaKorisniku& pitanja);

  /// Asks now the question the recapitulation of run `obracun` would ask
  /// (kPitanjePonovoPopuniIOPPD, or kPitanjePopuniIOPPD for a month whose
  /// report has no rows, under the title kRekapitulacija, with a third
  /// button "Odustani"), for a command that recapitulates while it holds the
  /// run: nothing waits on the user while the run is locked. Cancel, Esc or
  /// the close box give false.
  bool pitajUnapred(Connection& konekcija, const TekuciObracun& obracun) override;
  bool pitajUnapredUzPrekid(Connection& konekcija, const TekuciObracun& obracun, Napredak* napredak) override;
  /// Asks again from then on, and tells the notices of a fill that came
  /// while the command held the run.
  void zaboraviOdgovor() override;
  /// The recapitulation of run `obracun` as the option says, the month's
  /// report filled again first when the user wants it.
  RezultatRekapitulacije rekapituliraj(Connection& konekcija, const TekuciObracun& obracun, const QString& godina = {},
                                       const QString& mesec = {}) override;
  /// The same, its steps and the refill's told to `napredak`, whose Stop
  /// undoes both.
  RezultatRekapitulacije rekapitulirajUzPrekid(Connection& konekcija, const TekuciObracun& obracun, Napredak* napredak,
                                               const QString& godina = {}, const QString& mesec = {}) override;
  /// The same; with `izObracuna` always from the run lines, the option left
  /// as it was; the steps told to `napredak` when set.
  RezultatRekapitulacije Rekapituliraj(Connection& konekcija, const TekuciObracun& obracun, bool izObracuna,
                                       const QString& godina = {}, const QString& mesec = {},
                                       Napredak* napredak = nullptr);

 private:
  /// The question of the fill (Yes and No), or the answer given ahead.
  bool ponovoPopuniIOPPD(bool popunjen);
  /// Fills the IOPPD report of the month of run `broj` again from the run,
  /// without asking again, its rows told to `napredak`: done, stopped by its
  /// Stop, or failed (already told).
  KrajRada popuniPonovo(Connection& konekcija, int broj, Napredak* napredak);

  /// A notice of the fill (an OK button only), kept to be told later.
  struct Napomena {
    QString tekst;
    int stil = 0;
    QString naslov;
  };
  class PitanjaPopune;

  const Podesavanja& m_podesavanja;
  StopePoGodinama& m_stope;
  PitanjaKorisniku& m_pitanja;
  bool m_unapred = false;
  bool m_odgovor = false;
  std::vector<Napomena> m_napomene;
};

}  // namespace orsek
