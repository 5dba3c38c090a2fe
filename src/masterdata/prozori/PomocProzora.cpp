#include "masterdata/prozori/PomocProzora.h"

#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"

#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

namespace orsek {

bool EnterKaoTab(QWidget& prozor, const QKeyEvent& taster) {
  if (taster.key() != Qt::Key_Return && taster.key() != Qt::Key_Enter) return false;
  QWidget* sledeci = prozor.focusWidget() != nullptr ? prozor.focusWidget()->nextInFocusChain() : nullptr;
  if (sledeci != nullptr) sledeci->setFocus(Qt::TabFocusReason);
  return true;
}

void PrikaziRedGrida(QTableView& grid, const TabelaProxy& proxy, TabelaModel& model, int red) {
  if (red < 0) return;
  const QModelIndex indeks = proxy.mapFromSource(model.index(red, std::max(0, grid.currentIndex().column())));
  grid.setCurrentIndex(indeks);
  grid.scrollTo(indeks);
}

}  // namespace orsek
