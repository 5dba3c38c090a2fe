#pragma once

// One row of the IOPPD report and the rates of the payment bases, as the
// fill and the row recalculation work on them.

#include "foundation/Money.h"

#include <QString>
#include <QVariant>

#include <map>
#include <optional>

namespace orsek {

class Connection;

/// One row of table IOPPD: a header, an employee and a payment basis.
struct RedIOPPD {
  int ZaglavljeID = 0;
  QString Godina, Mjesec, Radnik;
  int OsnovID = 0;
  QString PIB, PrezimeIIme;
  QVariant PeriodOd, PeriodDo;
  Money Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, PZdravstvo, PNezaposleni, PFondRada;
  Money BrutoKrizni, PorezKrizni, Neto, Prirez, PorezObr;
  int Broj = 0;
  int Status = 1;
  QVariant KontirId;
};

/// A payment basis of IOPPDOsnov: its rates as fractions (0.15 is 15 %).
struct OsnovIsplate {
  int OsnovID = 0;
  Money Osnovica, Porez, PIO, Zdravstvo, Nezaposleni, PIO_posl, Zdravstvo_posl, Nezaposleni_posl, FondRada, Prirez;
  QVariant KontirId;
  bool Skaliran = false;
};

using OsnoviIsplate = std::map<int, OsnovIsplate>;

/// Every payment basis of IOPPDOsnov by code; nullopt on a database failure.
std::optional<OsnoviIsplate> UcitajOsnoveIsplate(Connection& konekcija);

}  // namespace orsek
