#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orsek {

/// A settings file of sections and keys ("[Sekcija]", "Kljuc=Vrednost").
/// Sections and keys compare without regard to case; every other line
/// (comments, blank lines, lines it does not understand) is kept as it was.
/// Files are UTF-8 and are replaced whole on save, so a crash during a write
/// never leaves half a file.
class IniFile {
 public:
  /// Reads the file. A missing file gives an empty store and true; false when
  /// it exists but cannot be read (the reason in errorString()).
  bool load(const QString& path);
  /// Writes the file atomically, creating its folder; false on failure.
  bool save(const QString& path);

  /// The value of a key, or nullopt when the section or key is missing.
  /// Blanks around the value and one pair of enclosing quotes are dropped.
  std::optional<QString> value(const QString& section, const QString& key) const;
  /// Sets a key, adding the section at the end and the key at the end of its
  /// section when they are missing. Refused (false, nothing changed) when a
  /// line break in any part, a '=' in the key or a ']' in the section would
  /// make the line read back as something else.
  bool setValue(const QString& section, const QString& key, const QString& value);

  QStringList sections() const;
  QString errorString() const { return m_error; }
  /// The file's lines as they will be written.
  const QStringList& lines() const { return m_lines; }

 private:
  int sectionLine(const QString& section) const;
  int sectionEnd(int headerLine) const;
  int keyLine(int headerLine, const QString& key) const;

  QStringList m_lines;
  QString m_error;
};

}  // namespace orsek
