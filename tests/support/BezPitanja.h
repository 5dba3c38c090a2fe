#pragma once

#include "foundation/PitanjaKorisniku.h"

namespace orsek::test {

/// Answers for a fixture's own steps, where nobody can be asked: every
/// question gets its default and a failure is only logged; the test sees
/// the failure in the result and on the connection.
inline PitanjaKorisniku& BezPitanja() {
  static PitanjaKorisniku bezPitanja;
  return bezPitanja;
}

}  // namespace orsek::test
