#pragma once

// The save dialog of the program, and the files made for sending to the tax
// administration that it saves.

#include <QString>
#include <QStringList>

class QWidget;

namespace orsek {

class PitanjaKorisniku;

/// `ime` with the extension of the chosen name filter `izabrani` ("Text
/// fajl (*.csv)") added, unless it already ends in one of `filteri`'s.
QString SaNastavkomFiltera(const QString& ime, const QStringList& filteri, const QString& izabrani);

/// The save dialog under `naslov`, starting from `predlog` (a relative name
/// is taken in the report folder, made when missing), offering the kinds of
/// `filter` (";;" between them, the first the default). The chosen full
/// name, always ending in the chosen kind's extension, or an empty text when
/// cancelled. What the program's answers show for a file to save.
QString IzborFajlaZaSnimanje(QWidget* roditelj, const QString& naslov, const QString& predlog, const QString& filter);

/// Asks `pitanja` where the file for sending goes ("Snimanje podataka za
/// slanje": a text file *.csv, the default, or an Excel file *.xls),
/// starting from `predlog`. The chosen full name, or an empty text when
/// cancelled.
QString FajlZaSlanje(PitanjaKorisniku& pitanja, const QString& predlog);

}  // namespace orsek
