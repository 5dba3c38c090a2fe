#pragma once

#include <QString>

namespace orsek {

class Connection;

/// Why the company database on `konekcija` cannot take a write now, in one
/// sentence of what happened and what to do: a file that is read-only, or
/// one another program is writing to and holds. Empty when it can (and for a
/// server database, which says so on the write itself). Takes the write lock
/// for a moment and lets it go: nothing is written.
QString RazlogBezUpisa(Connection& konekcija);

}  // namespace orsek
