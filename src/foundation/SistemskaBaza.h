#pragma once

#include "foundation/PitanjaKorisniku.h"

#include <QString>

#include <functional>

namespace orsek {

class Connection;

/// Makes sure the system database connection gSysKonekcija exists and is open,
/// opening it from gSysKonekcijaString when needed. When it cannot be opened
/// (no connection string, a failing open) gSysKonekcija is left empty, which
/// callers test; nothing is shown or logged.
void OtvoriSistemskuBazu();

/// Opens a connection with its own connection string. An embedded file is
/// also read once, because a damaged file opens without complaint and fails
/// only on its first read. False (the connection closed, its errors saying
/// why) when either fails.
bool OtvoriIProcitaj(Connection& konekcija);

/// The section of the data-folder settings that holds the database locations:
/// the program title followed by "Baza" ("Vrk Bof" and "Vrk Fin" count as "Vrk Pro").
QString SekcijaBazeNaslova();

/// The tested connection string of the system database: the one stored for
/// this workstation ("Vrk ProBaza"/SisBaza), or, when none is stored yet, the
/// one the user gives. An answer is stored once it opens, so the question is
/// asked only once; a database file the user names that is not there yet is
/// made (readable by its owner only). An answer that does not open is shown
/// with its cause and asked for again; a refusal stores "N", meaning no system
/// database. Empty text when the workstation has none, the user declines or
/// the stored one does not open (shown with its cause and logged). The
/// questions (the kind of database, then the connection string) and the
/// notices go to `pitanja`; nobody to ask declines. A password
/// is never stored: one typed into the string is dropped before the test.
/// Leaves gSysKonekcija as a new, closed connection when it tested one.
QString GetVrkSysConnString(PitanjaKorisniku& pitanja);

/// Whether this workstation names a system database: its question has been
/// answered with a database, not with "N".
bool RadnaStanicaImaSistemskuBazu();

/// The system database this workstation names (its connection string);
/// empty when it names none.
QString SistemskaBazaRadneStanice();

/// Makes an empty database file, with its folder, readable and writable by its
/// owner only; an existing file is left as it is. False, with the reason in
/// `greska`, when it cannot be made.
bool NapraviPrazanFajlBaze(const QString& putanja, QString* greska = nullptr);

/// The tested connection string of a company's database for a business year,
/// composed from its row of table Godine (its location and its own connection
/// part) and the provider parts of the data-folder settings; empty text when
/// the system database cannot be opened or the composed string does not open.
/// Passwords kept in Godine are not used: a server password comes from the
/// user's own ~/.pgpass.
QString KonekcijaZaGodinu(const QString& sifra, const QString& godina);

/// The connection string of a business year's database from its location
/// (Godine.Baza: a database file, or a server's catalogue) and its own
/// connection part (Godine.Konekcija, passwords left out), with the provider
/// parts of the data-folder settings. Not tested here.
QString SastaviKonekcijuGodine(const QString& lokacija, const QString& dodatak);

}  // namespace orsek
