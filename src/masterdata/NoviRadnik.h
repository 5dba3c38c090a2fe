#pragma once

// A new employee: the values it starts with (its code is the next one of the
// whole table, `SledeciBroj`).

#include <QString>

namespace orsek {

class Recordset;

/// Starts a new row on `rs` (a recordset of Radnik) with code `sifra` and
/// the defaults of a new employee: active, status 1, workplace "002",
/// qualification "SSS", municipality "000", coefficient 1, no contracted
/// pay, no earlier service, 40 hours a week, payment to a current account
/// ("5"), JMBG of zeros.
void PostaviNovogRadnika(Recordset& rs, const QString& sifra);

}  // namespace orsek
