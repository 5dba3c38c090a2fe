#include "masterdata/prozori/PomocProzora.h"

#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

namespace orsek {

namespace {

// The editor a grid has open for one of its cells, when `fokus` is one: the
// grid puts its editors over its cells, inside its viewport.
bool uredjivacCelije(const QWidget& fokus) {
  for (const QWidget* w = fokus.parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (const auto* grid = qobject_cast<const QAbstractItemView*>(w)) return grid->viewport()->isAncestorOf(&fokus);
  }
  return false;
}

// Hands Enter typed into an open cell editor of the window's grids to
// EnterKaoTab before the grid takes it.
class EnterUCelijama : public QObject {
 public:
  explicit EnterUCelijama(QWidget& prozor) : QObject(&prozor), m_prozor(prozor) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &m_prozor || !uredjivacCelije(*widget)) return false;
    return EnterKaoTab(m_prozor, *static_cast<QKeyEvent*>(event));
  }

 private:
  QWidget& m_prozor;
};

}  // namespace

void EnterKaoTabUCelijama(QWidget& prozor) {
  new EnterUCelijama(prozor);
}

bool EnterKaoTab(QWidget& prozor, const QKeyEvent& taster) {
  if (taster.key() != Qt::Key_Return && taster.key() != Qt::Key_Enter) return false;
  QWidget* fokus = prozor.focusWidget();
  if (fokus == nullptr) return true;
  if (uredjivacCelije(*fokus)) {
    // The grid's own Tab: the cell takes the typed value and the next one opens.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(fokus, &tab);
    return true;
  }
  QWidget* sledeci = fokus->nextInFocusChain();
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
