#pragma once

// The access mode of files in tests of what the program makes, and a
// permissive umask for the length of one test.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace orsek::test {

/// Sets the process's umask for its lifetime: what the program makes must not
/// depend on it.
class Umask {
 public:
  explicit Umask(mode_t maska) : m_stara(::umask(maska)) {}
  ~Umask() { ::umask(m_stara); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t m_stara;
};

/// The permission bits of a file or folder (07777 when it cannot be read).
inline mode_t modFajla(const QString& putanja) {
  struct stat s {};
  return ::stat(QFile::encodeName(putanja).constData(), &s) == 0 ? (s.st_mode & 0777) : 07777;
}

/// Every file under `folder` (the folder itself and hidden entries included,
/// links not followed) that is open to anyone but its owner: a file not 0600,
/// a folder not 0700; each as "path mode" in octal, the path relative to
/// `folder`'s parent.
inline QStringList nisuSamoVlasnika(const QString& folder) {
  QStringList otvoreni;
  const QDir roditelj = QFileInfo(folder).dir();
  const auto proveri = [&](const QString& putanja) {
    const QFileInfo info(putanja);
    const mode_t mod = modFajla(putanja);
    if (mod != (info.isDir() ? 0700u : 0600u))
      otvoreni << roditelj.relativeFilePath(putanja) + QStringLiteral(" %1").arg(mod, 0, 8);
  };
  proveri(folder);
  for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    proveri(it.next());
  return otvoreni;
}

}  // namespace orsek::test
