#pragma once

// How long a command that can be stopped works without reading the Stop: a
// receiver of its steps that notes the time between one safe point and the
// next (and from the start to the first, and from the last to the end), and
// keeps the longest stretch with the steps around it, so that a benchmark can
// print how long a user would wait at most for his Stop to be taken.

#include "foundation/Napredak.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orsek::bench {

class RazmakKoraka : public Napredak {
 public:
  RazmakKoraka() {
    m_sat.start();
    m_prethodni = QStringLiteral("(početak)");
  }

  void javi(int uradjeno, int ukupno, const QString& opis) override {
    tacka(QStringLiteral("%1 (%2 od %3)").arg(opis.isEmpty() ? m_opis : opis).arg(uradjeno).arg(ukupno));
    if (!opis.isEmpty()) m_opis = opis;
  }
  bool trazenPrekid() override {
    tacka(m_prethodni);
    return false;
  }

  /// The work has ended: the stretch from its last safe point counts too.
  void kraj() { tacka(QStringLiteral("(kraj)")); }

  /// The longest stretches (up to kNajduzih), longest first, each with the
  /// steps between which it lay.
  const std::vector<std::pair<double, QString>>& najduzi() const { return m_najduzi; }
  int tacaka() const { return m_tacaka; }

 private:
  static constexpr std::size_t kNajduzih = 4;

  void tacka(const QString& opis) {
    const double ms = static_cast<double>(m_sat.nsecsElapsed()) / 1e6;
    const double razmak = ms - m_poslednja;
    if (m_najduzi.size() < kNajduzih || razmak > m_najduzi.back().first) {
      m_najduzi.emplace_back(razmak, m_prethodni + QStringLiteral(" → ") + opis);
      std::sort(m_najduzi.begin(), m_najduzi.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      if (m_najduzi.size() > kNajduzih) m_najduzi.pop_back();
    }
    m_poslednja = ms;
    m_prethodni = opis;
    ++m_tacaka;
  }

  QElapsedTimer m_sat;
  double m_poslednja = 0;
  int m_tacaka = 0;
  QString m_prethodni, m_opis;
  std::vector<std::pair<double, QString>> m_najduzi;
};

/// The longest stretches measured, by what was measured ("SQLite orders").
inline std::map<std::string, RazmakKoraka>& NajduziRazmaci() {
  static std::map<std::string, RazmakKoraka> razmaci;
  return razmaci;
}

/// Prints the stretches measured, one line each.
inline void IspisiRazmake() {
  if (NajduziRazmaci().empty()) return;
  std::printf("\nThe longest stretches without a safe point (a Stop is taken at their end):\n");
  for (const auto& [sta, r] : NajduziRazmaci()) {
    std::printf("%s (%d safe points):\n", sta.c_str(), r.tacaka());
    for (const auto& [ms, gde] : r.najduzi()) std::printf("  %9.1f ms  between %s\n", ms, qPrintable(gde));
  }
  std::fflush(stdout);
}

}  // namespace orsek::bench
