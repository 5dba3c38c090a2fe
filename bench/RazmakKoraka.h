#pragma once

// How long a command that can be stopped works without reading the Stop: a
// receiver of its steps that notes the time between one safe point and the
// next (and from the start to the first, and from the last to the end), and
// keeps the longest stretch with the steps around it, so that a benchmark can
// print how long a user would wait at most for his Stop to be taken.

#include "foundation/Napredak.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <map>
#include <string>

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

  double najduziMs() const { return m_najduzi; }
  /// The steps between which the longest stretch lay.
  QString gde() const { return m_gde; }
  int tacaka() const { return m_tacaka; }

 private:
  void tacka(const QString& opis) {
    const double ms = static_cast<double>(m_sat.nsecsElapsed()) / 1e6;
    if (ms - m_poslednja > m_najduzi) {
      m_najduzi = ms - m_poslednja;
      m_gde = m_prethodni + QStringLiteral(" → ") + opis;
    }
    m_poslednja = ms;
    m_prethodni = opis;
    ++m_tacaka;
  }

  QElapsedTimer m_sat;
  double m_poslednja = 0;
  double m_najduzi = 0;
  int m_tacaka = 0;
  QString m_prethodni, m_opis, m_gde;
};

/// The longest stretches measured, by what was measured ("SQLite orders").
inline std::map<std::string, RazmakKoraka>& NajduziRazmaci() {
  static std::map<std::string, RazmakKoraka> razmaci;
  return razmaci;
}

/// Prints the stretches measured, one line each.
inline void IspisiRazmake() {
  if (NajduziRazmaci().empty()) return;
  std::printf("\nThe longest stretch without a safe point (a Stop is taken within it):\n");
  for (const auto& [sta, r] : NajduziRazmaci())
    std::printf("%-36s %9.1f ms  %5d points  between %s\n", sta.c_str(), r.najduziMs(), r.tacaka(),
                qPrintable(r.gde()));
  std::fflush(stdout);
}

}  // namespace orsek::bench
