#pragma once

#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"

#include <utility>

namespace orsek::test {

/// Counts, for as long as it lives, the boxes the program shows of its own
/// rather than through the answers a window was handed, acknowledging each
/// with OK; the box it found is put back when it goes.
class SvojePoruke {
 public:
  SvojePoruke()
      : m_staro(std::exchange(gProzoriTemelja().pitanje, [this](const QString&, int, const QString&, const QString&) {
          ++m_broj;
          return vbOK;
        })) {}
  ~SvojePoruke() { gProzoriTemelja().pitanje = std::move(m_staro); }
  SvojePoruke(const SvojePoruke&) = delete;
  SvojePoruke& operator=(const SvojePoruke&) = delete;

  int broj() const { return m_broj; }

 private:
  int m_broj = 0;
  decltype(ProzoriTemelja::pitanje) m_staro;
};

}  // namespace orsek::test
