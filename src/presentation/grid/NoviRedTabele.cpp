#include "presentation/grid/NoviRedTabele.h"

#include "foundation/Poruka.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

namespace orsek {

void UpisujNoviRedNaIzlasku(QTableView* grid, TabelaProxy* proxy, TabelaModel* model) {
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                   [proxy, model](const QModelIndex& tekuci, const QModelIndex& prethodni) {
                     if (!prethodni.isValid() || !model->imaNezavrsenRed()) return;
                     const int novi = model->redNovog();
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

bool ZavrsiNoviRed(QTableView* grid, TabelaModel* model) {
  QWidget* fokus = QApplication::focusWidget();
  if (fokus != nullptr && grid->isAncestorOf(fokus) && fokus != grid) grid->setFocus();
  if (!model->imaNezavrsenRed()) return true;
  if (Poruka(QStringLiteral("Da li želite upis promena koje ste uneli u tabelu"), vbQuestion + vbYesNo) == vbYes)
    return model->upisiNoviRed();
  model->odbaciNoviRed();
  return true;
}

}  // namespace orsek
