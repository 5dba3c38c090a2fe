#include "foundation/CeoFajl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace orsek {

namespace {

/// How many links a chain may have, as the system itself allows.
constexpr int kNajviseVeza = 40;

/// The folder's own entry is synced too, so that the new name survives a
/// power cut as well as the data. A file system that cannot sync a folder is
/// no reason to fail.
void sinhronizujFolder(const QString& putanja) {
  const int fd = ::open(QFile::encodeName(QFileInfo(putanja).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

/// The hidden name of a file beside `putanja` that is not yet (or no longer)
/// the target: ".<name>.<six letters or digits>".
QByteArray skrivenoIme(const QString& putanja) {
  static constexpr char kZnaci[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const QFileInfo cilj(putanja);
  QString ime = cilj.absolutePath() + QStringLiteral("/.") + cilj.fileName() + QLatin1Char('.');
  for (int i = 0; i < 6; ++i) ime += QLatin1Char(kZnaci[QRandomGenerator::global()->bounded(36)]);
  return QFile::encodeName(ime);
}

/// A target its owner made read-only: no write bit at all, or none for us.
bool samoZaCitanje(const QByteArray& putanja) {
  struct stat s {};
  if (::stat(putanja.constData(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
  return (s.st_mode & 0222) == 0 || ::access(putanja.constData(), W_OK) != 0;
}

/// Makes the temporary file `ime` and locks it for as long as it is open: a
/// file nobody holds locked is a killed write's, which the next write of the
/// same target removes. -1 with errno when it cannot be made.
int napraviZakljucan(const QByteArray& ime, mode_t mod) {
  const int fd = ::open(ime.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mod);
  if (fd < 0) return -1;
  struct stat s {};
  // Another write's clean-up may have taken the file for a killed one in
  // the moment before the lock: then it is gone, and another name is tried.
  if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &s) != 0 || s.st_nlink == 0) {
    ::close(fd);
    errno = EEXIST;
    return -1;
  }
  return fd;
}

/// Keeps the earlier content of `putanja` under a hidden name (a second link
/// to it, or a copy where the file system has no links). Empty when there is
/// no earlier file; nullopt with errno when it cannot be kept.
std::optional<QByteArray> sacuvajStari(const QString& putanja) {
  const QByteArray cilj = QFile::encodeName(putanja);
  if (::access(cilj.constData(), F_OK) != 0) return QByteArray();
  for (int pokusaj = 0; pokusaj < 100; ++pokusaj) {
    const QByteArray ime = skrivenoIme(putanja);
    if (::link(cilj.constData(), ime.constData()) == 0) return ime;
    if (errno == EEXIST) continue;
    if (QFile::copy(putanja, QFile::decodeName(ime))) return ime;
    return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace

QString RazlogGreskeFajla(int kod) {
  if (kod == ENOSPC || kod == EDQUOT) return QStringLiteral("nema prostora na disku");
  if (kod == EFBIG) return QStringLiteral("fajl je veći nego što disk dozvoljava");
  return QString::fromLocal8Bit(std::strerror(kod));
}

bool NemaMestaNaDisku(const QString& folder) {
  struct statvfs s {};
  return ::statvfs(QFile::encodeName(folder).constData(), &s) == 0 && s.f_bavail == 0;
}

QString StvarnaPutanja(const QString& putanja) {
  QString tekuca = putanja;
  for (int i = 0; i < kNajviseVeza; ++i) {
    const QFileInfo info(tekuca);
    if (!info.isSymLink()) break;
    tekuca = info.symLinkTarget();
  }
  return tekuca;
}

CeoFajl::CeoFajl(const QString& putanja, Prava prava) : m_putanja(StvarnaPutanja(putanja)), m_prava(prava) {}

CeoFajl::~CeoFajl() {
  odustani();
}

bool CeoFajl::neuspeh(int kod) {
  if (m_kod == 0) {
    m_kod = kod;
    m_greska = RazlogGreskeFajla(kod);
    setErrorString(m_greska);
  }
  return false;
}

void CeoFajl::ukloniPrivremeni() {
  if (!m_privremeni.isEmpty()) ::unlink(m_privremeni.constData());
  m_privremeni.clear();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void CeoFajl::ukloniOstatke() const {
  const QFileInfo cilj(m_putanja);
  const QDir folder = cilj.absoluteDir();
  // ".<name>.<six>" and, for an archive whose packer wrote its own file
  // beside ours, ".<name>.<six>.<six>"; a database written by name (a copy
  // of a company) also leaves its journal, ".<name>.<six>-journal".
  const QString oblik =
      QStringLiteral("^\\.") + QRegularExpression::escape(cilj.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}");
  const QRegularExpression ostatak(oblik + QStringLiteral("(\\.[A-Za-z0-9]{6})?$"));
  const QRegularExpression dnevnik(oblik + QStringLiteral("(-journal|-wal|-shm)$"));
  const QStringList imena = folder.entryList({QLatin1Char('.') + cilj.fileName() + QStringLiteral(".*")},
                                             QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& ime : imena) {
    if (!ostatak.match(ime).hasMatch()) continue;
    const QByteArray put = QFile::encodeName(folder.filePath(ime));
    const int fd = ::open(put.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A write in progress holds its file locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(put.constData());
    ::close(fd);
  }
  // A journal goes with its file: one whose file is gone belongs to no write.
  for (const QString& ime : imena) {
    const QRegularExpressionMatch m = dnevnik.match(ime);
    if (!m.hasMatch()) continue;
    const QString fajl = ime.left(m.capturedStart(1));
    if (!QFileInfo::exists(folder.filePath(fajl))) QFile::remove(folder.filePath(ime));
  }
}

bool CeoFajl::otvori() {
  if (isOpen()) return true;
  m_kod = 0;
  m_greska.clear();
  m_poImenu = false;
  const QByteArray cilj = QFile::encodeName(m_putanja);
  if (samoZaCitanje(cilj)) {
    m_kod = EACCES;
    m_greska = QStringLiteral("fajl je samo za čitanje: ") + m_putanja;
    setErrorString(m_greska);
    return false;
  }
  ukloniOstatke();
  struct stat postojeci {};
  const bool imaPostojeci = ::stat(cilj.constData(), &postojeci) == 0;
  // The rights are given when the file is made, never widened later: a file
  // of the owner's alone is never open to anybody else, not even empty.
  for (int pokusaj = 0; pokusaj < 100 && m_fd < 0; ++pokusaj) {
    m_privremeni = skrivenoIme(m_putanja);
    m_fd = napraviZakljucan(m_privremeni, 0600);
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

QString CeoFajl::privremenaPutanja() const {
  return QFile::decodeName(m_privremeni);
}

void CeoFajl::neuspehBiblioteke(const QString& opis, int kod) {
  if (m_kod != 0) return;
  if (kod == ENOSPC || kod == EDQUOT || kod == EFBIG) {
    neuspeh(kod);
  } else if (NemaMestaNaDisku(QFileInfo(m_putanja).absolutePath())) {
    // Libraries tell a failed write in their own words; a disk without room
    // is what the user can do something about.
    neuspeh(ENOSPC);
  } else {
    m_kod = kod != 0 ? kod : EIO;
    m_greska = opis;
    setErrorString(m_greska);
  }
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

qint64 CeoFajl::readData(char*, qint64) {
  return -1;
}

bool CeoFajl::seek(qint64 pozicija) {
  if (m_fd < 0 || ::lseek(m_fd, static_cast<off_t>(pozicija), SEEK_SET) < 0) return false;
  return QIODevice::seek(pozicija);
}

bool CeoFajl::zatvori() {
  if (m_fd < 0) {
    if (m_kod == 0) neuspeh(EBADF);
    return false;
  }
  if (isOpen()) QIODevice::close();
  // A file system may report a full disk only when the data reach it, at
  // the sync, so that counts like the writes. A library may have put a file
  // of its own under the temporary name: that one is synced by its name.
  auto sinhronizuj = [this](int fd) {
    if (m_kod == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) neuspeh(errno);
  };
  sinhronizuj(m_fd);
  if (m_poImenu && m_kod == 0) {
    const int fd = ::open(m_privremeni.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      neuspeh(errno);
    } else {
      sinhronizuj(fd);
      ::close(fd);
    }
  }
  if (m_kod != 0) {
    ukloniPrivremeni();
    return false;
  }
  return true;
}

bool CeoFajl::postavi() {
  // rename() replaces the target in one step on the same file system. The
  // temporary file stays locked until it has the target's name.
  if (::rename(m_privremeni.constData(), QFile::encodeName(m_putanja).constData()) != 0) {
    neuspeh(errno);
    ukloniPrivremeni();
    return false;
  }
  m_privremeni.clear();
  ::close(m_fd);
  m_fd = -1;
  sinhronizujFolder(m_putanja);
  return true;
}

bool CeoFajl::zavrsi() {
  return zatvori() && postavi();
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

QString ZavrsiZajedno(const std::vector<CeoFajl*>& fajlovi) {
  auto odustaniOdSvih = [&fajlovi] {
    for (CeoFajl* f : fajlovi) f->odustani();
  };
  for (CeoFajl* f : fajlovi) {
    if (!f->zatvori()) {
      const QString razlog = f->greska() + QStringLiteral(": ") + f->putanja();
      odustaniOdSvih();
      return razlog;
    }
  }
  std::vector<QByteArray> stari;
  auto ukloniStare = [&stari] {
    for (const QByteArray& s : stari)
      if (!s.isEmpty()) ::unlink(s.constData());
  };
  for (CeoFajl* f : fajlovi) {
    const std::optional<QByteArray> s = sacuvajStari(f->putanja());
    if (!s) {
      const QString razlog = RazlogGreskeFajla(errno) + QStringLiteral(": ") + f->putanja();
      ukloniStare();
      odustaniOdSvih();
      return razlog;
    }
    stari.push_back(*s);
  }
  for (std::size_t i = 0; i < fajlovi.size(); ++i) {
    if (fajlovi[i]->postavi()) continue;
    const QString razlog = fajlovi[i]->greska() + QStringLiteral(": ") + fajlovi[i]->putanja();
    // The files already in place go back to what they were.
    for (std::size_t j = 0; j < i; ++j) {
      const QByteArray cilj = QFile::encodeName(fajlovi[j]->putanja());
      if (stari[j].isEmpty())
        ::unlink(cilj.constData());
      else if (::rename(stari[j].constData(), cilj.constData()) == 0)
        stari[j].clear();
    }
    ukloniStare();
    odustaniOdSvih();
    return razlog;
  }
  ukloniStare();
  return {};
}

}  // namespace orsek
