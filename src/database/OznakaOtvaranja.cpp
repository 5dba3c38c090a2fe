/*
 * Takes a marker file beside a database file by holding an exclusive flock on it, so the lock
 * tells running work from interrupted work. The constructor opens or creates the file, locks it
 * without waiting and confirms that the path still names the locked file. Writing and removal act
 * only while the descriptor is held; the destructor closes it and leaves the file in place.
 */
#include "database/OznakaOtvaranja.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orsek {

QString OznakaOtvaranja::putanja(const QString& fajl) {
  return fajl + QStringLiteral(".otvaranje");
}

bool OznakaOtvaranja::postoji(const QString& fajl) {
  return QFileInfo::exists(putanja(fajl));
}

OznakaOtvaranja::OznakaOtvaranja(const QString& fajl, bool napravi) : m_putanja(putanja(fajl)) {
  const QByteArray ime = QFile::encodeName(m_putanja);
  // A mark removed by its owner between our open and our lock is no longer
  // the mark: the loop takes the one that is there then, or makes it anew.
  for (int pokusaj = 0; pokusaj < 100; ++pokusaj) {
    bool nova = false;
    int fd = -1;
    if (napravi) {
      fd = ::open(ime.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      nova = fd >= 0;
    }
    if (fd < 0 && (!napravi || errno == EEXIST)) fd = ::open(ime.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      // The mark existed at the exclusive create but was gone at the plain open, so another round
      // tries to create it.
      if (errno == ENOENT && napravi) continue;
      m_kod = errno;
      m_stanje = errno == ENOENT ? Stanje::Nema : Stanje::Greska;
      return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      m_kod = errno;
      ::close(fd);
      m_stanje = m_kod == EWOULDBLOCK ? Stanje::Zauzeta : Stanje::Greska;
      return;
    }
    struct stat otvoren {};
    struct stat naDisku {};
    // The lock belongs to the opened inode, not to the name. If the owner unlinked the mark before
    // our flock, we hold a nameless file while another process may lock a new one, hence the
    // device and inode comparison.
    if (::fstat(fd, &otvoren) != 0 || ::stat(ime.constData(), &naDisku) != 0 || otvoren.st_ino != naDisku.st_ino ||
        otvoren.st_dev != naDisku.st_dev) {
      ::close(fd);
      if (!napravi && ::access(ime.constData(), F_OK) != 0) {
        m_stanje = Stanje::Nema;
        return;
      }
      continue;
    }
    m_fd = fd;
    m_stanje = nova ? Stanje::Nova : Stanje::Ostavljena;
    return;
  }
  m_kod = EAGAIN;
  m_stanje = Stanje::Greska;
}

OznakaOtvaranja::~OznakaOtvaranja() {
  if (m_fd >= 0) ::close(m_fd);
}

QByteArray OznakaOtvaranja::sadrzaj() const {
  // Reads by path without needing the lock, so a mark in state Zauzeta can be read too.
  QFile f(m_putanja);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool OznakaOtvaranja::upisi(const QByteArray& sadrzaj) {
  if (m_fd < 0) return false;
  // A short pwrite sets no errno; the zero left here is then reported as ENOSPC.
  errno = 0;
  if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, sadrzaj.constData(), sadrzaj.size(), 0) != sadrzaj.size() ||
      ::fsync(m_fd) != 0) {
    m_kod = errno == 0 ? ENOSPC : errno;
    return false;
  }
  return true;
}

void OznakaOtvaranja::ukloni() {
  if (m_fd < 0) return;
  // Removed while still held: nobody can take it as cut off in between.
  ::unlink(QFile::encodeName(m_putanja).constData());
  ::close(m_fd);
  // Keeps the destructor from closing the descriptor twice, and makes later upisi calls return
  // false.
  m_fd = -1;
}

}  // namespace orsek
