#pragma once

#include "calculation/Stope.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;
struct TekuciObracun;

/// The rate set of the year of run `obracun`, for a window that works on
/// months of several years (the program's comes from StopePoGodinama).
using StopeGodine = std::function<std::shared_ptr<const Stope>(const TekuciObracun& obracun)>;

/// The rate sets of the years the program's runs fall in. Each is made once
/// by UcitajStope from the stored rows and the options and then only read:
/// every command is handed the set of its own run's year as a value nobody
/// writes, whatever another window showed or calculated meanwhile.
class StopePoGodinama {
 public:
  /// The rate set of the year of run `obracun` (GodinaStopa): the one made
  /// earlier, or made now (with the questions of UcitajStope through
  /// `pitanja`). A load that did not complete is told by it and gives a set
  /// whose `nepotpune` is true; it is not kept, so the next ask loads again.
  /// A load that changed the stored rates forgets the other years' sets.
  std::shared_ptr<const Stope> zaObracun(Connection& konekcija, const TekuciObracun& obracun,
                                         const Podesavanja& podesavanja, PitanjaKorisniku& pitanja);

  /// Forgets every year's set: the next ask reads the stored rows again.
  /// Called when the data open and after the rates were edited.
  void ponisti();

 private:
  std::map<QString, std::shared_ptr<const Stope>> m_godine;
};

}  // namespace orsek
