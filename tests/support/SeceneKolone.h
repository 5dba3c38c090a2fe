#pragma once

// Columns a user sees cut: a grid's column narrower than its header asks
// for its caption (the header's own measure, margins and sort mark
// included) or than its widest cell in sight asks.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

#include <algorithm>

namespace orsek::test {

/// Each shown column of a shown grid that is narrower than its caption or a
/// cell in sight needs, as "caption: width < needed".
inline QStringList SeceneKolone(const QTableView& grid) {
  QStringList secene;
  const QHeaderView* zaglavlje = grid.horizontalHeader();
  // The view's own measure of the cells in sight (the table view hides it).
  const QAbstractItemView& pogled = grid;
  for (int c = 0; c < grid.model()->columnCount(); ++c) {
    if (grid.isColumnHidden(c) || grid.columnWidth(c) == 0) continue;
    const int potrebno =
        std::max(zaglavlje->isHidden() ? 0 : zaglavlje->sectionSizeHint(c), pogled.sizeHintForColumn(c));
    if (grid.columnWidth(c) < potrebno)
      secene << QStringLiteral("%1: %2 < %3")
                    .arg(grid.model()->headerData(c, Qt::Horizontal).toString())
                    .arg(grid.columnWidth(c))
                    .arg(potrebno);
  }
  return secene;
}

}  // namespace orsek::test
