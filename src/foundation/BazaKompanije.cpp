#include "foundation/BazaKompanije.h"

#include "foundation/Connection.h"
#include "foundation/SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orsek {
namespace {

// The database's name as the user chose it: the file or the server's catalogue.
QString imeBaze(const Connection& konekcija) {
  const ConnectionString cs(konekcija.connectionString());
  return konekcija.kind() == DbKind::Embedded ? QDir::toNativeSeparators(cs.dataSource()) : cs.catalog();
}

QString odbij(Connection& konekcija, const QString& razlog) {
  konekcija.recordFailure(kProviderFailure, razlog);
  return razlog;
}

QString oStecena(const QString& ime, const QString& opis) {
  return QStringLiteral("Baza podataka je oštećena: ") + ime + QLatin1Char('\n') + opis;
}

QString nijeBaza(const QString& ime, const QString& opis) {
  return QStringLiteral("Izabrani fajl nije ispravna baza podataka (oštećen je ili nije baza podataka): ") + ime +
         QLatin1Char('\n') + opis;
}

// The marks of the company files this process has open. Every session that
// has a file open holds its mark under a shared lock of the file system; the
// lock goes with the process however it ends, the file only when a session
// closes cleanly and nobody else holds it. A mark that nobody holds was left
// by a session that ended without closing: a crash or a power cut.
class OznakeSesija {
 public:
  static QString putanja(const QString& fajl) { return fajl + QStringLiteral(".sesija"); }

  ~OznakeSesija() {
    for (const auto& [fajl, fd] : m_drzane) pusti(putanja(fajl), fd);
  }

  /// Whether the file carries a mark that no session holds. The mark stays
  /// as it is found; uzmi() takes it.
  bool ostavljena(const QString& fajl) {
    if (m_drzane.count(fajl) > 0) return false;
    const int fd = ::open(QFile::encodeName(putanja(fajl)).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool niko = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return niko;
  }

  /// Marks the file as open in this session until the process ends. A mark
  /// that cannot be made leaves the file unmarked: the next opening then
  /// cannot tell an unclean end and makes the cheap check.
  void uzmi(const QString& fajl) {
    if (m_drzane.count(fajl) > 0) return;
    const QByteArray ime = QFile::encodeName(putanja(fajl));
    // A mark removed by the last session between our open and our lock is no
    // longer the mark: the loop takes the one that is there then.
    for (int pokusaj = 0; pokusaj < 10; ++pokusaj) {
      const int fd = ::open(ime.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0) return;
      struct stat otvoren {};
      struct stat naDisku {};
      if (::flock(fd, LOCK_SH) == 0 && ::fstat(fd, &otvoren) == 0 && ::stat(ime.constData(), &naDisku) == 0 &&
          otvoren.st_ino == naDisku.st_ino && otvoren.st_dev == naDisku.st_dev) {
        m_drzane[fajl] = fd;
        return;
      }
      ::close(fd);
    }
  }

 private:
  // The last session to let the mark go removes it, under the exclusive lock.
  static void pusti(const QString& oznaka, int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(QFile::encodeName(oznaka).constData());
    ::close(fd);
  }

  std::map<QString, int> m_drzane;
};

OznakeSesija& oznake() {
  static OznakeSesija o;
  return o;
}

// A rollback journal beside the file that is not empty: a write was cut off
// in the middle (or another workstation is writing right now).
bool prekinutUpis(const QString& fajl) {
  return QFileInfo(fajl + QStringLiteral("-journal")).size() > 0;
}

// The header of an SQLite file against the file's length: a file cut off
// loses the pages its header counts. Empty text when they agree, or when the
// header does not keep the count (files written by very old versions).
QString proveriZaglavlje(const QString& fajl) {
  QFile f(fajl);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray z = f.read(100);
  if (z.size() < 100) return {};
  const auto broj32 = [&z](int pomak) { return qFromBigEndian<quint32>(z.constData() + pomak); };
  const quint32 velicinaStrane = qFromBigEndian<quint16>(z.constData() + 16) == 1
                                     ? 65536u
                                     : qFromBigEndian<quint16>(z.constData() + 16);
  const quint32 strana = broj32(28);
  if (strana == 0 || broj32(92) != broj32(24)) return {};
  const qint64 ocekivano = qint64(strana) * velicinaStrane;
  if (f.size() >= ocekivano) return {};
  return QStringLiteral("Fajl je kraći nego što njegovo zaglavlje kaže: %1 bajtova od %2.").arg(f.size()).arg(ocekivano);
}

// The check of an SQLite company file that the opening makes: every page
// when the file may have been damaged, otherwise the header and the
// catalogue. Empty text when it passes.
QString proveriFajl(Connection& konekcija, const QString& fajl, ProveraFajla& uradjena) {
  const QString ime = imeBaze(konekcija);
  const bool sumnjiv = oznake().ostavljena(fajl) || prekinutUpis(fajl);
  // The first read also rolls back a write that was cut off, before the header is read.
  if (!konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
    return odbij(konekcija, nijeBaza(ime, konekcija.lastErrorText()));
  if (sumnjiv) {
    uradjena = ProveraFajla::Potpuna;
    return ProveriCeoFajl(konekcija);
  }
  uradjena = ProveraFajla::Ogranicena;
  const QString zaglavlje = proveriZaglavlje(fajl);
  return zaglavlje.isEmpty() ? QString() : odbij(konekcija, oStecena(ime, zaglavlje));
}

}  // namespace

QStringList TabeleSvakeKompanije() {
  return {QStringLiteral("Obracun0"), QStringLiteral("Radnik"), QStringLiteral("Doprinosi")};
}

QString ProveriCeoFajl(Connection& konekcija) {
  if (konekcija.kind() != DbKind::Embedded) return {};
  const QString ime = imeBaze(konekcija);
  const std::optional<QVariant> provera = konekcija.scalar(QStringLiteral("PRAGMA quick_check"));
  if (!provera) return odbij(konekcija, nijeBaza(ime, konekcija.lastErrorText()));
  if (provera->toString() != QLatin1String("ok")) return odbij(konekcija, oStecena(ime, provera->toString()));
  return {};
}

QString ProveriBazuKompanije(Connection& konekcija, ProveraFajla* uradjena) {
  ProveraFajla provera = ProveraFajla::Nikakva;
  if (uradjena != nullptr) *uradjena = provera;
  const QString ime = imeBaze(konekcija);
  if (!konekcija.isOpen()) return odbij(konekcija, QStringLiteral("Baza podataka nije otvorena: ") + ime);
  QString fajl;
  if (konekcija.kind() == DbKind::Embedded) {
    fajl = QFileInfo(ConnectionString(konekcija.connectionString()).dataSource()).absoluteFilePath();
    const QString neispravan = proveriFajl(konekcija, fajl, provera);
    if (uradjena != nullptr) *uradjena = provera;
    if (!neispravan.isEmpty()) return neispravan;
  }
  QStringList nedostaju;
  for (const QString& tabela : TabeleSvakeKompanije()) {
    const std::optional<bool> ima = ProveraTabele(tabela, &konekcija);
    if (!ima) {
      return odbij(konekcija, QStringLiteral("Nije moguće pročitati sastav baze podataka: ") + ime +
                                  QLatin1Char('\n') + konekcija.lastErrorText());
    }
    if (!*ima) nedostaju << tabela;
  }
  if (!nedostaju.isEmpty()) {
    return odbij(konekcija, QStringLiteral("Izabrana baza nije baza podataka za obračun plata (nema tabela ") +
                                nedostaju.join(QStringLiteral(", ")) + QStringLiteral("): ") + ime);
  }
  if (!fajl.isEmpty()) oznake().uzmi(fajl);
  konekcija.clearErrors();
  return {};
}

}  // namespace orsek
