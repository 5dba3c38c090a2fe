#include "foundation/TokRadaNaFajlu.h"

#include "foundation/Napredak.h"
#include "foundation/SqliteVeza.h"

#include <algorithm>

namespace orsek {
namespace {

// How many questions pass between two measures of a phase: a measure looks
// at the file system, a question only at the bar.
constexpr int kPitanjaPoMerenju = 64;

}  // namespace

void TokRadaNaFajlu::faza(int od, int doKoraka, const QString& opis, std::function<qint64()> merilo, qint64 ukupno) {
  m_od = od;
  m_do = doKoraka;
  m_opis = opis;
  m_merilo = std::move(merilo);
  m_ukupno = ukupno;
  m_polozaj = std::max(m_polozaj, od);
  m_pitanja = 0;
}

bool TokRadaNaFajlu::prekinut() {
  if (m_prekinut) return true;
  if (m_napredak == nullptr) return false;
  if (m_merilo && m_ukupno > 0 && m_pitanja++ % kPitanjaPoMerenju == 0) {
    const qint64 uradjeno = std::clamp<qint64>(m_merilo(), 0, m_ukupno);
    m_polozaj = std::max(m_polozaj, m_od + static_cast<int>((m_do - m_od) * uradjeno / m_ukupno));
  }
  m_napredak->javi(m_polozaj, kKoraka, m_opis);
  m_prekinut = TrazenPrekid(m_napredak);
  return m_prekinut;
}

void TokRadaNaFajlu::prati(SqliteVeza& veza) {
  if (m_napredak != nullptr) veza.pitajZaPrekid([this] { return prekinut(); });
}

}  // namespace orsek
