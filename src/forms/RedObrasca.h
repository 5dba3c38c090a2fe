#pragma once

// Writing one row of a form's table: only the columns the table has (an
// older database may lack some), by bound values.

#include "foundation/Money.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace orsek {

class Connection;

/// An amount read from the database; 0 for an empty value.
Money IznosPolja(const QVariant& vrednost);

/// Column values of one row, by column name.
using VrednostiReda = std::vector<std::pair<QString, QVariant>>;

/// The names of the table's columns in lower case; nullopt when the table
/// cannot be read.
std::optional<QSet<QString>> KoloneTabele(Connection& konekcija, const QString& tabela);

/// Adds (`nov`) or changes the row of `tabela` whose Godina and Mesec are
/// given, with the values of the columns the table has. False on a failure.
bool UpisiRedMeseca(Connection& konekcija, const QString& tabela, const QString& godina, const QString& mesec, bool nov,
                    const VrednostiReda& vrednosti);

}  // namespace orsek
