#pragma once

#include "database/SusediOdrzavanja.h"

#include <QString>

#include <optional>

// A new business year of a client: its database made from the client's
// latest earlier open year (a copy of the file, or on the server a new
// database with the previous one as its template), registered in Godine of
// the system database and emptied of the earlier years' documents; or an
// archived year made active again.

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// Whether a typed year is four digits.
bool IspravnaGodina(const QString& godina);

/// The client's latest open year before `godina`, with its database.
struct PrethodnaGodina {
  QString godina;
  QString baza;       ///< Godine.Baza: a file path, or the server database
  QString konekcija;  ///< Godine.Konekcija: the year's own connection part
};
std::optional<PrethodnaGodina> NadjiPrethodnuGodinu(Connection& sistem, const QString& sifra, const QString& godina);

/// The proposed file of the new year: beside the previous file, or, when the
/// previous file's folder is named after its year, in the sibling folder
/// named after the new year; the file keeps the previous file's name.
QString PredlogFajlaNoveGodine(const QString& prethodniFajl, const QString& prethodnaGodina, const QString& godina);

/// The proposed server database of the new year: the previous name with its
/// year changed, or the name followed by "_" and the year.
QString PredlogBazeNoveGodine(const QString& prethodnaBaza, const QString& prethodnaGodina, const QString& godina);

/// The button "Otvori &Godinu" of the chooser for the client and the typed
/// year, `nazivFirme` naming the client in the question: an archived year is
/// offered for activation; otherwise, after the question, the year is made
/// (`NovaGodina`). True when a new year was made and has become the working
/// database (the chooser then takes it as its choice). The questions,
/// notices and failures go to `pitanja`; `susedi` as for `NovaGodina`.
bool OtvoriGodinu(Connection& sistem, const QString& sifra, const QString& godina, const QString& nazivFirme,
                  PitanjaKorisniku& pitanja, const SusediOdrzavanja& susedi = {});

/// Makes the new year: the checks, the previous year, the proposal the user
/// may change (a file that stays in the folder of the proposal), the copy
/// that never replaces an existing database, the row of Godine, and the
/// emptying (`PrazniBazu`), which makes it the working database. Whatever was
/// made before a failure is removed again. A workstation opening the same
/// year, or the same file, at the same time is waited for by nobody: the
/// second is told the year is being opened on another workstation. An
/// opening cut off after its year was registered is finished and the year
/// made the working database. A full disk or a name too long is told in a
/// sentence; a cancelled input box ends without a word. What the user is
/// asked and told, and the failures, go to `pitanja`; the copy's progress and
/// the main window's caption to `susedi`. True when made.
bool NovaGodina(Connection& sistem, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                const SusediOdrzavanja& susedi = {});

/// This workstation's claim on the making of the server database `ime`, on
/// a connection to the server's maintenance database "postgres" (where every
/// workstation takes it), held by the session of `server` until it ends (a killed process lets it
/// go). True when taken, false when another workstation holds it, nullopt
/// when the server failed (the reason on the connection).
std::optional<bool> ZauzmiOtvaranjeBaze(Connection& server, const QString& ime);

/// Before a year's database file is opened for work (at start-up, when it is
/// chosen): an opening of it that was cut off is finished when its year is
/// registered in Godine (never dropped: it may hold work), or undone when it
/// is not (a copy written to after the opening only with the user's yes,
/// through `pitanja`). Empty when the file may be opened; otherwise the
/// user's sentence why not: another workstation is opening it, the opening
/// was undone, the system database cannot be read.
QString DovrsiOtvaranjeGodine(const QString& fajl, PitanjaKorisniku& pitanja);

}  // namespace orsek
