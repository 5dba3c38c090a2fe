#include "presentation/grid/UnosCelije.h"

#include <QAbstractItemView>
#include <QApplication>

namespace orsek {

bool UnosCelijeUToku() {
  QWidget* fokus = QApplication::focusWidget();
  for (QWidget* w = fokus; w != nullptr; w = w->parentWidget()) {
    auto* pogled = qobject_cast<QAbstractItemView*>(w);
    // A cell's editor lives on the grid's viewport.
    if (pogled != nullptr) return pogled->viewport()->isAncestorOf(fokus);
  }
  return false;
}

}  // namespace orsek
