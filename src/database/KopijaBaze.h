#pragma once

#include "foundation/Napredak.h"

#include <QString>

namespace orsek {

/// Writes a consistent copy of the SQLite database file `izvor` to `cilj`
/// with VACUUM INTO, into a temporary file beside the target that is its
/// owner's alone, and gives it the target's name only when it is complete.
/// With `zameni` false an existing target is never replaced (the copy fails);
/// with it true the target is replaced in one step. False, with the reason
/// in `greska`, on failure; then no temporary file remains and the target is
/// as it was. A failure that is the user's own condition (a full disk) has
/// its cause in `greska` and sets `korisnikov`. The Stop of `napredak`, read
/// between the check of the source and its copy, ends it the same way
/// (without a reason).
bool KopirajBazuFajla(const QString& izvor, const QString& cilj, bool zameni, QString* greska = nullptr,
                      bool* korisnikov = nullptr, Napredak* napredak = nullptr);

/// Removes the temporary files a copy to `cilj` left when its process was
/// killed before the copy had its name: each is a full copy of the source.
/// Copies to other files of the folder are not touched.
void UkloniPrekinuteKopije(const QString& cilj);

}  // namespace orsek
