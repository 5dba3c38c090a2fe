#pragma once

// Readable test output for the program's value types. Included into every
// test file by the build, so that all of them print these types the same way.

#include "foundation/Money.h"

#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* os) {
  *os << value.metaType().name() << '(' << value.toString().toStdString() << ')';
}

namespace orsek {
inline void PrintTo(const Money& amount, std::ostream* os) {
  *os << amount.toSqlText().toStdString();
}
}  // namespace orsek
