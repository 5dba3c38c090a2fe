#pragma once

#include "foundation/PitanjaKorisniku.h"

#include <QString>

#include <optional>

namespace orsek {

/// How the login asks the user: through the login windows in the program,
/// through a script in tests.
class LoginPrompt {
 public:
  virtual ~LoginPrompt() = default;
  /// Asks for a user's name and password; nullopt when the user cancels.
  virtual std::optional<Credentials> askLogin(const QString& title) = 0;
  /// Asks for the first administrator's name and password, the password
  /// typed twice and only accepted when both agree; nullopt when cancelled.
  virtual std::optional<Credentials> askFirstAdministrator(const QString& title) = 0;
  /// Tells why the login was refused (a wrong name or password, the first
  /// administrator made meanwhile on another workstation), with the warning
  /// icon; the program's login windows tell it in their message box, and so
  /// does a prompt that does not say it itself.
  virtual void refused(const QString& title, const QString& text) {
    PorukomPrograma().obavesti(MessageIcon::Exclamation, title, text);
  }
};

}  // namespace orsek
