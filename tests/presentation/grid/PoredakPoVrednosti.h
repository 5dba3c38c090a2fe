#pragma once

// A sorting layer for the grid tests: the rows ordered by the sorted
// column's shown values, read as `Vrednost` and compared by their own order.

#include "presentation/grid/PoredakRedova.h"

#include <QVariant>

namespace orsek::test {

template <typename Vrednost>
class PoredakPoVrednosti : public PoredakRedova {
 public:
  using PoredakRedova::PoredakRedova;

 protected:
  bool manji(int levo, int desno) const override { return vrednost(levo) < vrednost(desno); }

 private:
  Vrednost vrednost(int red) const { return sourceModel()->index(red, sortColumn()).data().template value<Vrednost>(); }
};

}  // namespace orsek::test
