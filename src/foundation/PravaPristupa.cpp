#include "foundation/PravaPristupa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orsek {
namespace {

constexpr QFileDevice::Permissions kFajlVlasnika = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolderVlasnika =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool neuspeh(QString* greska, const QString& tekst) {
  if (greska != nullptr) *greska = tekst;
  return false;
}

}  // namespace

bool NapraviFolderVlasnika(const QString& folder, QString* greska) {
  if (folder.trimmed().isEmpty()) return neuspeh(greska, QStringLiteral("Nije zadat folder."));
  const QString cist = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (QFileInfo(cist).isDir()) return true;
  // The missing folders from the outermost in, each made with its mode rather
  // than narrowed afterwards, so that none is ever open to others.
  QStringList nedostaju;
  for (QString put = cist; !QFileInfo::exists(put) && put != QDir::rootPath(); put = QFileInfo(put).absolutePath())
    nedostaju.prepend(put);
  for (const QString& put : nedostaju) {
    if (!QDir().mkdir(put, kFolderVlasnika) && !QFileInfo(put).isDir())
      return neuspeh(greska, QStringLiteral("Nije moguće napraviti folder: ") + QDir::toNativeSeparators(put));
  }
  return QFileInfo(cist).isDir() ||
         neuspeh(greska, QStringLiteral("Nije moguće napraviti folder: ") + QDir::toNativeSeparators(cist));
}

bool NapraviFajlVlasnika(const QString& putanja, QString* greska) {
  if (putanja.trimmed().isEmpty()) return neuspeh(greska, QStringLiteral("Nije zadat fajl."));
  QFile fajl(putanja);
  // NewOnly refuses an existing name, a link included; the mode is given at
  // creation, and the umask can only take rights away from it.
  if (!fajl.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFajlVlasnika))
    return neuspeh(greska, QStringLiteral("Nije moguće napraviti fajl ") + QDir::toNativeSeparators(putanja) +
                               QStringLiteral(": ") + fajl.errorString());
  return true;
}

bool DopisiULogVlasnika(const QString& putanja, const QString& tekst) {
  NapraviFolderVlasnika(QFileInfo(putanja).absolutePath());
  QFile fajl(putanja);
  // The rights go with the creation: a log holds names and what was done.
  if (!fajl.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, kFajlVlasnika)) return false;
  const QByteArray bajtovi = tekst.toUtf8();
  return fajl.write(bajtovi) == bajtovi.size() && fajl.flush();
}

bool OgraniciNaVlasnika(const QString& putanja) {
  const QFileInfo info(putanja);
  if (!info.exists()) return false;
  return QFile::setPermissions(putanja, info.isDir() ? kFolderVlasnika : kFajlVlasnika);
}

}  // namespace orsek
