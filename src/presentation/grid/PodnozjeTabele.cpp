#include "presentation/grid/PodnozjeTabele.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace orsek {

void PoveziPodnozje(QTableView* podnozje, QTableView* grid) {
  podnozje->horizontalHeader()->hide();
  podnozje->verticalHeader()->hide();
  podnozje->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A scroll bar of its own would take the room of the row and cut its
  // texts at the bottom (a comma then reads as a point): the footer scrolls
  // with the grid instead.
  podnozje->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  podnozje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  podnozje->setFixedHeight(podnozje->verticalHeader()->defaultSectionSize() + 2 * podnozje->frameWidth());
  QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, podnozje,
                   [podnozje](int i, int, int sirina) { podnozje->setColumnWidth(i, sirina); });
  QObject::connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, podnozje->horizontalScrollBar(),
                   &QScrollBar::setValue);
}

QTableView* NapraviPodnozje(QTableView* grid, QAbstractItemModel* zbirovi, QWidget* roditelj) {
  auto* podnozje = new QTableView(roditelj);
  podnozje->setModel(zbirovi);
  PoveziPodnozje(podnozje, grid);
  return podnozje;
}

}  // namespace orsek
