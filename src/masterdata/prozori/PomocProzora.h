#pragma once

// What the master-data windows share: Enter moving on as Tab does, and a
// grid standing on the row its recordset found.

class QKeyEvent;
class QTableView;
class QWidget;

namespace orsek {

class TabelaModel;
class TabelaProxy;

/// Enter (either key) moves the focus on as Tab does; true when the key was
/// Enter and has been handled.
bool EnterKaoTab(QWidget& prozor, const QKeyEvent& taster);

/// Makes row `red` of the recordset behind `model` the grid's current row
/// (in the column the grid stands in) and scrolls to it; nothing for -1.
void PrikaziRedGrida(QTableView& grid, const TabelaProxy& proxy, TabelaModel& model, int red);

}  // namespace orsek
