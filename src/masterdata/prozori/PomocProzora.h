#pragma once

// What the master-data windows share: Enter moving on as Tab does, and a
// grid standing on the row its recordset found.

class QKeyEvent;
class QTableView;
class QWidget;

namespace orsek {

class TabelaModel;
class TabelaProxy;

/// Enter (either key) moves the focus on as Tab does: from a field to the
/// next one, and in a grid's open cell editor as the grid's Tab, which hands
/// the typed value to the cell before the next cell opens. True when the key
/// was Enter and has been handled.
bool EnterKaoTab(QWidget& prozor, const QKeyEvent& taster);

/// Lets EnterKaoTab have Enter typed into an open cell editor of the grids of
/// `prozor`, which a grid would otherwise take for itself, ending the edit on
/// the same cell. A window with an editable grid calls it once.
void EnterKaoTabUCelijama(QWidget& prozor);

/// Makes row `red` of the recordset behind `model` the grid's current row
/// (in the column the grid stands in) and scrolls to it; nothing for -1.
void PrikaziRedGrida(QTableView& grid, const TabelaProxy& proxy, TabelaModel& model, int red);

}  // namespace orsek
