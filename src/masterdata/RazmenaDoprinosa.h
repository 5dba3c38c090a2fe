#pragma once

// Exchanging the contribution tables with another company's database: both
// tables are written as "Doprinosi.xml" and "DoprinosiSifre.xml" into a
// folder, and an import replaces both tables from those files in one
// transaction.

#include <QString>

namespace orsek {

class Connection;

inline constexpr const char* kFajlDoprinosa = "Doprinosi.xml";
inline constexpr const char* kFajlSifaraDoprinosa = "DoprinosiSifre.xml";

/// What an export or import came to, and the message that says so.
struct IshodRazmene {
  bool uspeh = false;
  QString poruka;
};

/// Writes both tables into `folder` (existing files are replaced whole).
/// Success: "Doprinosi snimljeni u fajl " + the second file's path; failure:
/// "Greška kod snimanja tabele doprinosa " + the reason.
IshodRazmene ExportDoprinosa(Connection& konekcija, const QString& folder);

/// Replaces both tables from the two files of `folder`, mapping the files'
/// columns to the tables' by name; the accumulated amounts (`Iznos`,
/// `bOsnovica`) become 0. A missing file, a file without rows, a file whose
/// columns are not the table's, a rate row without its rate (empty or left
/// out) or under a code the code file lacks is refused with a message naming
/// it, and nothing changes; a failure while writing rolls everything back.
IshodRazmene ImportDoprinosa(Connection& konekcija, const QString& folder);

}  // namespace orsek
