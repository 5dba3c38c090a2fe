#pragma once

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace orsek::test {

/// A shown, active window with two text fields, the first one focused: the
/// ground for tests of focus moves and typed keys.
class TwoFieldWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&m_window);
    m_first = new QLineEdit(&m_window);
    m_second = new QLineEdit(&m_window);
    layout->addWidget(m_first);
    layout->addWidget(m_second);
    m_window.show();
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    m_first->setFocus();
  }

  QWidget m_window;
  QLineEdit* m_first = nullptr;
  QLineEdit* m_second = nullptr;
};

}  // namespace orsek::test
