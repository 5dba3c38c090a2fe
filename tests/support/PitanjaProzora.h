#pragma once

// A window's questions answered by a test that also checks how the window
// asks them: each question's style, title and buttons' captions, with the
// answer the test changes from one step to the next.

#include "support/SkriptaPitanja.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orsek::test {

/// One question as the window asked it.
struct PitanjeSaStilom {
  QString tekst;
  int stil = 0;
  QString naslov;
  QString dugmad;
};

/// The script of answers, every question answered `odgovor` (the test sets
/// it before each step); besides what the script keeps in order, each
/// question is kept as it was asked.
class PitanjaProzora : public SkriptaPitanja {
 public:
  explicit PitanjaProzora(int odgovor = vbYes) : odgovor(odgovor) {}

  using PitanjaKorisniku::pitaj;
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& dugmad) override {
    SkriptaPitanja::pitaj(tekst, stil, naslov, dugmad);
    m_pitanja.push_back({tekst, stil, naslov, dugmad});
    return odgovor;
  }

  /// The questions since the last `zaboravi`, in order.
  const std::vector<PitanjeSaStilom>& pitanja() const { return m_pitanja; }
  /// The same as "text|title|captions", one a question.
  QStringList opisi() const {
    QStringList o;
    for (const PitanjeSaStilom& p : m_pitanja) o << p.tekst + u'|' + p.naslov + u'|' + p.dugmad;
    return o;
  }
  /// Forgets the questions asked so far.
  void zaboravi() { m_pitanja.clear(); }

  /// The answer to every question from now on.
  int odgovor;

 private:
  std::vector<PitanjeSaStilom> m_pitanja;
};

}  // namespace orsek::test
