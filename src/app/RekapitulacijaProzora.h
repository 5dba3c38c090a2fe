#pragma once

// The recapitulation as the main window runs it: from the reports menu,
// followed by its report "Rekapitulacija", and as the first closing work of
// a run. Its question goes to the window's answers; the refill of the IOPPD
// report and the report window are hooks that tests replace.

#include "app/OkruzenjeObracuna.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "recap/RekapitulacijaKomande.h"

#include <QString>

#include <functional>
#include <vector>

namespace orsek {

class Connection;
class frmIzvestaji;
struct ZaglavljeSpiska;

/// A notice of the IOPPD refill (an OK button only), kept to be told later.
struct NapomenaPopune {
  QString tekst;
  int stil = 0;
  QString naslov;
};

class RekapitulacijaProzora : public PitanjaRekapitulacije, public RekapitulacijaKomande {
 public:
  explicit RekapitulacijaProzora(OkruzenjeObracuna okruzenje);

  /// Asks kPitanjePonovoPopuniIOPPD (or kPitanjePopuniIOPPD) under the title
  /// "Rekapitulacija"; between pitajUnapred and zaboraviOdgovor it takes the
  /// answer given there without asking (No when none was asked).
  bool ponovoPopuniIOPPD(bool popunjen) override;
  /// Asks now the question the recapitulation of run `obracun` would ask,
  /// for a command that recapitulates while it holds the run: nothing waits
  /// on the user while the run is locked. Asked here with a third button,
  /// "Odustani": it, Esc or the close box give false.
  bool pitajUnapred(Connection& konekcija, const TekuciObracun& obracun) override;
  /// Asks again from then on, and tells the notices of a refill that came
  /// while the command held the run.
  void zaboraviOdgovor() override;
  /// The recapitulation of run `obracun` as the option says.
  RezultatRekapitulacije rekapituliraj(Connection& konekcija, const TekuciObracun& obracun, const QString& godina = {},
                                       const QString& mesec = {}) override;

  /// The recapitulation of run `obracun` (`RekapitulacijaDoprinosa`); with
  /// `izObracuna` always from the run lines, the option left as it was.
  RezultatRekapitulacije Rekapituliraj(Connection& konekcija, const TekuciObracun& obracun, bool izObracuna,
                                       const QString& godina = {}, const QString& mesec = {});

  /// The reports-menu items "&1. Rekapitulacija" and "Rekapitulacija iz
  /// obračuna": the recapitulation of run `obracun`, then, after a short
  /// pause, the report "Rekapitulacija" of Plata.xml on the screen under
  /// "za mjesec: MM YYYY godine" (the run's month and year).
  /// A failed recapitulation is told ("Greska br. ...") and shows no report.
  void Prikazi(Connection& konekcija, const TekuciObracun& obracun, bool izObracuna, const ZaglavljeSpiska& zaglavlje);

  /// Fills the IOPPD report of a run again; the IOPPD fill is connected here.
  /// Empty: the recapitulation does not offer the refill.
  PopuniIOPPDFn popuniIOPPD;
  /// A new report window (it deletes itself when it closes).
  std::function<frmIzvestaji*()> noviIzvestaj;
  /// The pause before the report, in milliseconds.
  int pauza = 500;

 private:
  /// The recapitulation of run `obracun`, with the options given.
  KontekstRekapitulacije kontekst(Connection& konekcija, const Podesavanja& podesavanja, const TekuciObracun& obracun);

  OkruzenjeObracuna m_okruzenje;
  bool m_unapred = false;
  bool m_odgovor = false;
  std::vector<NapomenaPopune> m_napomene;
};

}  // namespace orsek
