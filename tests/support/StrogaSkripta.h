#pragma once

#include "support/SkriptaPitanja.h"

#include <gtest/gtest.h>

#include <QString>

#include <initializer_list>

namespace orsek::test {

/// Fails the running test with the text of a question nothing was scripted
/// for: for `SkriptaPitanja::naNeocekivano`.
inline void PadniNaNeocekivanom(const QString& tekst) {
  ADD_FAILURE() << "unexpected question: " << tekst.toStdString();
}

/// A script whose questions must all be scripted: they take `odgovori` in
/// turn, a box with OK alone is acknowledged, and a question beyond them
/// fails the test (answered No).
class StrogaSkripta : public SkriptaPitanja {
 public:
  StrogaSkripta(std::initializer_list<int> odgovori = {}) : SkriptaPitanja(odgovori) {
    samoPitanjaIzSkripte().naNeocekivano(PadniNaNeocekivanom);
  }
};

}  // namespace orsek::test
