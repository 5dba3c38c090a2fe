#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace orsek::test {

/// Types a text key by key into a widget, letters outside ASCII (č, ć, š, ž,
/// đ) too, which QTest::keyClicks cannot.
inline void Kucaj(QWidget* polje, const QString& tekst) {
  for (const QChar znak : tekst)
    QTest::sendKeyEvent(QTest::Click, polje, Qt::Key_unknown, QString(znak), Qt::NoModifier);
}

/// Types `tekst` into `celija` of `grid` as the user does: F2 opens the
/// cell, Ctrl+A takes its text, Return ends the edit.
inline void UkucajUCeliju(QTableView& grid, const QModelIndex& celija, const QString& tekst) {
  grid.setFocus();
  grid.scrollTo(celija);
  grid.setCurrentIndex(celija);
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(editor != nullptr && grid.viewport()->isAncestorOf(editor)) << "the cell opens for typing";
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, tekst);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the grid hands the typed text over queued
}

}  // namespace orsek::test
