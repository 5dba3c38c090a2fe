#pragma once

#include <QString>

// Failures that are the user's own conditions rather than the program's
// faults: a full disk, a name longer than the file system takes, a folder the
// user may not write into. They are told in a sentence naming the cause; the
// error report is for everything else.

namespace orsek {

class Connection;

/// The cause for a system error number (errno), or empty when it is none of
/// the user's conditions.
QString RazlogKorisnikaSistema(int kod);

/// The cause for the last failure of a connection (a full disk on either
/// engine), or empty when it is none of the user's conditions.
QString RazlogKorisnikaBaze(const Connection& konekcija);

/// Whether a path has a name longer than the file system takes (a part over
/// 255 bytes, or the whole over 4095).
bool PredugackaPutanja(const QString& putanja);

/// The cause for a too long path.
inline const QString kPredugackiNaziv = QStringLiteral("naziv fajla ili foldera je predugačak");

/// The answer to a new company's name that makes a path too long; the name is asked again.
inline const QString kPredugackaBaza =
    QStringLiteral("Novi korisnik nije otvoren: ") + kPredugackiNaziv + QStringLiteral(". Unesite kraći naziv.");

}  // namespace orsek
