#pragma once

#include "foundation/ConnectionString.h"

#include <QString>

namespace orsek {

/// Table Rekap, the recapitulation table: one row per recapitulated
/// municipality or group (Opstina) with its net, contribution base (Bruto),
/// income tax, employee contributions (Doprinosi), employer contributions and
/// levies (Doprinosi2), surtax, union fee and insurance (always 0), and a
/// free text (Opis). Every recapitulation empties and refills it; the report
/// "Rekapitulacija" prints it.
QString SqlTabeleRekap(DbKind kind);

}  // namespace orsek
