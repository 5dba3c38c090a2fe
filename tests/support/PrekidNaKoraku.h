#pragma once

// A receiver of a command's steps that asks it to stop once it has been told
// a given number of them, as a user pressing Stop at that point would: the
// tests stop long work at each of its clean points without any timing.

#include "foundation/Napredak.h"

#include <QString>
#include <QStringList>

#include <limits>

namespace orsek::test {

class PrekidNaKoraku : public Napredak {
 public:
  /// Asks to stop once `koraka` steps were told; by default never.
  explicit PrekidNaKoraku(int koraka = std::numeric_limits<int>::max()) : m_koraka(koraka) {}

  /// Asks to stop right after the work has read the Stop `citanja` times,
  /// as a user pressing it while the work goes on from that reading (after
  /// its last step told, while it writes its last rows).
  static PrekidNaKoraku posleCitanja(int citanja) {
    PrekidNaKoraku p;
    p.m_citanja = citanja;
    return p;
  }

  void javi(int, int, const QString& opis) override {
    ++m_javljeno;
    if (!opis.isEmpty()) opisi << opis;
  }
  bool trazenPrekid() override {
    m_pitan = true;
    if (m_javljeno < m_koraka && m_procitano++ < m_citanja) return false;
    if (m_priPrekidu < 0) m_priPrekidu = m_javljeno;
    return true;
  }

  /// The steps told so far.
  int javljeno() const { return m_javljeno; }
  /// The steps told when the work first heard that it must stop; -1 before.
  int javljenoPriPrekidu() const { return m_priPrekidu; }
  /// How many times the work read the Stop and went on.
  int procitano() const { return m_procitano; }
  /// Whether the work read the Stop at all.
  bool pitan() const { return m_pitan; }
  /// The descriptions of the steps, in the order told.
  QStringList opisi;

 private:
  int m_koraka;
  int m_citanja = std::numeric_limits<int>::max();
  int m_procitano = 0;
  int m_javljeno = 0;
  int m_priPrekidu = -1;
  bool m_pitan = false;
};

}  // namespace orsek::test
