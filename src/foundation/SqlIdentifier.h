#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace orsek {

class Connection;

/// True for a plain SQL name (a letter or '_', then letters, digits or '_', at
/// most 63 characters). Table and column names are only ever pasted into SQL
/// after this test; values never are.
bool isSqlIdentifier(QStringView name);

/// The columns of a table as the database reports them (names in the
/// database's own letter case); empty when the table does not exist.
QStringList tableColumns(Connection& connection, const QString& table);

/// The columns of several tables read at once, by each table's name as given
/// (see tableColumns); a table that does not exist, or every one when the
/// database cannot be read, has none.
QHash<QString, QStringList> tablesColumns(Connection& connection, const QStringList& tables);

}  // namespace orsek
