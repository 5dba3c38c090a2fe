#pragma once

// The Stop of long work pressed as the user presses it: a click on the
// button of the program's progress bar, once the bar shows what the test
// waits for.

#include "dialogs/RadUToku.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace orsek::test {

/// Clicks Stop on the progress bar of work under way when the bar is shown
/// and `kada` holds for it; whether it was clicked.
inline bool KlikniPrekid(const std::function<bool(const QProgressDialog&)>& kada) {
  for (QWidget* w : QApplication::allWidgets()) {
    auto* bar = qobject_cast<QProgressDialog*>(w);
    if (bar == nullptr || bar->objectName() != QLatin1String("dlgRadUToku") || !bar->isVisible() || !kada(*bar))
      continue;
    for (QPushButton* dugme : bar->findChildren<QPushButton*>()) {
      if (dugme->text() != kDugmePrekida) continue;
      QTest::mouseClick(dugme, Qt::LeftButton);
      return true;
    }
  }
  return false;
}

}  // namespace orsek::test
