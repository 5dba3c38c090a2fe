#pragma once

#include "calculation/NovaLinija.h"
#include "calculation/Stope.h"
#include "foundation/Money.h"

#include <map>

// The rates a new line is made at: those of the employee's IOPPD payment
// basis, and the line's first contribution amounts.
namespace orsek::generisanje {

// The rates of one IOPPD payment basis, as fractions.
struct Osnov {
  Money pio;
  Money zdravstvo;
  Money nezaposleni;
  Money nezaposleniPosl;
};

// Puts the unemployment rates back as they were loaded, however the generation ends.
class VratiStope {
 public:
  explicit VratiStope(Stope& stope)
      : m_stope(stope), m_nezaposleni(stope.gStopaNezaposleni), m_poslodavac(stope.gStopaNezaposleniPoslodavac) {}
  ~VratiStope() {
    m_stope.gStopaNezaposleni = m_nezaposleni;
    m_stope.gStopaNezaposleniPoslodavac = m_poslodavac;
  }
  VratiStope(const VratiStope&) = delete;
  VratiStope& operator=(const VratiStope&) = delete;
  Money nezaposleni() const { return m_nezaposleni; }
  Money poslodavac() const { return m_poslodavac; }

 private:
  Stope& m_stope;
  Money m_nezaposleni;
  Money m_poslodavac;
};

// The rates of a line and its first contribution amounts, on its gross.
void StopeLinije(NovaLinija& n, const Stope& stope);

// Sets the rates of the employee's payment basis, as the IOPPD return reports
// the employee under it.
void StopeOsnova(Stope& stope, const std::map<int, Osnov>& osnovi, int id);

}  // namespace orsek::generisanje
