#pragma once

// How report fields turn values into text: amounts with the regional grouping
// and decimals, zero-padded codes, dates.

#include <QLocale>
#include <QString>
#include <QVariant>

namespace orsek {

/// The number and date conventions of printed reports, the program's own
/// (FormatPrograma: "1.234,56", "05.03.2024").
QLocale lokalIzvestaja();

/// The text of a value under a field's format:
/// - numeric patterns of '#', '0', ',' and '.': "#,##0.00" groups thousands
///   and shows two decimals, "0.0000" four decimals, "0000" pads a code to
///   four digits; amounts are rounded half to even and never pass through
///   floating point;
/// - the names "Currency" (as "#,##0.00") and "Date" (as "dd.MM.yyyy");
/// - any other pattern is a date pattern ("dd.MM.yyyy", "MM/yyyy", "HH:mm").
/// Without a format: dates as "dd.MM.yyyy", amounts with a decimal comma and
/// no grouping ("1234,50"), yes/no as "Da"/"Ne", text as it is. A value the format does not fit (text under a numeric
/// format) is shown as it is; null gives empty text.
QString formatirajVrednost(const QVariant& vrednost, const QString& format);

}  // namespace orsek
