#pragma once

// The repair of a damaged file that start-up meets: a company's file before
// it opens, the users' file at the login.

#include <QString>
#include <QStringList>

namespace orsek {

class PitanjaKorisniku;

/// Repairs the damaged SQLite file `fajl` under the busy bar with Stop,
/// every row of `celeTabele` kept or the file left as it was, and tells the
/// outcome through `pitanja`: what was kept and lost with the last backup
/// copy, or why it failed (a Stop is no fault and is not logged under
/// `postupak`) with the last backup copy and `inace`, what else can be done.
/// True when the file was repaired.
bool PopraviIObavesti(const QString& fajl, const QStringList& celeTabele, const QString& inace, const QString& postupak,
                      PitanjaKorisniku& pitanja);

/// A users' file that the login found damaged: told in words through
/// `pitanja`, with its repair offered when the repair can help ("Popravi",
/// or "Zatvori program"). The repair is taken only with every user and
/// every right read back, so that no row it lost can let anyone past a
/// password or a right. True when the file was repaired and the login is to
/// be asked again on it; false when the program is to end (the user has read
/// why and what to do: the last backup copy, named with its date).
bool PonudiPopravkuBazeKorisnika(const QString& fajl, PitanjaKorisniku& pitanja);

}  // namespace orsek
