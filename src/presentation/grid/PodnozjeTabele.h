#pragma once

// The footer of a grid: a one-row table under it that carries the column
// totals, follows the grid's column widths and scrolling and is not edited.

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace orsek {

/// Makes `podnozje` the footer of `grid`: no headers, no scroll bars of its
/// own (it scrolls with the grid), as high as its one row shows whole, its
/// columns as wide as the grid's.
void PoveziPodnozje(QTableView* podnozje, QTableView* grid);

/// A footer for `grid` showing row 0 of `zbirovi`; the caller places it.
QTableView* NapraviPodnozje(QTableView* grid, QAbstractItemModel* zbirovi, QWidget* roditelj);

}  // namespace orsek
