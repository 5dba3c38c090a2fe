#pragma once

// Whether the desktop has a program that opens a kind of file: the same
// associations the desktop's own "open with" reads (the mimeapps.list files
// and the mimeinfo.cache of the application folders of the XDG base folders).

#include <QString>

namespace orsek {

/// The media type of an Excel workbook (.xlsx).
inline const QString kVrstaXlsx = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

/// True when some installed desktop application is registered for the media
/// type `vrsta` (as a default, an added association or in the cache of the
/// application folders) and its desktop file exists. False when none is, or
/// when the association files cannot be read.
bool ImaProgramZaVrstu(const QString& vrsta);

}  // namespace orsek
