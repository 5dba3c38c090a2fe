#include "foundation/BazaKompanije.h"

#include "foundation/Connection.h"
#include "foundation/PopravkaFajla.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqliteGreska.h"
#include "foundation/StrazaUpisa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <map>
#include <optional>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

QString nijeBaza(const QString& ime, const QString& opis) {
  return QStringLiteral("Izabrani fajl nije ispravna baza podataka (oštećen je ili nije baza podataka): ") + ime +
         QLatin1Char('\n') + opis;
}

const QString kOznaka = QStringLiteral(".sesija");
const QString kNovaOznaka = QStringLiteral(".sesija-nova.");

// The marks of the company files this process has open, one per file, each
// held under an exclusive lock for as long as the process lives.
class OznakeSesija {
 public:
  ~OznakeSesija() {
    // A clean end: the marks go, each removed while still held.
    for (const auto& [fajl, oznaka] : m_drzane) {
      ::unlink(QFile::encodeName(oznaka.putanja).constData());
      ::close(oznaka.fd);
    }
  }

  /// The marks of `fajl` that no session holds: each was left by a session
  /// that ended without closing the file. A mark that cannot even be opened
  /// counts among them, since nobody can tell that its session still runs.
  /// A mark half made by a session killed before it had the file open is
  /// removed on the way.
  QStringList ostavljene(const QString& fajl) const {
    const QFileInfo info(fajl);
    const QDir folder = info.absoluteDir();
    const QString oznaka = QRegularExpression::escape(info.fileName() + kOznaka);
    // The earlier form, one mark that all sessions shared, is read the same way.
    const QRegularExpression prava(QLatin1Char('^') + oznaka + QStringLiteral("(\\.[A-Za-z0-9]{6})?$"));
    const QRegularExpression nova(QLatin1Char('^') + oznaka + QStringLiteral("-nova\\.[A-Za-z0-9]{6}$"));
    QStringList nadjene;
    for (const QString& ime : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      const bool polovna = nova.match(ime).hasMatch();
      if (!polovna && !prava.match(ime).hasMatch()) continue;
      const QString putanja = folder.filePath(ime);
      const auto nasa = m_drzane.find(fajl);
      if (nasa != m_drzane.end() && nasa->second.putanja == putanja) continue;
      const QByteArray put = QFile::encodeName(putanja);
      const int fd = ::open(put.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;
      const bool niko = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      if (fd >= 0) ::close(fd);
      if (!niko) continue;
      if (polovna)
        ::unlink(put.constData());
      else
        nadjene << putanja;
    }
    return nadjene;
  }

  /// Removes marks found left behind, once the file they stood for has been checked.
  static void ukloni(const QStringList& oznake) {
    for (const QString& oznaka : oznake) ::unlink(QFile::encodeName(oznaka).constData());
  }

  /// Marks the file as open in this session until the process ends. The
  /// mark is made and locked under another name and takes its own in one
  /// step, so that no opening ever finds it unheld. A mark that cannot be
  /// made leaves the file unmarked: a crash of this session then goes
  /// unnoticed, as it did before marks.
  void uzmi(const QString& fajl) {
    if (m_drzane.count(fajl) > 0) return;
    struct stat baza {};
    if (::stat(QFile::encodeName(fajl).constData(), &baza) != 0) return;
    for (int pokusaj = 0; pokusaj < 10; ++pokusaj) {
      QByteArray privremena = QFile::encodeName(fajl + kNovaOznaka) + "XXXXXX";
      const int fd = ::mkostemp(privremena.data(), O_CLOEXEC);
      if (fd < 0) return;
      const QByteArray konacna = QFile::encodeName(fajl + kOznaka + QLatin1Char('.')) + privremena.right(6);
      // Whoever may open the file may see that a session on it crashed.
      if (::flock(fd, LOCK_EX) == 0 && ::fchmod(fd, baza.st_mode & 0666) == 0 &&
          ::renameat2(AT_FDCWD, privremena.constData(), AT_FDCWD, konacna.constData(), RENAME_NOREPLACE) == 0) {
        m_drzane[fajl] = {QFile::decodeName(konacna), fd};
        return;
      }
      ::unlink(privremena.constData());
      ::close(fd);
    }
  }

 private:
  struct Oznaka {
    QString putanja;
    int fd = -1;
  };
  std::map<QString, Oznaka> m_drzane;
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
  const quint32 velicinaStrane =
      qFromBigEndian<quint16>(z.constData() + 16) == 1 ? 65536u : qFromBigEndian<quint16>(z.constData() + 16);
  const quint32 strana = broj32(28);
  if (strana == 0 || broj32(92) != broj32(24)) return {};
  const qint64 ocekivano = qint64(strana) * velicinaStrane;
  if (f.size() >= ocekivano) return {};
  return QStringLiteral("Fajl je kraći nego što njegovo zaglavlje kaže: %1 bajtova od %2.")
      .arg(f.size())
      .arg(ocekivano);
}

// The check of an SQLite company file that the opening makes: every page
// when the file may have been damaged, otherwise the header and the
// catalogue. Empty text when it passes.
QString proveriFajl(Connection& konekcija, const QString& fajl, ProveraFajla& uradjena) {
  const QString ime = imeBaze(konekcija);
  // What a repair that was stopped or killed left beside the file goes now.
  UkloniOstatakPopravke(fajl);
  const QStringList ostavljene = oznake().ostavljene(fajl);
  const bool sumnjiv = !ostavljene.isEmpty() || prekinutUpis(fajl);
  // The first read also rolls back a write that was cut off, before the header is read.
  if (!konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
    return odbij(konekcija, nijeBaza(ime, konekcija.lastErrorText()));
  const std::optional<NalazStrana> poznat = NalazStranaFajla(fajl, false);
  if (poznat && poznat->stanje == NalazStrana::Stanje::Ostecen) {
    uradjena = ProveraFajla::Potpuna;
    return odbij(konekcija, OpisOstecenja(ime, poznat->sqlite));
  }
  if (sumnjiv) {
    uradjena = ProveraFajla::Potpuna;
    const QString ostecen = ProveriCeoFajl(konekcija);
    // Marks of crashed sessions stay until a check finds the file sound.
    if (ostecen.isEmpty()) OznakeSesija::ukloni(ostavljene);
    return ostecen;
  }
  uradjena = ProveraFajla::Ogranicena;
  const QString zaglavlje = proveriZaglavlje(fajl);
  return zaglavlje.isEmpty() ? QString() : odbij(konekcija, OpisOstecenja(ime, zaglavlje));
}

}  // namespace

QStringList TabeleSvakeKompanije() {
  return {QStringLiteral("Obracun0"), QStringLiteral("Radnik"), QStringLiteral("Doprinosi")};
}

QString ProveriCeoFajl(Connection& konekcija) {
  if (konekcija.kind() != DbKind::Embedded) return {};
  const QString fajl = QFileInfo(ConnectionString(konekcija.connectionString()).dataSource()).absoluteFilePath();
  const std::optional<QVariant> provera = konekcija.scalar(QStringLiteral("PRAGMA quick_check"));
  if (!provera) {
    if (PrvaSqliteGreska(konekcija) == SqliteGreska::Ostecena)
      ZapamtiNalazStrana(fajl, {NalazStrana::Stanje::Ostecen, konekcija.lastErrorText()});
    return odbij(konekcija, nijeBaza(imeBaze(konekcija), konekcija.lastErrorText()));
  }
  if (provera->toString() != QLatin1String("ok")) {
    ZapamtiNalazStrana(fajl, {NalazStrana::Stanje::Ostecen, provera->toString()});
    return odbij(konekcija, OpisOstecenja(imeBaze(konekcija), provera->toString()));
  }
  ZapamtiNalazStrana(fajl, {NalazStrana::Stanje::Ispravan, {}});
  return {};
}

QString OpisOstecenja(const QString& fajl, const QString& sqlite) {
  return QStringLiteral("Baza podataka je oštećena: ") + QDir::toNativeSeparators(fajl) + QLatin1Char('\n') + sqlite;
}

QString NajduzeImeUzBazu(const QString& fajl) {
  return fajl + kNovaOznaka + QStringLiteral("XXXXXX");
}

QString ProveriBazuKompanije(Connection& konekcija, ProveraFajla* uradjena, const QStringList* tabele) {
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
  const std::optional<QStringList> bez = tabele != nullptr ? NedostajuceMedju(TabeleSvakeKompanije(), *tabele)
                                                           : NedostajuceTabele(TabeleSvakeKompanije(), &konekcija);
  if (!bez) {
    return odbij(konekcija, QStringLiteral("Nije moguće pročitati sastav baze podataka: ") + ime + QLatin1Char('\n') +
                                konekcija.lastErrorText());
  }
  const QStringList& nedostaju = *bez;
  if (!nedostaju.isEmpty()) {
    return odbij(konekcija, QStringLiteral("Izabrana baza nije baza podataka za obračun plata (nema tabela ") +
                                nedostaju.join(QStringLiteral(", ")) + QStringLiteral("): ") + ime);
  }
  if (!fajl.isEmpty()) {
    oznake().uzmi(fajl);
    if (provera == ProveraFajla::Ogranicena) ProveriStraneUPozadini(fajl);
  }
  konekcija.clearErrors();
  return {};
}

}  // namespace orsek
