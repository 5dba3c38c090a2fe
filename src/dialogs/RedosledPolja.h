#pragma once

// The order Tab takes through a window's fields and buttons: the order the
// user reads the window in, top to bottom and left to right along a row,
// whatever order the widgets were made in.

#include <vector>

class QWidget;

namespace orsek {

/// Tab goes from each of `polja` to the one after it, in the order given.
void TabRedom(const std::vector<QWidget*>& polja);

/// Tab goes through `polja` as they stand in their window: top to bottom,
/// and left to right along a row (widgets whose heights overlap the first
/// of the row stand on it); hidden ones are left out. For widgets placed by
/// hand, whose places are known before the window shows.
void TabPoEkranu(std::vector<QWidget*> polja);

}  // namespace orsek
