#pragma once

// The save dialog of the files made for sending to the tax administration.

#include <QString>

class QWidget;

namespace orsek {

/// Asks where the file goes ("Snimanje podataka za slanje": a text file
/// *.csv, the default, or an Excel file *.xls), starting from `predlog`; a
/// relative `predlog` is taken in the report folder (made when missing).
/// The chosen full name, or an empty text when cancelled.
QString IzborFajlaZaSlanje(QWidget* roditelj, const QString& predlog);

}  // namespace orsek
