#pragma once

#include <QString>

namespace orsek {

/// The program's writable home folder: $ORSEK_HOME when set, else ~/vrkpro.
/// It holds the per-workstation settings, the error log, temporary and export
/// files; it is created (with its parents) on first need by the writers.
QString homeFolder();

/// The folder of the files the program ships (the settings seed, the default
/// report definitions, templates): share/orsek beside the installed program,
/// or the source tree's data/ folder when running from a build.
QString shippedDataFolder();

/// The folder where reports are written (RTF, HTML, PDF and saved previews).
QString reportFolder();

/// How a message names a file: a file of the user (the export chosen, the
/// company's database, a file under the program's home folder) by its full
/// path, so it can be found; a file the program ships or finds beside itself,
/// and a bare name, by the file's name alone, for the user never chose that
/// folder.
QString fajlZaPoruku(const QString& putanja);

/// Joins a folder and a file name with exactly one separator.
QString joinPath(const QString& folder, const QString& name);

/// The program title that windows, messages and setting sections carry.
QString programTitle();

}  // namespace orsek
