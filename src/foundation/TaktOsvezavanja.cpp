/*
 * Measures the time since the last true answer on the given clock, or on a timer that the
 * constructor starts when no clock is given.
 */
#include "foundation/TaktOsvezavanja.h"

namespace orsek {

TaktOsvezavanja::TaktOsvezavanja(Sat sat) : m_sat(std::move(sat)) {
  if (!m_sat) m_masinski.start();
}

qint64 TaktOsvezavanja::sada() const {
  return m_sat ? m_sat() : m_masinski.elapsed();
}

bool TaktOsvezavanja::vreme() {
  const qint64 t = sada();
  // A false answer leaves m_poslednji alone, so short steps add up: after a true one at 0, 99 is
  // refused and 100 passes.
  if (m_poslednji && t - *m_poslednji < kRazmakMs) return false;
  m_poslednji = t;
  return true;
}

}  // namespace orsek
