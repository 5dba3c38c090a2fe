/*
 * Builds the totals row as a separate table view tied to the grid's header.
 */
#include "presentation/PodnozjeTabele.h"

#include <QHeaderView>
#include <QTableView>

namespace orsek {

QTableView* NapraviPodnozje(QTableView* grid, QAbstractItemModel* zbirovi, QWidget* roditelj) {
  auto* podnozje = new QTableView(roditelj);
  podnozje->setModel(zbirovi);
  podnozje->horizontalHeader()->hide();
  podnozje->setFixedHeight(podnozje->verticalHeader()->defaultSectionSize() + 4);
  podnozje->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Only resizes made after this point arrive here. The footer is the context object, so the
  // connection ends with it.
  QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, podnozje,
                   [podnozje](int i, int, int sirina) { podnozje->setColumnWidth(i, sirina); });
  return podnozje;
}

}  // namespace orsek
