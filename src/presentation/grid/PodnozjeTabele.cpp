#include "presentation/grid/PodnozjeTabele.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace orsek {

PodnozjeTabele::PodnozjeTabele(QTableView* grid, QWidget* roditelj) : QTableView(roditelj), m_grid(grid) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A scroll bar of its own would take the room of the row and cut its
  // texts at the bottom (a comma then reads as a point): the footer scrolls
  // with the grid instead.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollMode(grid->horizontalScrollMode());
  setFixedHeight(verticalHeader()->defaultSectionSize() + 2 * frameWidth());
  connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int i, int, int sirina) { setColumnWidth(i, sirina); });
  connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
  // The grid's room for its rows changes with its line numbers and its vertical scroll bar.
  grid->viewport()->installEventFilter(this);
}

void PodnozjeTabele::updateGeometries() {
  QTableView::updateGeometries();
  const QHeaderView* brojevi = m_grid->verticalHeader();
  const int levo = brojevi->isHidden() ? 0 : brojevi->width();
  const int desno = std::max(0, m_grid->width() - 2 * m_grid->frameWidth() - levo - m_grid->viewport()->width());
  if (viewportMargins() != QMargins(levo, 0, desno, 0)) setViewportMargins(levo, 0, desno, 0);
  horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->value());
}

bool PodnozjeTabele::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_grid->viewport() && event->type() == QEvent::Resize) updateGeometries();
  return QTableView::eventFilter(watched, event);
}

QTableView* NapraviPodnozje(QTableView* grid, QAbstractItemModel* zbirovi, QWidget* roditelj) {
  auto* podnozje = new PodnozjeTabele(grid, roditelj);
  podnozje->setModel(zbirovi);
  return podnozje;
}

}  // namespace orsek
