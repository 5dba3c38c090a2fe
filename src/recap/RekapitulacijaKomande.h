#pragma once

// The recapitulation as a command that holds a run uses it (the close, the
// payment orders, the posting, the forms): of the run the command was
// given, with its one question asked before the command locks anything.

#include "recap/RekapitulacijaDoprinosa.h"

#include <QString>

namespace orsek {

class Connection;
struct TekuciObracun;

class RekapitulacijaKomande {
 public:
  virtual ~RekapitulacijaKomande() = default;
  /// Asks now the question the recapitulation of run `obracun` would ask,
  /// and takes that answer until zaboraviOdgovor. False when the user
  /// cancelled (Esc or the close box): the command is not to go on.
  virtual bool pitajUnapred(Connection& konekcija, const TekuciObracun& obracun) = 0;
  /// The same, the reads before the question (the lines' digest) reading
  /// the Stop of `napredak`: once it was, the question is not asked and the
  /// command ends as stopped at its first step.
  virtual bool pitajUnapredUzPrekid(Connection& konekcija, const TekuciObracun& obracun, Napredak* napredak) {
    (void)napredak;
    return pitajUnapred(konekcija, obracun);
  }
  /// Asks again from then on, and tells the notices that waited while the
  /// command held the run.
  virtual void zaboraviOdgovor() = 0;
  /// The recapitulation of run `obracun` (empty year and month), or of every
  /// run paid out in a month.
  virtual RezultatRekapitulacije rekapituliraj(Connection& konekcija, const TekuciObracun& obracun,
                                               const QString& godina = {}, const QString& mesec = {}) = 0;
  /// The same, its steps (the refill's among them) told to `napredak` and its
  /// Stop read there: stopped, it changes nothing and says so
  /// (RezultatRekapitulacije::prekinuta). A recapitulation that cannot be
  /// stopped runs to its end.
  virtual RezultatRekapitulacije rekapitulirajUzPrekid(Connection& konekcija, const TekuciObracun& obracun,
                                                       Napredak* napredak, const QString& godina = {},
                                                       const QString& mesec = {}) {
    (void)napredak;
    return rekapituliraj(konekcija, obracun, godina, mesec);
  }
};

}  // namespace orsek
