#pragma once

// F12's chooser of another database given up, as the user gives it up.

#include "support/ModalWindow.h"

#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include <QTest>

namespace orsek::test {

/// Presses F12 in `prozor` and gives up the database chooser it shows with
/// its "Odustani" (or closes it, when it has none).
inline void OdustaniOdDrugeBaze(QWidget& prozor) {
  whenModalShown<QDialog>([](QDialog& izbor) {
    for (QPushButton* dugme : izbor.findChildren<QPushButton*>())
      if (dugme->text().remove(u'&') == QStringLiteral("Odustani")) {
        dugme->click();
        return;
      }
    izbor.reject();
  });
  QTest::keyClick(&prozor, Qt::Key_F12);
}

}  // namespace orsek::test
