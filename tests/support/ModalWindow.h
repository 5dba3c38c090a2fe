#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orsek::test {

/// Runs `act` on the modal window of type W once the event loop shows it and
/// it is active. The act must close the window; one left open fails the test
/// and is closed with result 0, and a window of another type fails the test,
/// so that no test can hang on a modal window.
template <typename W>
void whenModalShown(std::function<void(W&)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* window = qobject_cast<W*>(modal);
    if (window == nullptr) {
      ADD_FAILURE() << "the expected window is not shown";
      if (modal != nullptr) modal->close();
      return;
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    act(*window);
    if (window->isVisible()) {
      ADD_FAILURE() << "the window stayed open";
      static_cast<QDialog*>(window)->done(0);
    }
  });
}

}  // namespace orsek::test
