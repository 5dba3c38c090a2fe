#include "dialogs/RedosledPolja.h"

#include <QRect>
#include <QWidget>

#include <algorithm>

namespace orsek {

namespace {

QRect uProzoru(const QWidget& w) {
  return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size());
}

}  // namespace

void TabRedom(const std::vector<QWidget*>& polja) {
  for (std::size_t i = 1; i < polja.size(); ++i) QWidget::setTabOrder(polja[i - 1], polja[i]);
}

void TabPoEkranu(std::vector<QWidget*> polja) {
  // A hidden widget takes no Tab and would only draw a row of its own.
  std::erase_if(polja, [](const QWidget* w) { return w->isHidden(); });
  std::stable_sort(polja.begin(), polja.end(),
                   [](const QWidget* a, const QWidget* b) { return uProzoru(*a).top() < uProzoru(*b).top(); });
  // Each row runs from its topmost widget over those that start before that
  // one ends, and is read from the left.
  for (auto red = polja.begin(); red != polja.end();) {
    const int dno = uProzoru(**red).bottom();
    const auto kraj = std::find_if(red, polja.end(), [dno](const QWidget* w) { return uProzoru(*w).top() > dno; });
    std::stable_sort(red, kraj,
                     [](const QWidget* a, const QWidget* b) { return uProzoru(*a).left() < uProzoru(*b).left(); });
    red = kraj;
  }
  TabRedom(polja);
}

}  // namespace orsek
