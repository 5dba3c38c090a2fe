#pragma once

#include <QStringList>

#include <optional>

namespace orsek {

class Connection;

/// A month has one report header made from its runs: the fill makes it once
/// and every later fill of the month, from any workstation, writes into it.
/// Headers made by hand (Broj -2) may be as many as the user wants.
/// Makes the key on a new IOPDobr table; false on a database failure.
bool NapraviKljucIOPDobr(Connection& konekcija);

/// Gives an older IOPDobr the same key when it has none and no month holds
/// two headers made from runs. Such months are left as they are and listed
/// ("2024/05"); an empty list when the key is there. nullopt on a database
/// failure.
std::optional<QStringList> NadogradiKljucIOPDobr(Connection& konekcija);

}  // namespace orsek
