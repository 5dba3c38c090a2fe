#pragma once

#include <QString>

namespace orsek {

/// The outcome of compacting an embedded database file.
struct IshodKompresije {
  bool uspeh = false;
  QString greska;        ///< why it failed (empty on success)
  QString rezervnaKopija;  ///< the ".bak" copy made before anything changed
  bool bilaOstecena = false;  ///< the integrity check found damage before the repair
};

/// Compacts and repairs an SQLite database file in place: a ".bak" copy first,
/// an integrity check, a clean copy written with VACUUM INTO a temporary file
/// beside it, a check of that copy, and an atomic rename over the original.
/// No connection may hold the file meanwhile. On any failure the original file
/// is left as it was (the copy is removed) and the reason is returned.
IshodKompresije KompresujSqliteFajl(const QString& putanja);

}  // namespace orsek
