#pragma once

#include <QString>

#include <functional>

namespace orsek {

/// The icon of a message shown through the system's message box.
enum class MessageIcon { None, Critical, Question, Exclamation, Information };

/// Shows a modal message box of the system with an OK button. Lower layers
/// that must tell the user something (the error report, the settings store)
/// go through this one function, so a program without a display and the
/// tests can put their own handler in its place.
using SystemMessageHandler = std::function<void(MessageIcon icon, const QString& title, const QString& text)>;

/// Replaces the handler; an empty handler restores the default, which is the
/// message window the program's windows put in place (ProzoriTemelja), else
/// standard error.
void setSystemMessageHandler(SystemMessageHandler handler);

/// Shows the message through the current handler and returns when it closes.
void showSystemMessage(MessageIcon icon, const QString& title, const QString& text);

}  // namespace orsek
