#pragma once

#include "foundation/PitanjaKorisniku.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace orsek::test {

/// Answers from a queue, `kadNema` when it is empty, recording every
/// question and notice in the order they came.
class OdgovoriIzReda : public PitanjaKorisniku {
 public:
  explicit OdgovoriIzReda(int kadNema) : m_kadNema(kadNema) {}
  void obavesti(MessageIcon, const QString&, const QString& tekst) override { pitano << tekst; }
  int pitaj(const QString& tekst, int, const QString&, const QString&) override {
    pitano << tekst;
    if (odgovori.empty()) return m_kadNema;
    const int odgovor = odgovori.front();
    odgovori.pop_front();
    return odgovor;
  }
  std::deque<int> odgovori;
  QStringList pitano;

 private:
  int m_kadNema;
};

}  // namespace orsek::test
