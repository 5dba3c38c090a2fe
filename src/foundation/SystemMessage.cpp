#include "foundation/SystemMessage.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace orsek {
namespace {

SystemMessageHandler& handler() {
  static SystemMessageHandler h;
  return h;
}

QMessageBox::Icon toQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

void defaultHandler(MessageIcon icon, const QString& title, const QString& text) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::Ok);
    box.exec();
    return;
  }
  std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(title), qUtf8Printable(text));
}

}  // namespace

void setSystemMessageHandler(SystemMessageHandler h) { handler() = std::move(h); }

void showSystemMessage(MessageIcon icon, const QString& title, const QString& text) {
  if (handler()) {
    handler()(icon, title, text);
  } else {
    defaultHandler(icon, title, text);
  }
}

}  // namespace orsek
