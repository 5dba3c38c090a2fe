#pragma once

// The column widths GridRasiriKolone must give, worked out the long way: every
// cell asked of the view's model through an index, its display value handed
// to the column's delegate, every text weighed, the few widest measured by the
// font, the caption as the header measures it. The grid reads its cells
// faster than that; the widths it sets must be these to the pixel.

#include "presentation/grid/clsGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace orsek::test {

/// The width of every column (by its index in the model) after widening:
/// hidden and zero-width columns, and those already wide enough, as they are.
inline std::vector<int> SirineMerenjemSvakeCelije(const QTableView& grid) {
  constexpr int kNajviseRedova = 2000;
  constexpr size_t kMerenih = 4;
  constexpr int kRazmak = 12;
  const QAbstractItemModel& m = *grid.model();
  const QHeaderView* zaglavlje = grid.horizontalHeader();
  const QFontMetrics mera(grid.font());
  const QFontMetricsF meraZnaka(grid.font());
  const auto procena = [&meraZnaka](const QString& tekst) {
    qreal sirina = 0;
    for (const QChar c : tekst) sirina += meraZnaka.horizontalAdvance(c);
    return sirina;
  };
  const QLocale lokal = grid.locale();
  const int redova = std::min(m.rowCount(), kNajviseRedova);
  std::vector<int> sirine;
  for (int c = 0; c < m.columnCount(); ++c) {
    sirine.push_back(grid.columnWidth(c));
    if (grid.isColumnHidden(c) || grid.columnWidth(c) == 0) continue;
    int potrebno = 0;
    const auto* d =
        redova > 0 ? qobject_cast<const QStyledItemDelegate*>(grid.itemDelegateForIndex(m.index(0, c))) : nullptr;
    std::vector<std::pair<qreal, QString>> najsiri;
    for (int r = 0; r < redova; ++r) {
      const QVariant v = m.index(r, c).data(Qt::DisplayRole);
      if (v.isNull()) continue;
      QString tekst = d != nullptr ? d->displayText(v, lokal) : v.toString();
      const qreal sirina = procena(tekst);
      if (najsiri.size() == kMerenih && sirina <= najsiri.back().first) continue;
      if (najsiri.size() == kMerenih) najsiri.pop_back();
      najsiri.emplace_back(sirina, std::move(tekst));
      std::sort(najsiri.begin(), najsiri.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    for (const auto& kandidat : najsiri) potrebno = std::max(potrebno, mera.horizontalAdvance(kandidat.second));
    const int naslov = zaglavlje->isHidden() ? 0 : zaglavlje->sectionSizeHint(c);
    sirine.back() = std::max({sirine.back(), potrebno + kRazmak, naslov});
  }
  return sirine;
}

/// Narrows every shown column to `pocetna` (a zero-width one stays so),
/// widens them with GridRasiriKolone and expects the widths the long way
/// gives; returns those widths.
inline std::vector<int> ProveriRasirenje(QTableView& grid, int pocetna) {
  for (int c = 0; c < grid.model()->columnCount(); ++c) {
    if (!grid.isColumnHidden(c) && grid.columnWidth(c) != 0) grid.setColumnWidth(c, pocetna);
  }
  const std::vector<int> ocekivano = SirineMerenjemSvakeCelije(grid);
  GridRasiriKolone(grid);
  std::vector<int> dobijeno;
  for (int c = 0; c < grid.model()->columnCount(); ++c) dobijeno.push_back(grid.columnWidth(c));
  EXPECT_EQ(dobijeno, ocekivano);
  return ocekivano;
}

}  // namespace orsek::test
