#pragma once

#include <QHash>
#include <QString>

namespace orsek {

class Connection;

/// The defined lengths of the text columns of a table that have one
/// ("VARCHAR(20)" gives 20), by column name in lower case. Columns without a
/// defined length (TEXT, numbers, dates) are absent. Empty when the table does
/// not exist or cannot be read; the connection's errors then say why.
QHash<QString, int> DuzineTekstKolona(Connection& konekcija, const QString& tabela);

}  // namespace orsek
