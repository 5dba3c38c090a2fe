#pragma once

// The save dialog of the files made for sending to the tax administration.

#include <QString>
#include <QStringList>

class QWidget;

namespace orsek {

/// `ime` with the extension of the chosen name filter `izabrani` ("Text
/// fajl (*.csv)") added, unless it already ends in one of `filteri`'s.
QString SaNastavkomFiltera(const QString& ime, const QStringList& filteri, const QString& izabrani);

/// Asks where the file goes ("Snimanje podataka za slanje": a text file
/// *.csv, the default, or an Excel file *.xls), starting from `predlog`; a
/// relative `predlog` is taken in the report folder (made when missing).
/// The chosen full name, always ending in the chosen kind's extension, or
/// an empty text when cancelled.
QString IzborFajlaZaSlanje(QWidget* roditelj, const QString& predlog);

}  // namespace orsek
