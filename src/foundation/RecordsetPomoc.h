#pragma once

// What the files of the recordset share: the order of two values of a field
// and the reading of a date that SQLite keeps as text.

#include <QDate>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>

namespace orsek::recordset {

/// Whether values of the type are numbers (truth values count as 0 and 1).
bool isNumericType(QMetaType type);

/// Orders two values of one field: nulls first, numbers by value (drivers give
/// exact decimals as text), dates by date, text by the alphabet of names.
int compareValues(const QVariant& a, const QVariant& b, QMetaType fieldType);

/// A date stored as text as the date type of its column, each text read once:
/// the dates of a table repeat (a month's first day, a hire date shared by
/// many), and reading one as a local date and time asks the system for the
/// time zone every time.
QVariant storedDateOnce(const QVariant& stored, QMetaType::Type type, QHash<QString, QVariant>& read);

}  // namespace orsek::recordset
