#pragma once

// Where the backup keeps its copies of a company file, for whoever has to
// send the user to the last of them.

#include <QString>

namespace orsek {

/// The archive folder: "Arhiva" in the program's home folder.
QString FolderArhive();

/// The newest backup copy of a database file that the backup made (its copy
/// and its archives in the archive folder and the home folder); empty when
/// there is none.
QString PoslednjaRezervnaKopija(const QString& baza);

/// Where the last backup copy of a database file is and from when, or that
/// none was found, in the user's words.
QString OpisRezervneKopije(const QString& baza);

}  // namespace orsek
