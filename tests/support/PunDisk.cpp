/*
 * Mounts a tmpfs of a fixed size over a temporary folder and fills it through one filler file, so
 * that deleting that file frees the space again. A failed mount is kept as a reason instead of
 * failing the test.
 */
#include "support/PunDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace orsek::test {

namespace {
const char* const kPunilo = ".punilo";
}

PunDisk::PunDisk(qint64 velicina) {
  if (!m_folder.isValid()) {
    m_razlog = QStringLiteral("no temporary folder");
    return;
  }
  const QByteArray opcije = "size=" + QByteArray::number(velicina) + ",mode=0755";
  if (::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              opcije.constData()) != 0) {
    m_razlog = QStringLiteral("mounting a tmpfs failed (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  m_montiran = true;
}

PunDisk::~PunDisk() {
  // MNT_DETACH lets the unmount succeed while a file on the disk is still open. It runs before
  // m_folder's own destructor removes the folder.
  if (m_montiran) ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

QString PunDisk::putanja(const QString& ime) const {
  return m_folder.filePath(ime);
}

void PunDisk::napuni() {
  const int fd = ::open(QFile::encodeName(putanja(QLatin1String(kPunilo))).constData(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const QByteArray blok(4096, 'x');
  // A short write only lowers the size of the next one: after 1000 bytes fit, 1000 are tried. The
  // loop ends at 0 or -1.
  for (qint64 n = blok.size(); n > 0;) n = ::write(fd, blok.constData(), static_cast<size_t>(n));
  // The last partial page as well, byte by byte.
  while (::write(fd, "x", 1) == 1) {
  }
  ::close(fd);
}

void PunDisk::oslobodi() {
  QFile::remove(putanja(QLatin1String(kPunilo)));
}

QStringList PunDisk::imena() const {
  QStringList imena = QDir(koren()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  // The filler is hidden by its dot, but QDir::Hidden lists it too.
  imena.removeAll(QLatin1String(kPunilo));
  return imena;
}

void UpisiFajl(const QString& putanja, const QByteArray& sadrzaj) {
  QFile f(putanja);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << putanja.toStdString();
  ASSERT_EQ(f.write(sadrzaj), sadrzaj.size());
}

QByteArray ProcitajFajl(const QString& putanja) {
  QFile f(putanja);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace orsek::test
