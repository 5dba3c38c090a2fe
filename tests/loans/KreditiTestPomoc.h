#pragma once

// The employees the loan tests lend to.

#include "foundation/Connection.h"

namespace orsek::test {

/// Employees 0001 (Petrovic Ana) and 0002 (Jovanovic Marko).
inline bool dodajRadnike(Connection& konekcija) {
  return konekcija.execute(
      QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime) VALUES ('0001', 'Petrovic', "
                     "'Ana'), ('0002', 'Jovanovic', 'Marko')"));
}

/// A count or another single number from a query; -1 when it fails.
inline int broj(Connection& konekcija, const QString& sql) {
  return konekcija.scalar(sql).value_or(QVariant(-1)).toInt();
}

}  // namespace orsek::test
