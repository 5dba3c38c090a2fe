#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

/// Writes `tekst` in Windows-1250 from `izlaz` on, which has room for one
/// byte per character (tekst.size()), when it can stand as a field of a
/// comma-separated file: no comma, no line break, every character in the
/// code page. Returns the end of what was written; nullptr otherwise
/// (ProveraPoljaCsv tells why).
char* UpisiPoljeCsv(QStringView tekst, char* izlaz);

/// Gathers the texts a comma-separated Windows-1250 file cannot carry as its
/// fields: it has no quoting, so a comma or a line break would shift the
/// fields, and a character outside the code page would be lost.
class ProveraPoljaCsv {
 public:
  /// Checks a text; a refused one is noted with `gde` (which row, which data).
  void proveri(const QString& gde, const QString& tekst);
  bool uredu() const { return m_problemi.isEmpty(); }
  /// "Podaci nisu snimljeni. ..." followed by a line per refused text.
  QString greska() const;

 private:
  QStringList m_problemi;
};

}  // namespace orsek
