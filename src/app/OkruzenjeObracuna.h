#pragma once

// The program-wide calculation state the main window's data works with. The
// window hands in the program's own (gPodesavanja, gStope, gTekuci); tests
// hand in their own.

#include <QString>

namespace orsek {

class PitanjaGlavnogProzora;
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

}  // namespace orsek
