#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orsek {

/// Text in the Central European code page Windows-1250, converted through
/// iconv. Every character of the code page maps to exactly one byte, so a
/// text converted one way and back comes out unchanged.

/// The bytes read as Windows-1250 text; nullopt when a byte stands for no
/// character in that code page (0x81, 0x83, 0x88, 0x90, 0x98).
std::optional<QString> izWindows1250(const QByteArray& bajtovi);

/// The text written in Windows-1250; nullopt when a character has no place in
/// that code page (Cyrillic, for one), nothing being replaced. `nedostaje`,
/// when given, receives the first such character.
std::optional<QByteArray> uWindows1250(const QString& tekst, QString* nedostaje = nullptr);

}  // namespace orsek
