#pragma once

// One stored payment order as the printing and the export read it from a
// row of table Virman: empty (null) texts are empty text, a missing amount
// or date stays missing.

#include "foundation/Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace orsek {

class Recordset;

struct NalogVirmana {
  bool ok = false;  ///< marked: not false (an empty mark counts as marked)
  QString zr, vfirma, vfirma1, sediste, mesto;
  QString sifra21, sifra22, sifra1;
  QString opis1, opis2, opis3;
  QString ziro, naz1, naz2, mest1;
  QString s_poziv1, s_poziv2;
  std::optional<Money> iznos;
  QDate datValuta, datUp;
};

/// The order on the current row of a recordset over Virman; columns the
/// table lacks (an older layout) read as empty.
NalogVirmana NalogIzReda(const Recordset& rs);

/// Whether a mark is "not false": an empty mark counts as marked.
bool Obelezen(const QVariant& ok);

}  // namespace orsek
