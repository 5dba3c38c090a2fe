#include "foundation/Diskovi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>
#include <cstddef>
#include <iterator>

#include <unistd.h>

namespace orsek {

namespace {

// Kernel and desktop file systems that hold no user files: they describe the
// running system, not a drive.
constexpr const char* kSistemski[] = {
    "proc",        "sysfs",    "devtmpfs", "devpts",     "cgroup",    "cgroup2",    "securityfs",      "debugfs",
    "tracefs",     "pstore",   "bpf",      "mqueue",     "hugetlbfs", "configfs",   "fusectl",         "autofs",
    "binfmt_misc", "efivarfs", "nsfs",     "rpc_pipefs", "selinuxfs", "fuse.lxcfs", "fuse.gvfsd-fuse", "fuse.portal",
};

constexpr const char* kMrezni[] = {
    "nfs",        "nfs4",        "cifs",      "smb3",           "smbfs",     "sshfs",          "fuse.sshfs",
    "9p",         "afs",         "ceph",      "fuse.ceph",      "glusterfs", "fuse.glusterfs", "davfs",
    "fuse.davfs", "fuse.rclone", "fuse.s3fs", "fuse.curlftpfs", "lustre",    "ncpfs",          "coda",
};

constexpr const char* kOpticki[] = {"iso9660", "udf"};

constexpr const char* kMemorijski[] = {"tmpfs", "ramfs"};

// Share file systems whose device names the share as //host/share.
constexpr const char* kDijeljenja[] = {"cifs", "smb3", "smbfs"};

template <std::size_t N>
bool uSpisku(const char* const (&spisak)[N], const QByteArray& tip) {
  return std::any_of(std::begin(spisak), std::end(spisak), [&tip](const char* t) { return tip == t; });
}

// Strictly below the folder: the folder itself is not "under" it.
bool ispod(const QString& putanja, const QString& folder) {
  return putanja.size() > folder.size() + 1 && putanja.startsWith(folder) &&
         putanja.at(folder.size()) == QLatin1Char('/');
}

bool ispodIliJednako(const QString& putanja, const QString& folder) {
  return putanja == folder || ispod(putanja, folder);
}

// The kernel reports the removable flag on the whole disk, not on its
// partitions, and an encrypted or mapped volume sits on top of the real disk;
// so walk from the mounted device down to the disk before reading the flag.
bool uredjajJePrenosni(const QByteArray& device) {
  if (!device.startsWith("/dev/")) return false;
  const QString putanja = QFile::decodeName(device);
  QString uredjaj = QFileInfo(putanja).canonicalFilePath();
  if (uredjaj.isEmpty()) uredjaj = putanja;

  QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(uredjaj).fileName()).canonicalFilePath();
  if (sys.isEmpty()) return false;

  // A handful of layers (partition, crypt, LVM) is the most a real volume has.
  for (int sloj = 0; sloj < 4; ++sloj) {
    const QStringList ispodSloja = QDir(sys + QStringLiteral("/slaves")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ispodSloja.size() != 1) break;
    const QString sledeci = QFileInfo(sys + QStringLiteral("/slaves/") + ispodSloja.first()).canonicalFilePath();
    if (sledeci.isEmpty()) break;
    sys = sledeci;
  }
  if (QFileInfo::exists(sys + QStringLiteral("/partition"))) sys = QFileInfo(sys).path();

  QFile zastavica(sys + QStringLiteral("/removable"));
  if (!zastavica.open(QIODevice::ReadOnly)) return false;
  return zastavica.readAll().trimmed() == "1";
}

VrstaDiska vrstaVolumena(const QStorageInfo& volumen) {
  return tipZaVolumen(volumen.fileSystemType(), uredjajJePrenosni(volumen.device()), volumen.rootPath());
}

bool jeKorisnickiVolumen(const QStorageInfo& volumen) {
  if (!volumen.isValid() || !volumen.isReady()) return false;
  const QString koren = volumen.rootPath();
  const QByteArray tip = volumen.fileSystemType().toLower();
  if (tipZaVolumen(tip, false, koren) == VrstaDiska::Nepoznat) return false;
  if (tip == "squashfs") return false;
  if (tip == "overlay" && koren != QLatin1String("/")) return false;
  for (const char* sistemski : {"/proc", "/sys", "/dev", "/snap"})
    if (ispodIliJednako(koren, QLatin1String(sistemski))) return false;
  if (ispodIliJednako(koren, QStringLiteral("/run")) && !ispod(koren, QStringLiteral("/run/media"))) return false;
  return true;
}

QList<QStorageInfo> korisnickiVolumeni() {
  QList<QStorageInfo> volumeni;
  QStringList koreni;
  for (const QStorageInfo& volumen : QStorageInfo::mountedVolumes()) {
    if (!jeKorisnickiVolumen(volumen) || koreni.contains(volumen.rootPath())) continue;
    koreni.append(volumen.rootPath());
    volumeni.append(volumen);
  }
  return volumeni;
}

// Host, share and the rest of a network path, with '/' separators.
struct Adresa {
  QString host;
  QString share;
  QString ostatak;
};

bool rastaviAdresu(const QString& path, Adresa& adresa) {
  QString tekst = path.trimmed();
  if (tekst.startsWith(QLatin1String("smb://"), Qt::CaseInsensitive)) {
    tekst = QUrl::fromPercentEncoding(tekst.mid(6).toUtf8());
  } else if (tekst.startsWith(QLatin1String("\\\\"))) {
    tekst = tekst.mid(2).replace(QLatin1Char('\\'), QLatin1Char('/'));
  } else if (tekst.startsWith(QLatin1String("//"))) {
    tekst = tekst.mid(2);
  } else {
    return false;
  }
  const QStringList djelovi = tekst.split(QLatin1Char('/'));
  if (djelovi.size() < 2 || djelovi.at(0).isEmpty() || djelovi.at(1).isEmpty()) return false;
  adresa.host = djelovi.at(0);
  adresa.share = djelovi.at(1);
  adresa.ostatak = djelovi.mid(2).join(QLatin1Char('/'));
  return true;
}

// Shares that the desktop mounted through its virtual file system appear as
// folders named like "smb-share:server=host,share=name,user=..." in the
// user's runtime folder.
void dodajDesktopResurse(QList<MrezniResurs>& resursi) {
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) runtime = QStringLiteral("/run/user/") + QString::number(getuid());
  const QString folder = runtime + QStringLiteral("/gvfs");
  if (!QFileInfo(folder).isDir()) return;

  const QStringList stavke = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& stavka : stavke) {
    if (!stavka.startsWith(QLatin1String("smb-share:"))) continue;
    QString server;
    QString share;
    for (const QString& par : stavka.mid(10).split(QLatin1Char(','))) {
      const qsizetype jednako = par.indexOf(QLatin1Char('='));
      if (jednako < 0) continue;
      const QString vrijednost = QUrl::fromPercentEncoding(par.mid(jednako + 1).toUtf8());
      if (par.left(jednako) == QLatin1String("server")) server = vrijednost;
      if (par.left(jednako) == QLatin1String("share")) share = vrijednost;
    }
    if (server.isEmpty() || share.isEmpty()) continue;
    resursi.append({QStringLiteral("//%1/%2").arg(server, share), folder + QLatin1Char('/') + stavka});
  }
}

QList<MrezniResurs> montiraniResursi() {
  QList<MrezniResurs> resursi;
  for (const QStorageInfo& volumen : QStorageInfo::mountedVolumes()) {
    const QByteArray device = volumen.device();
    if (uSpisku(kDijeljenja, volumen.fileSystemType().toLower()) && device.startsWith("//"))
      resursi.append({QFile::decodeName(device), volumen.rootPath()});
  }
  dodajDesktopResurse(resursi);
  return resursi;
}

// Matches a name against a pattern in which only * and ? are special, as the
// callers' wildcards mean; brackets and other glob syntax are plain letters.
bool poklapaSe(QStringView ime, QStringView uzorak) {
  qsizetype i = 0;
  qsizetype u = 0;
  qsizetype zvijezda = -1;
  qsizetype odZvijezde = 0;
  while (i < ime.size()) {
    if (u < uzorak.size() && (uzorak[u] == QLatin1Char('?') || uzorak[u] == ime[i])) {
      ++i;
      ++u;
    } else if (u < uzorak.size() && uzorak[u] == QLatin1Char('*')) {
      zvijezda = u++;
      odZvijezde = i;
    } else if (zvijezda >= 0) {
      u = zvijezda + 1;
      i = ++odZvijezde;
    } else {
      return false;
    }
  }
  while (u < uzorak.size() && uzorak[u] == QLatin1Char('*')) ++u;
  return u == uzorak.size();
}

bool imaPogodak(const QString& folder, const QString& uzorak) {
  QDirIterator stavke(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (stavke.hasNext()) {
    stavke.next();
    if (poklapaSe(stavke.fileName(), uzorak)) return true;
  }
  return false;
}

}  // namespace

VrstaDiska tipZaVolumen(const QByteArray& fsType, bool removable, const QString& root) {
  const QByteArray tip = fsType.trimmed().toLower();
  if (tip.isEmpty() || uSpisku(kSistemski, tip)) return VrstaDiska::Nepoznat;
  if (uSpisku(kMrezni, tip)) return VrstaDiska::Mrezni;
  if (uSpisku(kOpticki, tip)) return VrstaDiska::CdRom;
  if (uSpisku(kMemorijski, tip)) return VrstaDiska::RamDisk;
  if (removable || ispod(root, QStringLiteral("/media")) || ispod(root, QStringLiteral("/run/media")))
    return VrstaDiska::Prenosni;
  return VrstaDiska::Fiksni;
}

bool jeMreznaPutanja(const QString& path) {
  const QString tekst = path.trimmed();
  return tekst.startsWith(QLatin1String("//")) || tekst.startsWith(QLatin1String("\\\\")) ||
         tekst.startsWith(QLatin1String("smb://"), Qt::CaseInsensitive);
}

QString lokalnaPutanjaMreze(const QString& path, const QList<MrezniResurs>& resursi) {
  Adresa trazena;
  if (!rastaviAdresu(path, trazena)) return {};

  // The rest is cleaned as if it stood at the root and any ".." left at its
  // front is dropped, as the server itself would treat it: the path cannot
  // climb out of the folder the share is mounted on.
  QString ostatak = QDir::cleanPath(QLatin1Char('/') + trazena.ostatak);
  while (ostatak == QLatin1String("/..") || ostatak.startsWith(QLatin1String("/../"))) ostatak.remove(0, 3);

  for (const MrezniResurs& resurs : resursi) {
    Adresa montirana;
    if (!rastaviAdresu(resurs.adresa, montirana)) continue;
    if (montirana.host.compare(trazena.host, Qt::CaseInsensitive) != 0 ||
        montirana.share.compare(trazena.share, Qt::CaseInsensitive) != 0)
      continue;
    if (ostatak == QLatin1String("/") || ostatak.isEmpty()) return resurs.koren;
    return QDir::cleanPath(resurs.koren + ostatak);
  }
  return {};
}

int TipDiska(QString& path) {
  QString putanja = path.trimmed();
  if (putanja.isEmpty()) return static_cast<int>(VrstaDiska::Nepoznat);

  if (jeMreznaPutanja(putanja)) {
    putanja = lokalnaPutanjaMreze(putanja, montiraniResursi());
    if (putanja.isEmpty()) return static_cast<int>(VrstaDiska::NemaVolumena);
  }

  // A file about to be written does not exist yet; the volume it will land on
  // is the one holding its deepest existing folder.
  QString postojeci = QDir::cleanPath(QFileInfo(putanja).absoluteFilePath());
  while (!QFileInfo::exists(postojeci)) {
    const QString roditelj = QFileInfo(postojeci).path();
    if (roditelj == postojeci) break;
    postojeci = roditelj;
  }

  const QStorageInfo volumen(postojeci);
  if (!volumen.isValid()) return static_cast<int>(VrstaDiska::NemaVolumena);
  path = volumen.rootPath();
  return static_cast<int>(vrstaVolumena(volumen));
}

bool ItemExist(const QString& path) {
  QString putanja = path.trimmed();
  if (putanja.isEmpty()) return false;

  if (jeMreznaPutanja(putanja)) {
    putanja = lokalnaPutanjaMreze(putanja, montiraniResursi());
    if (putanja.isEmpty()) return false;
  } else if (putanja.size() > 1 && putanja.endsWith(QLatin1Char('/'))) {
    putanja.chop(1);
  }

  const QFileInfo stavka(putanja);
  const QString ime = stavka.fileName();
  if (ime.contains(QLatin1Char('*')) || ime.contains(QLatin1Char('?'))) return imaPogodak(stavka.absolutePath(), ime);
  return stavka.exists();
}

QStringList LogickiDiskovi() {
  QStringList koreni;
  for (const QStorageInfo& volumen : korisnickiVolumeni()) koreni.append(volumen.rootPath());
  return koreni;
}

QString PrenosniDisk() {
  QString prenosni;
  for (const QStorageInfo& volumen : korisnickiVolumeni()) {
    if (volumen.rootPath() == QLatin1String("/")) continue;
    if (vrstaVolumena(volumen) == VrstaDiska::Prenosni) prenosni = volumen.rootPath();
  }
  return prenosni;
}

}  // namespace orsek
