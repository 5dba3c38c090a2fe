#include "foundation/CeoFajl.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orsek {

namespace {

/// The folder's own entry is synced too, so that the new name survives a
/// power cut as well as the data. A file system that cannot sync a folder is
/// no reason to fail.
void sinhronizujFolder(const QString& putanja) {
  const int fd = ::open(QFile::encodeName(QFileInfo(putanja).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

/// The path written to: a link's target rather than the link itself, so that
/// replacing the file leaves the link in place.
QString stvarnaPutanja(const QString& putanja) {
  const QFileInfo info(putanja);
  return info.isSymLink() ? info.symLinkTarget() : putanja;
}

}  // namespace

QString RazlogGreskeFajla(int kod) {
  if (kod == ENOSPC || kod == EDQUOT) return QStringLiteral("nema prostora na disku");
  if (kod == EFBIG) return QStringLiteral("fajl je veći nego što disk dozvoljava");
  return QString::fromLocal8Bit(std::strerror(kod));
}

CeoFajl::CeoFajl(const QString& putanja, Prava prava) : m_putanja(stvarnaPutanja(putanja)), m_prava(prava) {}

CeoFajl::~CeoFajl() { odustani(); }

bool CeoFajl::neuspeh(int kod) {
  if (m_kod == 0) {
    m_kod = kod;
    m_greska = RazlogGreskeFajla(kod);
    setErrorString(m_greska);
  }
  return false;
}

void CeoFajl::ukloniPrivremeni() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_privremeni.isEmpty()) ::unlink(m_privremeni.constData());
  m_privremeni.clear();
}

bool CeoFajl::otvori() {
  if (isOpen()) return true;
  m_kod = 0;
  m_greska.clear();
  const QFileInfo cilj(m_putanja);
  struct stat postojeci {};
  const bool imaPostojeci = ::stat(QFile::encodeName(m_putanja).constData(), &postojeci) == 0;
  // The rights are given when the file is made, never widened later: a file
  // of the owner's alone is never open to anybody else, not even empty.
  const mode_t mod = m_prava == Prava::Vlasnika || imaPostojeci ? 0600 : 0666;
  const QString osnova = cilj.absolutePath() + QStringLiteral("/.") + cilj.fileName() + QLatin1Char('.');
  for (int pokusaj = 0; pokusaj < 100 && m_fd < 0; ++pokusaj) {
    const QString ime = osnova + QString::number(QRandomGenerator::global()->generate(), 36);
    m_privremeni = QFile::encodeName(ime);
    m_fd = ::open(m_privremeni.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mod);
    if (m_fd < 0 && errno != EEXIST) break;
  }
  if (m_fd < 0) {
    const int kod = errno;
    m_privremeni.clear();
    neuspeh(kod);
    m_greska += QStringLiteral(": ") + m_putanja;
    return false;
  }
  if (m_prava == Prava::KaoPostojeci && imaPostojeci) ::fchmod(m_fd, postojeci.st_mode & 07777);
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  return true;
}

qint64 CeoFajl::writeData(const char* podaci, qint64 duzina) {
  // After the first failure nothing more goes in: the file is lost anyway and
  // the first reason is the one to report.
  if (m_fd < 0 || m_kod != 0) return -1;
  qint64 upisano = 0;
  while (upisano < duzina) {
    const ssize_t n = ::write(m_fd, podaci + upisano, static_cast<size_t>(duzina - upisano));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      neuspeh(n < 0 ? errno : ENOSPC);
      return -1;
    }
    upisano += n;
  }
  return upisano;
}

qint64 CeoFajl::readData(char*, qint64) { return -1; }

bool CeoFajl::seek(qint64 pozicija) {
  if (m_fd < 0 || ::lseek(m_fd, static_cast<off_t>(pozicija), SEEK_SET) < 0) return false;
  return QIODevice::seek(pozicija);
}

bool CeoFajl::zavrsi() {
  if (m_fd < 0) {
    if (m_kod == 0) neuspeh(EBADF);
    return false;
  }
  // A file system may report a full disk only when the data reach it, at
  // the sync or at the close, so both count like the writes.
  if (m_kod == 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) neuspeh(errno);
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0 && m_kod == 0) neuspeh(errno);
  QIODevice::close();
  if (m_kod != 0) {
    ukloniPrivremeni();
    return false;
  }
  // rename() replaces the target in one step on the same file system.
  if (::rename(m_privremeni.constData(), QFile::encodeName(m_putanja).constData()) != 0) {
    neuspeh(errno);
    ukloniPrivremeni();
    return false;
  }
  m_privremeni.clear();
  sinhronizujFolder(m_putanja);
  return true;
}

void CeoFajl::odustani() {
  if (isOpen()) QIODevice::close();
  ukloniPrivremeni();
}

QString SnimiCeoFajl(const QString& putanja, const QByteArray& sadrzaj, CeoFajl::Prava prava) {
  CeoFajl fajl(putanja, prava);
  if (!fajl.otvori()) return fajl.greska();
  if (fajl.write(sadrzaj) != sadrzaj.size() || !fajl.zavrsi()) {
    const QString razlog = fajl.greska();
    fajl.odustani();
    return razlog;
  }
  return {};
}

QString ZameniFajl(const QString& privremeni, const QString& putanja) {
  if (std::rename(QFile::encodeName(privremeni).constData(), QFile::encodeName(putanja).constData()) != 0) {
    const QString razlog = RazlogGreskeFajla(errno);
    QFile::remove(privremeni);
    return razlog;
  }
  return {};
}

}  // namespace orsek
