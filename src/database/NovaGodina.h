#pragma once

#include <QString>

#include <optional>

// A new business year of a client: its database made from the client's
// latest earlier open year (a copy of the file, or on the server a new
// database with the previous one as its template), registered in Godine of
// the system database and emptied of the earlier years' documents; or an
// archived year made active again.

namespace orsek {

class Connection;
struct PitanjaOdrzavanja;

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
/// database (the chooser then takes it as its choice). The questions go
/// through `pitanja`.
bool OtvoriGodinu(Connection& sistem, const QString& sifra, const QString& godina, const QString& nazivFirme,
                  const PitanjaOdrzavanja& pitanja);

/// Makes the new year: the checks, the previous year, the proposal the user
/// may change (a file that stays in the folder of the proposal), the copy
/// that never replaces an existing database, the row of Godine, and the
/// emptying (`PrazniBazu`), which makes it the working database. Whatever was
/// made before a failure is removed again. True when made.
bool NovaGodina(Connection& sistem, const QString& sifra, const QString& godina, const PitanjaOdrzavanja& pitanja);

}  // namespace orsek
