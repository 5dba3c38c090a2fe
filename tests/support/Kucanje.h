#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace orsek::test {

/// Types a text key by key into a widget, letters outside ASCII (č, ć, š, ž,
/// đ) too, which QTest::keyClicks cannot.
inline void Kucaj(QWidget* polje, const QString& tekst) {
  for (const QChar znak : tekst)
    QTest::sendKeyEvent(QTest::Click, polje, Qt::Key_unknown, QString(znak), Qt::NoModifier);
}

}  // namespace orsek::test
