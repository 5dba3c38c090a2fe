#include "database/Pakovanje.h"

#include "foundation/CeoFajl.h"
#include "foundation/Napredak.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace orsek {
namespace {

bool neuspeh(QString* greska, const QString& opis) {
  if (greska != nullptr) *greska = opis;
  return false;
}

QString opisZipa(zip_t* arhiva) {
  return QString::fromUtf8(zip_strerror(arhiva));
}

}  // namespace

QStringList FajloviZaPakovanje(const QString& putanjaIliUzorak) {
  const QFileInfo info(putanjaIliUzorak);
  const QString ime = info.fileName();
  if (!ime.contains(u'*') && !ime.contains(u'?'))
    return info.isFile() ? QStringList{info.absoluteFilePath()} : QStringList{};
  QStringList fajlovi;
  const QDir folder = info.absoluteDir();
  for (const QString& f : folder.entryList({ime}, QDir::Files | QDir::Hidden, QDir::Name))
    fajlovi << folder.filePath(f);
  return fajlovi;
}

namespace {

/// Opens the archive with the packer's `nacin`; nullptr with the reason.
zip_t* otvoriArhivu(const QString& arhiva, int nacin, QString* greska) {
  int kod = 0;
  zip_t* zip = zip_open(QFile::encodeName(arhiva).constData(), nacin, &kod);
  if (zip == nullptr) {
    zip_error_t e;
    zip_error_init_with_code(&e, kod);
    neuspeh(greska, QString::fromUtf8(zip_error_strerror(&e)));
    zip_error_fini(&e);
  }
  return zip;
}

/// How far the writing of an archive has come, as a share of the whole,
/// heard by the receiver in thousandths with the name of the file at that
/// share: the packer tells it as it packs, the copy of a finished archive as
/// its bytes go.
class NapredakPakovanja {
 public:
  static constexpr int kDelova = 1000;

  NapredakPakovanja(Napredak* napredak, const QStringList& fajlovi) : m_napredak(napredak), m_fajlovi(fajlovi) {
    javi(0.0);
  }
  /// The packer reads and writes the files only as the archive closes, and
  /// tells its share then; it asks as it goes whether to stop, and a Stop
  /// leaves the archive unwritten.
  void pratiPakera(zip_t* zip) {
    if (!radi()) return;
    zip_register_progress_callback_with_state(zip, 1.0 / kDelova, &NapredakPakovanja::odPakera, nullptr, this);
    zip_register_cancel_callback_with_state(zip, &NapredakPakovanja::prekid, nullptr, this);
  }
  /// Whether the user asked the writing to stop.
  bool trazenPrekid() const { return radi() && TrazenPrekid(m_napredak); }
  void javi(double udeo) const {
    if (!radi()) return;
    const double deo = std::clamp(udeo, 0.0, 1.0);
    const auto n = static_cast<int>(m_fajlovi.size());
    const int fajl = std::min(n - 1, static_cast<int>(deo * n));
    JaviNapredak(m_napredak, static_cast<int>(std::lround(deo * kDelova)), kDelova,
                 QFileInfo(m_fajlovi.at(fajl)).fileName());
  }
  void kraj() const { JaviNapredak(m_napredak, kDelova, kDelova, QString()); }

 private:
  static void odPakera(zip_t*, double udeo, void* ovaj) { static_cast<NapredakPakovanja*>(ovaj)->javi(udeo); }
  static int prekid(zip_t*, void* ovaj) { return static_cast<NapredakPakovanja*>(ovaj)->trazenPrekid() ? 1 : 0; }
  bool radi() const { return m_napredak != nullptr && !m_fajlovi.isEmpty(); }
  Napredak* m_napredak;
  const QStringList& m_fajlovi;
};

/// The system's error of the packer's last failure (errno), 0 when it was none.
int kodSistema(zip_t* arhiva) {
  return zip_error_code_system(zip_get_error(arhiva));
}

/// Adds the files to the open archive and writes it, checking every step;
/// `kod` gets the system's error of a failure.
bool upisiArhivu(zip_t* zip, const QStringList& fajlovi, QString* greska, Napredak* napredak = nullptr,
                 int* kod = nullptr) {
  auto odustani = [&](const QString& opis) {
    if (kod != nullptr) *kod = kodSistema(zip);
    zip_discard(zip);
    return neuspeh(greska, opis);
  };
  for (const QString& fajl : fajlovi) {
    zip_source_t* izvor = zip_source_file(zip, QFile::encodeName(fajl).constData(), 0, -1);
    if (izvor == nullptr) return odustani(opisZipa(zip) + QStringLiteral(": ") + fajl);
    if (zip_file_add(zip, QFileInfo(fajl).fileName().toUtf8().constData(), izvor, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) <
        0) {
      zip_source_free(izvor);
      return odustani(opisZipa(zip) + QStringLiteral(": ") + fajl);
    }
  }
  // The files are read and the archive written only here.
  NapredakPakovanja koraci(napredak, fajlovi);
  koraci.pratiPakera(zip);
  if (zip_close(zip) != 0) return odustani(opisZipa(zip));
  koraci.kraj();
  return true;
}

}  // namespace

bool PokreniPakovanje(const QString& arhiva, const QStringList& fajlovi, QString* greska) {
  zip_t* zip = otvoriArhivu(arhiva, ZIP_CREATE | ZIP_EXCL, greska);
  return zip != nullptr && upisiArhivu(zip, fajlovi, greska);
}

bool Pakuj(const QString& arhiva, const QString& putanjaIliUzorak, QString* greska, Napredak* napredak) {
  const QStringList fajlovi = FajloviZaPakovanje(putanjaIliUzorak);
  if (fajlovi.isEmpty()) return neuspeh(greska, QStringLiteral("Nema fajlova za pakovanje: ") + putanjaIliUzorak);
  return Pakuj(arhiva, fajlovi, greska, napredak);
}

bool Pakuj(const QString& arhiva, const QStringList& fajlovi, QString* greska, Napredak* napredak) {
  if (fajlovi.isEmpty()) return neuspeh(greska, QStringLiteral("Nema fajlova za pakovanje: ") + arhiva);
  const QFileInfo cilj(arhiva);
  if (!cilj.absoluteDir().exists()) return neuspeh(greska, QStringLiteral("Ne postoji folder: ") + cilj.absolutePath());
  // The packer writes the archive by name into the whole-file writer's
  // temporary file, which is its owner's alone: the packer's own file beside
  // it takes those rights, so no part of the archive is ever open to others.
  CeoFajl fajl(arhiva);
  if (!fajl.otvori()) return neuspeh(greska, fajl.greska());
  zip_t* zip = otvoriArhivu(fajl.privremenaPutanja(), ZIP_CREATE | ZIP_TRUNCATE, greska);
  if (zip == nullptr) return false;
  QString opis;
  int kod = 0;
  if (!upisiArhivu(zip, fajlovi, &opis, napredak, &kod)) {
    fajl.neuspehBiblioteke(opis, kod);
    return neuspeh(greska, fajl.greska());
  }
  // A Stop asked as the packer ended leaves the archive unwritten as well.
  if (TrazenPrekid(napredak)) {
    fajl.odustani();
    return neuspeh(greska, QStringLiteral("Arhiva nije upisana: ") + arhiva);
  }
  if (!fajl.zavrsi())
    return neuspeh(greska, QStringLiteral("Arhiva nije upisana: ") + arhiva + QStringLiteral(": ") + fajl.greska());
  return true;
}

bool KopirajArhivu(const QString& izvor, const QString& cilj, const QStringList& sadrzaj, QString* greska,
                   Napredak* napredak) {
  QFile ulaz(izvor);
  if (!ulaz.open(QIODevice::ReadOnly)) return neuspeh(greska, ulaz.errorString() + QStringLiteral(": ") + izvor);
  const QFileInfo odrediste(cilj);
  if (!odrediste.absoluteDir().exists())
    return neuspeh(greska, QStringLiteral("Ne postoji folder: ") + odrediste.absolutePath());
  CeoFajl fajl(cilj);
  if (!fajl.otvori()) return neuspeh(greska, fajl.greska());
  const NapredakPakovanja koraci(napredak, sadrzaj);
  const qint64 ukupno = std::max<qint64>(ulaz.size(), 1);
  constexpr qint64 kBlok = 4 << 20;
  QByteArray blok(kBlok, Qt::Uninitialized);
  qint64 kopirano = 0;
  for (;;) {
    const qint64 n = ulaz.read(blok.data(), kBlok);
    if (n < 0) {
      fajl.odustani();
      return neuspeh(greska, ulaz.errorString() + QStringLiteral(": ") + izvor);
    }
    if (n == 0) break;
    if (fajl.write(blok.constData(), n) != n) break;
    kopirano += n;
    koraci.javi(static_cast<double>(kopirano) / static_cast<double>(ukupno));
    if (koraci.trazenPrekid()) {
      fajl.odustani();
      return neuspeh(greska, QStringLiteral("Arhiva nije upisana: ") + cilj);
    }
  }
  if (!fajl.zavrsi()) {
    const QString razlog = fajl.greska();
    fajl.odustani();
    return neuspeh(greska, QStringLiteral("Arhiva nije upisana: ") + cilj + QStringLiteral(": ") + razlog);
  }
  koraci.kraj();
  return true;
}

void UkloniOstatkePakovanja(const QString& folder) {
  // What a killed backup leaves: the packer's files beside an archive
  // (".arhiv13-12.zip.AbC123" and its own ".AbC123.xYz789") and the copies
  // of the databases that had not yet taken their names.
  static const QRegularExpression ostatak(
      QStringLiteral("^(\\..+\\.zip\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?|\\.kopija-[A-Za-z0-9]{6}(-journal|-wal|-shm)?|"
                     ".+_Kopija\\.dump\\.[A-Za-z0-9]{6})$"));
  const QDir dir(folder);
  for (const QString& ime : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (ostatak.match(ime).hasMatch()) QFile::remove(dir.filePath(ime));
}

}  // namespace orsek
