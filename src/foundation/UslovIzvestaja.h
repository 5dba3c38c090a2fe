#pragma once

// The narrowing of a report's rows as plain data, so that the builders of a
// report's rows, which link no window, can say which rows a print covers and
// hand the condition to the report window.

#include "foundation/Recordset.h"

#include <QString>
#include <QVariantList>

namespace orsek {

/// A caller's narrowing of a report's rows: a condition on the report's query
/// with bound values ("ZaglavljeID = ?", {id}), and/or a predicate over the
/// rows. The condition names only columns of our own code; values always go
/// as bound parameters, so the condition text must not hold quotes, comments
/// or a statement separator (the report engine refuses such a condition).
struct UslovIzvestaja {
  QString uslov;
  QVariantList vrednosti;
  Recordset::Predicate predikat;
  /// What the narrowing looks for in the user's words ("za 2027. godinu"),
  /// told with the message that it found nothing; may be empty.
  QString opis;

  bool prazan() const { return uslov.isEmpty() && !predikat; }
};

}  // namespace orsek
