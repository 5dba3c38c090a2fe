#pragma once

// Files of company data, users and backups belong to the user who runs the
// program: they are made readable and writable by their owner alone, whatever
// the umask, and the folders made for them are the owner's alone too.

#include <QString>

namespace orsek {

/// Makes the folder and any of its missing parents; the folders made here are
/// the owner's alone (0700), folders that exist keep their modes. True when
/// the folder exists afterwards; otherwise false with the reason in `greska`.
bool NapraviFolderVlasnika(const QString& folder, QString* greska = nullptr);

/// Makes a new empty file that only its owner may read and write (0600). It
/// never opens a file that exists (nor follows a link there): false then, and
/// on any other failure, with the reason in `greska`.
bool NapraviFajlVlasnika(const QString& putanja, QString* greska = nullptr);

/// Adds `tekst` (UTF-8) at the end of a log file. A new file is made its
/// owner's alone, in folders made the owner's alone. False when the file
/// could not be opened or written.
bool DopisiULogVlasnika(const QString& putanja, const QString& tekst);

/// Leaves the owner's read and write as the only rights on a file (0600) or
/// a folder (0700). False when the mode could not be changed.
bool OgraniciNaVlasnika(const QString& putanja);

}  // namespace orsek
