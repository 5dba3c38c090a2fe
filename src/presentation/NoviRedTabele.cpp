/*
 * Ties the grid's current row to the model's unfinished new row, translating between proxy and
 * model rows.
 */
#include "presentation/NoviRedTabele.h"

#include "presentation/TabelaModel.h"
#include "presentation/TabelaProxy.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace orsek {

void UpisujNoviRedNaIzlasku(QTableView* grid, TabelaProxy* proxy, TabelaModel* model) {
  // The grid needs its model set before this call: setting another one later replaces the
  // selection model and this connection no longer serves the grid.
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                   [proxy, model](const QModelIndex& tekuci, const QModelIndex& prethodni) {
                     if (!prethodni.isValid() || !model->imaNezavrsenRed()) return;
                     const int novi = model->redNovog();
                     // Both rows are compared in the model's numbering, because redNovog() is a
                     // model row.
                     if (proxy->mapToSource(prethodni).row() == novi && proxy->mapToSource(tekuci).row() != novi)
                       model->upisiNoviRed();
                   });
}

void PredjiNaNoviRed(QTableView* grid, TabelaProxy* proxy, TabelaModel* model) {
  const int novi = model->redNovog();
  if (novi < 0) return;
  const QModelIndex red = proxy->mapFromSource(model->index(novi, 0));
  grid->setCurrentIndex(red);
  grid->scrollTo(red);
  grid->setFocus();
}

}  // namespace orsek
