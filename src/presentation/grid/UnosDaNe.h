#pragma once

// A yes/no cell of a grid as the user types it: "Da" or "Ne" as the grid
// shows it, or 1 and 0. Whatever the database keeps the field in (a truth
// value on the server, a whole number in the embedded file), a typed value
// becomes one of the two, never a third number and never an empty field.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace orsek {

/// The truth value of a typed yes/no cell: "Da" and "1" are yes, "Ne" and
/// "0" are no, the words in any letter case, blanks around ignored. nullopt
/// for anything else, an empty cell included.
std::optional<bool> ProcitajDaNe(QStringView tekst);

/// The value to store in a yes/no field the database hands over as `tip`: a
/// truth value where it is one, else 1 or 0.
QVariant VrednostDaNe(bool da, QMetaType tip);

/// What the user is told when a yes/no cell refused the typed `tekst`; the
/// cell keeps what it held.
QString PorukaDaNe(const QString& tekst);

}  // namespace orsek
