/*
 * Routes a message to the handler put in place by the caller, or without one to the window from
 * DostupniProzori; when that window is not there or returns false, the text goes to standard
 * error.
 */
#include "foundation/SystemMessage.h"

#include "foundation/ProzoriTemelja.h"

#include <cstdio>

namespace orsek {
namespace {

// Built at the first call, so a message or a replacement that comes during the program's static
// initialisation finds it ready.
SystemMessageHandler& handler() {
  static SystemMessageHandler h;
  return h;
}

void defaultHandler(MessageIcon icon, const QString& title, const QString& text) {
  if (DostupniProzori().poruka && DostupniProzori().poruka(icon, title, text)) return;
  std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(title), qUtf8Printable(text));
}

}  // namespace

void setSystemMessageHandler(SystemMessageHandler h) {
  handler() = std::move(h);
}

void showSystemMessage(MessageIcon icon, const QString& title, const QString& text) {
  if (handler()) {
    handler()(icon, title, text);
  } else {
    defaultHandler(icon, title, text);
  }
}

}  // namespace orsek
