#pragma once

class QTableView;

namespace orsek {

class TabelaModel;
class TabelaProxy;

/// The new row of an editable table grid behaves as in any table grid: it is
/// written when the current row leaves it, or when Tab or Enter goes on past
/// its last cell (in an empty table that is back to its own first cell).
/// Connects that to `grid`, which shows `model` through `proxy`; all three
/// must live as long as the grid.
void UpisujNoviRedNaIzlasku(QTableView* grid, TabelaProxy* proxy, TabelaModel* model);

/// Puts the grid's current cell on the model's new row, scrolls to it and
/// gives the grid the focus; a row typed and not yet written is written
/// first. Nothing when the model has no new row or that write failed.
void PredjiNaNoviRed(QTableView* grid, TabelaProxy* proxy, TabelaModel* model);

/// Before a grid's window closes: a cell still being typed into hands its
/// text over, and a new row still unwritten is offered for saving ("Da li
/// želite upis promena koje ste uneli u tabelu", asked through the model's
/// answers): Yes writes it, No drops it. False when the write failed, so
/// that the window stays open.
bool ZavrsiNoviRed(QTableView* grid, TabelaModel* model);

}  // namespace orsek
