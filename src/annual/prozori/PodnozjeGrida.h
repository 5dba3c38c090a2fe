#pragma once

// The footer row under a grid: one line of texts that keeps the grid's
// column widths, hidden columns and horizontal scrolling.

#include "presentation/grid/PodnozjeTabele.h"

class QStandardItemModel;

namespace orsek {

class PodnozjeGrida : public PodnozjeTabele {
  Q_OBJECT

 public:
  /// A footer for `grid`; the caller puts it under the grid in its layout.
  explicit PodnozjeGrida(QTableView* grid, QWidget* parent = nullptr);

  /// Empties every footer and takes the grid's columns.
  void obrisi();
  /// The text under a column, aligned to the right.
  void postavi(int kolona, const QString& tekst);
  QString tekst(int kolona) const;

 private:
  QTableView* m_grid;
  QStandardItemModel* m_model;
};

}  // namespace orsek
