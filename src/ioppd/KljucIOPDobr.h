#pragma once

#include "foundation/ConnectionString.h"
#include "foundation/JednoCitanjeSeme.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace orsek {

class Connection;

/// Every payment of a month has one report header: the fill of a run makes
/// it once and every later fill of that run, from any workstation, writes
/// into it, while a second run of the month (a bonus or a correction paid
/// later) gets a header of its own. Headers made by hand (Broj -2) may be as
/// many as the user wants. Makes the key on a new IOPDobr table; false on a
/// database failure.
bool NapraviKljucIOPDobr(Connection& konekcija);

/// Gives an older IOPDobr the same key (in place of the older one of a
/// header a month) when it has none and no run holds two headers of one
/// month. Such months are left as they are and listed ("2024/05/3", year,
/// month and run); an empty list when the key is there. nullopt on a
/// database failure.
std::optional<QStringList> NadogradiKljucIOPDobr(Connection& konekcija);

/// The questions NadogradiKljucIOPDobr asks of a database that has its key.
std::vector<Proba> ProbeKljucaIOPDobr(DbKind vrsta);

}  // namespace orsek
