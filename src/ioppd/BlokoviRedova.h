#pragma once

// The rows a fill makes from a run, kept in blocks until they are written.

#include "ioppd/RedIOPPD.h"

#include <vector>

namespace orsek::popuna {

/// The rows of the report made from the run, in the order they are made, in
/// blocks of a fixed number of rows: at 100,000 lines one vector of every row
/// would move all the rows made so far each time it grows, and a vector per
/// line would ask the heap for a block of its own a hundred thousand times.
using BlokoviRedova = std::vector<std::vector<RedIOPPD>>;

/// Moves the rows of one line to the end of `svi`, leaving `redovi` empty.
inline void dodajURedove(std::vector<RedIOPPD>& redovi, BlokoviRedova& svi) {
  constexpr std::size_t kRedovaUBloku = 4096;
  for (RedIOPPD& r : redovi) {
    if (svi.empty() || svi.back().size() == kRedovaUBloku) svi.emplace_back().reserve(kRedovaUBloku);
    svi.back().push_back(std::move(r));
  }
  redovi.clear();
}

/// `f(red)` for every row of `svi` in the order they were made, until it
/// gives false; false then.
template <class Blokovi, class F>
bool zaSvakiRed(Blokovi& svi, F f) {
  for (auto& blok : svi)
    for (auto& red : blok)
      if (!f(red)) return false;
  return true;
}

}  // namespace orsek::popuna
