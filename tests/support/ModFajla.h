#pragma once

// The access mode of files in tests of what the program makes, and a
// permissive umask for the length of one test.

#include <QFile>
#include <QString>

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

}  // namespace orsek::test
