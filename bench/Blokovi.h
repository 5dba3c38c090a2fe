#pragma once

// Storage for a plain read that grows without ever moving what it holds:
// values and texts go into fixed blocks, so a read of 100,000 rows copies no
// kept value when it outgrows its memory (as one growing array does at every
// doubling, asking the system for fresh pages each time) and touches only the
// pages it fills. Emptied, the blocks stay for the next read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace orsek::bench {

/// Values of one kind, one after another in blocks of `N`.
template <typename T, size_t N = size_t{1} << 16>
class Blokovi {
 public:
  void clear() { m_broj = 0; }
  void push_back(const T& v) {
    if (m_broj == m_blokovi.size() * N) m_blokovi.push_back(std::make_unique_for_overwrite<T[]>(N));
    m_blokovi[m_broj / N][m_broj % N] = v;
    ++m_broj;
  }
  const T& operator[](size_t i) const { return m_blokovi[i / N][i % N]; }
  size_t size() const { return m_broj; }

 private:
  std::vector<std::unique_ptr<T[]>> m_blokovi;
  size_t m_broj = 0;
};

/// Texts' bytes in blocks of a megabyte, each text whole within its block (a
/// longer text gets as many blocks side by side as it needs), found again by
/// the place dodaj() gave it.
class TekstoviUBlokovima {
 public:
  static constexpr size_t kBlok = size_t{1} << 20;

  void clear() {
    m_kraj = 0;
    m_bajtova = 0;
  }
  /// The place of the copy of `duzina` bytes from `tekst`.
  uint64_t dodaj(const char* tekst, size_t duzina) {
    size_t blok = m_kraj / kBlok;
    if (m_kraj % kBlok + duzina > kBlok) {
      // Into the next blocks, whole.
      blok = (m_kraj + kBlok - 1) / kBlok;
      pripremi(blok, duzina);
    } else if (blok == m_blokovi.size()) {
      pripremi(blok, duzina);
    }
    const uint64_t mesto = duzina == 0 ? m_kraj : std::max<uint64_t>(m_kraj, blok * kBlok);
    if (duzina > 0) std::memcpy(na(mesto), tekst, duzina);
    m_kraj = mesto + duzina;
    m_bajtova += duzina;
    return mesto;
  }
  char* na(uint64_t mesto) const { return m_blokovi[mesto / kBlok] + mesto % kBlok; }
  /// The bytes of every text kept since the last clear().
  size_t bajtova() const { return m_bajtova; }

 private:
  /// Makes blocks `prvi`.. hold `duzina` bytes one after another: the blocks
  /// kept from an earlier read when one is enough, otherwise new memory.
  void pripremi(size_t prvi, size_t duzina) {
    const size_t blokova = std::max<size_t>(1, (duzina + kBlok - 1) / kBlok);
    if (blokova == 1 && prvi < m_blokovi.size()) return;
    if (m_blokovi.size() < prvi + blokova) m_blokovi.resize(prvi + blokova, nullptr);
    m_memorija.push_back(std::make_unique_for_overwrite<char[]>(blokova * kBlok));
    for (size_t i = 0; i < blokova; ++i) m_blokovi[prvi + i] = m_memorija.back().get() + i * kBlok;
  }

  std::vector<std::unique_ptr<char[]>> m_memorija;
  std::vector<char*> m_blokovi;
  uint64_t m_kraj = 0;
  size_t m_bajtova = 0;
};

}  // namespace orsek::bench
