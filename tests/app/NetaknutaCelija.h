#pragma once

// A cell of the lines' grid that the user opens and closes without typing.

#include "GlavniProzorTestPomoc.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {

/// Opens the editor of the lines grid's cell of an employee's line with F2
/// and closes it with Enter without typing, as a user who only looked; the
/// text the editor showed (empty, with a failure, when none opened).
inline QString otvoriIZatvoriCeliju(QTableView& grid, const char* radnik, const char* polje) {
  EXPECT_TRUE(celijaGrida(grid, radnik, polje).isValid()) << radnik << ' ' << polje;
  QTest::keyClick(&grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (editor == nullptr || !grid.isAncestorOf(editor)) {
    ADD_FAILURE() << "no editor opened on " << polje;
    return {};
  }
  const QString tekst = editor->text();
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(0);
  return tekst;
}

}  // namespace orsek::test
