#pragma once

// The calculation state the main window's data works with. The window hands
// in the program's own (gPodesavanja, its rate sets of the years, gTekuci);
// tests hand in their own.

#include <QString>

#include <memory>
#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct KontekstObracuna;
struct Podesavanja;
class StopePoGodinama;
struct Stope;
struct TekuciObracun;

struct OkruzenjeObracuna {
  Podesavanja& podesavanja;
  /// The rate sets of the years; a command takes its run's.
  StopePoGodinama& stope;
  /// The current run, published on every move to a run header.
  TekuciObracun& tekuci;
  PitanjaKorisniku& pitanja;

  /// The rate set of the year of run `obracun` (StopePoGodinama::zaObracun):
  /// `nepotpune` when its load did not complete, which the load has told.
  std::shared_ptr<const Stope> stopeZa(Connection& konekcija, const TekuciObracun& obracun) const;
};

/// What the line calculation of the current run needs from `okruzenje` and
/// the run's rate set `stope`, with the special groups' rates read from
/// `konekcija`; nullopt when they cannot be read (the connection says why).
/// It refers to `okruzenje`'s values and to `stope`.
std::optional<KontekstObracuna> KontekstTekucegObracuna(Connection& konekcija, const OkruzenjeObracuna& okruzenje,
                                                        const Stope& stope);

}  // namespace orsek
