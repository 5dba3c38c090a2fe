#pragma once

#include <QString>

namespace orsek {

/// A name and a password as the user typed them. Held only as long as the
/// check needs them; never written anywhere.
struct Credentials {
  QString name;
  QString password;
};

}  // namespace orsek
