#pragma once

// The choice of the client company and the business year: the system
// database brought up to date, the company list of the logged-in user, the
// chooser window, and the choice recorded for the next opening of the
// working database.

#include "foundation/ConnectionString.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace orsek {

class Connection;
class PitanjaKorisniku;

/// What the company and year chooser hands back when it has closed.
struct IshodIzboraKnjige {
  bool OK = false;        ///< a company and a year were confirmed
  QString Knjigovodstvo;  ///< the chosen client code
  QString KonekcijaGod;   ///< the connection part of the chosen year's row of Godine
};

/// Shows the chooser over the company list (its SQL text and bound values)
/// with a client code to preselect, and returns once it has closed.
using PrikazIzboraKnjige =
    std::function<IshodIzboraKnjige(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj)>;

/// Connects to the system database, brings its tables up to date, lets the
/// user choose the company and the year (`izbor` when given, otherwise the
/// chooser that `pitanja` shows) and records the choice in the per-workstation
/// settings; loads the company into the company globals. With `prikaziListu`
/// false and a company saved from the last choice, that company is loaded
/// without asking. A user holding the right "F12" is taken to his fixed
/// company without the chooser. True when a company and a year are set up,
/// also when the user closed the chooser without confirming (the previous
/// company stays); false when the system database cannot be opened or a step
/// fails (the user is told, the error log says why). Leaves gSysKonekcija
/// closed and dropped, gSysKonekcijaString set, and gIniUBazi telling whether
/// the shared settings live in the system database's table Ini.
/// What the user reads on the way (why the system database or the company
/// list is not available, a repair that failed) goes through `pitanja`, the
/// caller's.
bool OtvoriKnj(bool prikaziListu, const PrikazIzboraKnjige& izbor, PitanjaKorisniku& pitanja);

/// The statements that create the system database's table of business years
/// (Godine, key PK_GodineIndex) and of the companies each user may open
/// (secUsersFirma), for a database of that kind.
QString SqlTabeleGodine(DbKind kind);
QString SqlTabeleSecUsersFirma(DbKind kind);

/// Creates table Godine when the database lacks it, with the year 2014 in
/// each company's current database for every company of Firma, in one
/// transaction. False on failure (the errors on the connection).
bool KreirajGodine(Connection& konekcija);

/// Brings the system database up to date in one transaction: adds the
/// columns that older versions of Firma and Godine lack (Aktivno, set true on
/// every row; the further bank accounts; municipality, director, his tax
/// number and e-mail; the settings configuration, set to "vrk"; the court
/// registration and the payroll database; the year's connection part) and
/// creates Godine and secUsersFirma when missing. A system database without
/// Firma is a failure. False on failure, with nothing changed.
bool NadogradiSistemskuBazu(Connection& konekcija);

}  // namespace orsek
