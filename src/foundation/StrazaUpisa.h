#pragma once

// Every page of a company file is read before the first write goes into it,
// without the opening waiting for that read.
//
// Reading every page costs as much as the file is large, and a company's
// file grows with every month of its history; a file damaged while nobody
// had it open (a disk or USB fault, a bad copy) passes the checks that cost
// the same at any size. So a clean opening starts reading every page on a
// connection of its own, on a thread of its own, and goes on with its work.
// Every connection of this process on that file carries a guard that SQLite
// asks before it prepares a statement: a statement that would write into the
// file waits there until the read is over, and is refused when the file was
// found damaged. Nothing is written into a damaged file, and the opening
// costs what it cost before.
//
// The read holds the file's shared lock while it runs: another process that
// commits in the meantime waits for it as it waits for any reader.

#include "foundation/BazaKompanije.h"

#include <QString>

#include <optional>

class QSqlDatabase;

namespace orsek {

/// Puts the guard on an open SQLite connection on `fajl`. Until a check of
/// the file is started it lets everything through; a connection that is no
/// SQLite connection, or a file that cannot be found, gets none.
void PostaviStrazuUpisa(const QSqlDatabase& db, const QString& fajl);

/// Starts reading every page of `fajl` beside the work, once per file in
/// this process; writes into it wait for the result from now on. Nothing
/// happens when the file's pages have been read already, or are being read.
void ProveriStraneUPozadini(const QString& fajl);

/// Records what the caller found reading every page of `fajl` itself (the
/// opening after an unclean end), so that nothing is read again and a
/// damaged file takes no writes.
void ZapamtiNalazStrana(const QString& fajl, const NalazStrana& nalaz);

/// What reading every page of `fajl` found in this process, waiting for a
/// read under way when `sacekaj` is set; nullopt when no read has been made
/// (or, without waiting, none has ended).
std::optional<NalazStrana> NalazStranaFajla(const QString& fajl, bool sacekaj);

/// The user's words for a write that the guard refused on a connection on
/// `fajl`: the file is damaged, with SQLite's words after them.
QString RazlogOdbijenogUpisa(const QString& fajl);

}  // namespace orsek
