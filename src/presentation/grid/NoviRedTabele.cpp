#include "presentation/grid/NoviRedTabele.h"

#include "foundation/Poruka.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <utility>

namespace orsek {

namespace {

// The first and last columns in the order the grid shows them, hidden ones left out.
std::pair<int, int> kraciKolona(const QTableView& grid) {
  const QHeaderView& zaglavlje = *grid.horizontalHeader();
  int prva = -1;
  int poslednja = -1;
  for (int v = 0; v < zaglavlje.count(); ++v) {
    const int kolona = zaglavlje.logicalIndex(v);
    if (zaglavlje.isSectionHidden(kolona)) continue;
    if (prva < 0) prva = kolona;
    poslednja = kolona;
  }
  return {prva, poslednja};
}

}  // namespace

void UpisujNoviRedNaIzlasku(QTableView* grid, TabelaProxy* proxy, TabelaModel* model) {
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                   [grid, proxy, model](const QModelIndex& tekuci, const QModelIndex& prethodni) {
                     if (!prethodni.isValid() || !model->imaNezavrsenRed()) return;
                     const int novi = model->redNovog();
                     if (proxy->mapToSource(prethodni).row() != novi) return;
                     // Leaving the row, or Tab (and Enter) going on past its
                     // last cell: in an empty table that wraps to the same
                     // row's first cell, the only row there is.
                     const auto [prva, poslednja] = kraciKolona(*grid);
                     const bool dalje = prethodni.column() == poslednja && tekuci.column() == prva && prva != poslednja;
                     if (proxy->mapToSource(tekuci).row() != novi || dalje) model->upisiNoviRed();
                   });
}

void PredjiNaNoviRed(QTableView* grid, TabelaProxy* proxy, TabelaModel* model) {
  // A row typed and not yet written is written first, as leaving it would.
  if (model->imaNezavrsenRed() && !model->upisiNoviRed()) return;
  const int novi = model->redNovog();
  if (novi < 0) return;
  const QModelIndex red = proxy->mapFromSource(model->index(novi, 0));
  grid->setCurrentIndex(red);
  grid->scrollTo(red);
  grid->setFocus();
}

bool ZavrsiNoviRed(QTableView* grid, TabelaModel* model) {
  QWidget* fokus = QApplication::focusWidget();
  if (fokus != nullptr && grid->isAncestorOf(fokus) && fokus != grid) grid->setFocus();
  if (!model->imaNezavrsenRed()) return true;
  if (model->pitanja().pitaj(QStringLiteral("Da li želite upis promena koje ste uneli u tabelu"),
                             vbQuestion + vbYesNo) == vbYes)
    return model->upisiNoviRed();
  model->odbaciNoviRed();
  return true;
}

}  // namespace orsek
