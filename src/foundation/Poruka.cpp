#include "foundation/Poruka.h"

#include "foundation/MsgBoxYu.h"

#include <QApplication>

namespace orsek {

int Poruka(const QString& prompt, int style, const QString& title, const QString& captions) {
  // Owned by the window that asks, so the message stays over it and out of
  // the task bar.
  MsgBoxYu box(QApplication::activeWindow());
  return box.Prikaz(prompt, style, title, captions);
}

}  // namespace orsek
