#pragma once

class QTableView;

namespace orsek {

class TabelaModel;
class TabelaProxy;

/// The new row of an editable table grid behaves as in any table grid: it is
/// written when the current row leaves it. Connects that to `grid`, which
/// shows `model` through `proxy`; all three must live as long as the grid.
void UpisujNoviRedNaIzlasku(QTableView* grid, TabelaProxy* proxy, TabelaModel* model);

/// Puts the grid's current cell on the model's new row, scrolls to it and
/// gives the grid the focus; nothing when the model has no new row.
void PredjiNaNoviRed(QTableView* grid, TabelaProxy* proxy, TabelaModel* model);

}  // namespace orsek
