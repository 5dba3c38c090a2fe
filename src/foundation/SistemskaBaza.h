#pragma once

namespace orsek {

/// Makes sure the system database connection gSysKonekcija exists and is open,
/// opening it from gSysKonekcijaString when needed. When it cannot be opened
/// (no connection string, a failing open) gSysKonekcija is left empty, which
/// callers test; nothing is shown or logged.
void OtvoriSistemskuBazu();

}  // namespace orsek
