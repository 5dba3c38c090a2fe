#pragma once

#include "calculation/Stope.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;
struct TekuciObracun;

/// The rate set of the year of run `obracun`, for a window that works on
/// months of several years (the program's comes from StopePoGodinama).
using StopeGodine = std::function<std::shared_ptr<const Stope>(const TekuciObracun& obracun)>;

/// The rate sets of the years the program's runs fall in (2024 as two: the
/// months before October and those from it). Each is made by UcitajStope from
/// the stored rows and the options and then only read: every command is
/// handed the set of its own run's year as a value nobody writes, whatever
/// another window showed or calculated meanwhile. The sets are kept only
/// while the rows they were made from are the stored ones: every ask reads
/// the stamp of those rows (OtisakStopa) and the option the factors depend
/// on, and a stamp other than the kept sets' forgets them all, so a rate
/// saved by any window or any workstation is the next command's rate.
/// While the stamp cannot be read (the server gone) a kept set stands: no
/// command can write by it, and its own statement says why.
class StopePoGodinama {
 public:
  /// The rate set of the year (and, within 2024, the period) of run
  /// `obracun` (GodinaStopa): the one made earlier from the rows still
  /// stored, or made now (with the questions of UcitajStope through
  /// `pitanja`). A load that did not complete is told by it and gives a set
  /// whose `nepotpune` is true; it is not kept, so the next ask loads again.
  /// A load that changed the stored rates forgets the other years' sets and
  /// keeps its own neither: the next ask makes it from the changed rows.
  std::shared_ptr<const Stope> zaObracun(Connection& konekcija, const TekuciObracun& obracun,
                                         const Podesavanja& podesavanja, PitanjaKorisniku& pitanja);

  /// Forgets every year's set: the next ask reads the stored rows again.
  /// Called when the data of another database open.
  void ponisti();

 private:
  /// Whether the kept sets were made from the rows and option of `otisak`
  /// (nullopt: they could not be read, nothing kept holds).
  bool vaze(const std::optional<QString>& otisak) const;

  QString m_otisak;  ///< the stamp the kept sets were made under
  std::map<QString, std::shared_ptr<const Stope>> m_godine;
};

}  // namespace orsek
