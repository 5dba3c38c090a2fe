#pragma once

// The footer of a grid: a one-row table under it that carries the column
// totals, follows the grid's column widths and is not edited.

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace orsek {

/// A footer for `grid` showing row 0 of `zbirovi`; the caller places it.
QTableView* NapraviPodnozje(QTableView* grid, QAbstractItemModel* zbirovi, QWidget* roditelj);

}  // namespace orsek
