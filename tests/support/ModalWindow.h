#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orsek::test {

namespace detail {

/// One look for the modal window of type W, and another at the event loop's
/// next turn while it may still come: the look goes by events, never by time,
/// so a slow machine only makes it look more often.
template <typename W>
void lookForModal(std::function<void(W&)> act, int level, QPointer<QWidget> before, const ::testing::TestInfo* test) {
  QTimer::singleShot(0, [act = std::move(act), level, before, test]() mutable {
    // The test that waited for the window has ended: the watch ends with it.
    if (::testing::UnitTest::GetInstance()->current_test_info() != test) return;
    QWidget* modal = QApplication::activeModalWidget();
    auto* window = qobject_cast<W*>(modal);
    if (window == nullptr) {
      // A window's own event loop runs deeper than the one the watch began
      // in. Until one runs with a modal window other than the one already
      // there, the work that brings the window up is still on its way (it
      // may turn the event loop while it prepares, as a busy bar does).
      const bool naSvomKrugu = QThread::currentThread()->loopLevel() > level;
      if (!naSvomKrugu || modal == before) {
        lookForModal<W>(std::move(act), level, before, test);
        return;
      }
      ADD_FAILURE() << "the expected window is not shown";
      if (modal != nullptr) modal->close();
      return;
    }
    // The keyboard is the window's once the window system has activated it.
    if (!window->isActiveWindow()) {
      lookForModal<W>(std::move(act), level, before, test);
      return;
    }
    act(*window);
    if (window->isVisible()) {
      ADD_FAILURE() << "the window stayed open";
      static_cast<QDialog*>(window)->done(0);
    }
  });
}

}  // namespace detail

/// Runs `act` on the modal window of type W once the event loop shows it and
/// it is active. The act must close the window; one left open fails the test
/// and is closed with result 0, and a window of another type fails the test,
/// so that no test can hang on a modal window.
template <typename W>
void whenModalShown(std::function<void(W&)> act) {
  detail::lookForModal<W>(std::move(act), QThread::currentThread()->loopLevel(), QApplication::activeModalWidget(),
                          ::testing::UnitTest::GetInstance()->current_test_info());
}

/// While it lives, a modal window shown at the event loop's next turn (where
/// the answers handed in were to be asked instead) fails the test and is
/// closed.
class NoModalWindow {
 public:
  NoModalWindow() {
    m_watch.setSingleShot(true);
    QObject::connect(&m_watch, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a window was shown: " << w->windowTitle().toStdString();
        w->close();
      }
    });
    m_watch.start(0);
  }

 private:
  QTimer m_watch;
};

}  // namespace orsek::test
