#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace orsek {

/// A settings file of sections and keys ("[Sekcija]", "Kljuc=Vrednost").
/// Sections and keys compare without regard to case; every other line
/// (comments, blank lines, lines it does not understand) is kept as it was.
/// Files are UTF-8; a file that is not valid UTF-8 is read as Windows-1250 (a
/// file left by the Windows program) and written back in that code page, and
/// Windows line ends stay Windows line ends. Files are replaced whole on save,
/// so a crash during a write never leaves half a file.
class IniFile {
 public:
  /// How long a write waits for other processes' writes of the same file. A
  /// lock file gives no turns: a process writing many keys in a row (the
  /// defaults written back at start-up, over a slow shared folder) may keep
  /// the file for seconds before a waiting one gets it.
  static constexpr std::chrono::milliseconds kLockWait{10000};

  /// Reads the file. A missing file gives an empty store and true; false when
  /// it exists but cannot be read, or is neither UTF-8 nor Windows-1250 (the
  /// reason in errorString()).
  bool load(const QString& path);
  /// Writes the file atomically, creating its folder, in the code page it was
  /// read in; false on failure, and when a character has no place in that
  /// code page (nothing is written then).
  bool save(const QString& path);

  /// Sets one key of the file at `path` as one write among other processes
  /// writing the same file: takes the file's lock (a ".lock" file beside it),
  /// waiting at most `lockWait`, reads the file afresh under it, sets the key
  /// and replaces the file before letting the lock go. On the window's thread
  /// a wait of more than a moment shows a busy bar naming the file and keeps
  /// the windows painted until the lock is had or the wait ends. False, with the reason
  /// in errorString() and the file as it was, when the lock is not had in
  /// time, the file cannot be read or written, or acceptsEntry() refuses the
  /// key. The store then holds the file as written (or as read).
  bool writeKey(const QString& path, const QString& section, const QString& key, const QString& value,
                std::chrono::milliseconds lockWait = kLockWait);

  /// Whether setValue() takes this section, key and value.
  static bool acceptsEntry(const QString& section, const QString& key, const QString& value);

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

  enum class Encoding { Utf8, Windows1250 };

  QStringList m_lines;
  QString m_error;
  Encoding m_encoding = Encoding::Utf8;
  bool m_crlf = false;
};

}  // namespace orsek
