#pragma once

// The footer of a grid: a one-row table under it that carries the column
// totals, keeps its columns under the grid's while the grid scrolls sideways,
// and is not edited.

#include <QTableView>

class QAbstractItemModel;

namespace orsek {

/// A footer under `grid`: no headers and no scroll bars of its own (it
/// scrolls with the grid), as high as its one row shows whole, its columns as
/// wide as the grid's. Its row stands in the room the grid gives its own
/// rows, between the grid's line numbers and its vertical scroll bar, so that
/// each total stays under its column wherever the grid is scrolled. The
/// caller places it under the grid.
class PodnozjeTabele : public QTableView {
 public:
  explicit PodnozjeTabele(QTableView* grid, QWidget* roditelj = nullptr);

 protected:
  void updateGeometries() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* m_grid;
};

/// A footer for `grid` showing row 0 of `zbirovi`; the caller places it.
QTableView* NapraviPodnozje(QTableView* grid, QAbstractItemModel* zbirovi, QWidget* roditelj);

}  // namespace orsek
