#pragma once

namespace orsek {

class Connection;

/// Gives the OPD1 table of an older database its unique key on (Godina,
/// Mesec) when it has no index yet and holds no two rows of one month; a
/// table with such rows is left as it is. False on a database failure.
bool NadogradiKljucOPD1(Connection& konekcija);

}  // namespace orsek
