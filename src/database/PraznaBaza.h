#pragma once

#include "foundation/PitanjaKorisniku.h"

#include <QString>
#include <QStringList>

#include <optional>

// The blank payroll database that every new company database is copied from,
// built by the program itself: all tables a payroll needs and the rows a new
// company calculates with at once (contribution codes and rates in force, the
// tax scale, the municipalities and the qualifications).

namespace orsek {

class Connection;

/// Makes on an open connection every table of the blank payroll database
/// that is missing, then adds every seed row that is missing, all in one
/// transaction. A partly made database is completed; tables and rows that
/// exist are left as they are, so a second call changes nothing. False on a
/// failure, handed to the caller's answers `pitanja`; nothing of the call
/// remains.
bool NapraviPraznuBazu(Connection& konekcija, PitanjaKorisniku& pitanja);

/// Brings an existing company database up to the tables of the blank
/// payroll database, for a database made before some of them came with it:
/// creates every table of TabelePrazneBaze() that the database lacks, and
/// only into a table it has just created adds that table's starting rows.
/// Tables that exist are not touched, not even their rows, so a second call
/// changes nothing. Everything runs in one transaction. True when nothing
/// was missing or everything missing was made; false on a failure, reported
/// through `pitanja` (as for NapraviPraznuBazu), with
/// nothing of the call left in the database. With `samo` given, only the
/// tables of those names are looked at.
bool DodajNedostajuceTabele(Connection& konekcija, const QStringList& samo, PitanjaKorisniku& pitanja);

/// The same for a write that reports its own failure (a savepoint inside the
/// caller's transaction): false, with the cause on the connection and
/// nothing of the call left.
bool NapraviNedostajuceTabele(Connection& konekcija, const QStringList& samo);

/// A server database that the office made with the server's own tools and
/// named in the settings becomes its company's: one that holds no table at
/// all gets every table and seed row of the blank payroll database
/// (NapraviPraznuBazu, one transaction). A database holding any table, and
/// any database that is not a server's, is left as it is. False when the
/// catalogue could not be read (the reason on the connection) or the tables
/// were not made (the failure handed to `pitanja`). `procitane`, when given,
/// gets the server database's tables (TabeleBaze) when it had some, so that
/// the check of the company that follows need not read the catalogue again.
bool PripremiNovuBazuServera(Connection& konekcija, PitanjaKorisniku& pitanja,
                             std::optional<QStringList>* procitane = nullptr);

/// The blank payroll database of the data folder: "PlataBlanko.db" in
/// gPutBaze (the program's home folder while no data folder is set).
QString PutanjaPrazneBaze();
/// The blank database's file name in the data folder.
inline const QString kFajlPrazneBaze = QStringLiteral("PlataBlanko.db");

/// Makes the blank payroll database when it is missing. It is built in a
/// temporary file beside it and renamed at the end, so that no half-made
/// blank database ever lies in the data folder. True when it exists
/// afterwards; an existing file is never touched. A failure is reported
/// through `pitanja`.
bool NapraviPlataBlanko(PitanjaKorisniku& pitanja);

}  // namespace orsek
