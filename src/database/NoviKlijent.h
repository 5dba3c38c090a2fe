#pragma once

#include "database/SusediOdrzavanja.h"

#include <QString>

// A new client of the bookkeeping office: its rows in Firma and Godine of the
// system database, its database for the year (a copy of the blank business
// database of the data folder, or of the blank payroll database when the
// office keeps only payroll), and, when the payroll blank of the data folder
// is installed, its own payroll database with its company data.

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// Whether a typed client code can be used: 1 to 20 letters, digits, '-'
/// or '_', so that it also names a file inside the data folder.
bool IspravnaSifraKlijenta(const QString& sifra);

/// The client's database for a year: folder/year/code+year.db.
QString PutanjaBazeKlijenta(const QString& folder, const QString& sifra, const QString& godina);

/// The blank business database of the data folder ("BazaBlanko.db") and the
/// payroll blank for new clients ("Orsek/PlataBlanko.db").
QString PutanjaBazeBlanko();
QString PutanjaPlataBlankoKlijenata();

/// The button "&Novi korisnik" of the chooser: asks whether to open the
/// client in the year, then `NoviKorisnik`. True when the client was made.
bool NoviKorisnikDugme(Connection& sistem, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                       const SusediOdrzavanja& susedi = {});

/// `NoviKorisnik`: checks the code and the year, refuses a code any client
/// (also an archived one) has and a database file that exists, registers the
/// client in Firma and Godine, lets the user fill in the master record, copies
/// the blank database, never over an existing file, writes the client's data
/// into it and makes the payroll database (`NoviKorisnikOrsek`); the rows are
/// removed again when the copy fails. Everything is told to the user, and
/// every failure handed, through `pitanja`; the master-record window is
/// `susedi`'s. True when the client and its year database exist.
bool NoviKorisnik(Connection& sistem, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                  const SusediOdrzavanja& susedi = {});

/// `NoviKorisnikOrsek`: after the question, a copy of the payroll blank
/// `plataBlanko` under the name the user types (proposed from the client's
/// cleaned name and code), in the blank's folder, never over an existing
/// file, with the client's row of the system Firma written into it. The new
/// file's path, or empty when none was made (also when the input box is
/// cancelled).
QString NoviKorisnikOrsek(Connection& sistem, const QString& plataBlanko, const QString& nazivFirme,
                          const QString& sifra, PitanjaKorisniku& pitanja);

}  // namespace orsek
