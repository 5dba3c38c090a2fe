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

/// Replaces the whole text of a box or an open cell by keys, as the user
/// does: Ctrl+A takes it, the text is typed over it (Delete for none).
inline void ZameniTekst(QWidget* polje, const QString& tekst) {
  QTest::keyClick(polje, Qt::Key_A, Qt::ControlModifier);
  if (tekst.isEmpty())
    QTest::keyClick(polje, Qt::Key_Delete);
  else
    QTest::keyClicks(polje, tekst);
}

/// Types `tekst` into `celija` of `grid` as the user does: F2 opens the
/// cell, its text is replaced, `kraj` (Return unless given) ends the edit.
inline void UkucajUCeliju(QTableView& grid, const QModelIndex& celija, const QString& tekst,
                          Qt::Key kraj = Qt::Key_Return) {
  grid.setFocus();
  grid.scrollTo(celija);
  grid.setCurrentIndex(celija);
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(editor != nullptr && grid.viewport()->isAncestorOf(editor)) << "the cell opens for typing";
  ZameniTekst(editor, tekst);
  QTest::keyClick(editor, kraj);
  QApplication::processEvents();  // the grid hands the typed text over queued
}

}  // namespace orsek::test
