#pragma once

// The recapitulation as the main window runs it from the reports menu,
// followed by its report "Rekapitulacija"; its question and the refill of
// the IOPPD report are the IOPPD library's. The report window is a hook
// that tests replace.

#include "app/OkruzenjeObracuna.h"
#include "ioppd/RekapitulacijaSaPopunom.h"

#include <functional>

namespace orsek {

class Connection;
class PitanjaKorisniku;
class frmIzvestaji;
struct ZaglavljeSpiska;

class RekapitulacijaProzora : public RekapitulacijaSaPopunom {
 public:
  explicit RekapitulacijaProzora(OkruzenjeObracuna okruzenje);

  /// The reports-menu items "&1. Rekapitulacija" and "Rekapitulacija iz
  /// obračuna": the recapitulation of run `obracun`, then, after a short
  /// pause, the report "Rekapitulacija" of Plata.xml on the screen under
  /// "za mjesec: MM YYYY godine" (the run's month and year).
  /// A failed recapitulation is told ("Greska br. ...") and shows no report.
  void Prikazi(Connection& konekcija, const TekuciObracun& obracun, bool izObracuna, const ZaglavljeSpiska& zaglavlje);

  /// A new report window (it deletes itself when it closes).
  std::function<frmIzvestaji*()> noviIzvestaj;
  /// The pause before the report, in milliseconds.
  int pauza = 500;

 private:
  PitanjaKorisniku& m_pitanja;
};

}  // namespace orsek
