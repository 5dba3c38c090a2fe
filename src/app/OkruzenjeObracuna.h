#pragma once

// The program-wide calculation state the main window's data works with. The
// window hands in the program's own (gPodesavanja, gStope, gTekuci); tests
// hand in their own.

#include <QString>

#include <optional>

namespace orsek {

class Connection;
class PitanjaGlavnogProzora;
struct KontekstObracuna;
struct Podesavanja;
struct Stope;
struct TekuciObracun;

struct OkruzenjeObracuna {
  Podesavanja& podesavanja;
  Stope& stope;
  /// The current run, published on every move to a run header.
  TekuciObracun& tekuci;
  PitanjaGlavnogProzora& pitanja;
};

/// What the line calculation of the current run needs from `okruzenje`, with
/// the special groups' rates read from `konekcija`; nullopt when they cannot
/// be read (the connection says why). It refers to `okruzenje`'s values.
std::optional<KontekstObracuna> KontekstTekucegObracuna(Connection& konekcija, const OkruzenjeObracuna& okruzenje);

}  // namespace orsek
