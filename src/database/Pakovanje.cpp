#include "database/Pakovanje.h"

#include "foundation/PravaPristupa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>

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
  if (!ime.contains(u'*') && !ime.contains(u'?')) return info.isFile() ? QStringList{info.absoluteFilePath()} : QStringList{};
  QStringList fajlovi;
  const QDir folder = info.absoluteDir();
  for (const QString& f : folder.entryList({ime}, QDir::Files | QDir::Hidden, QDir::Name)) fajlovi << folder.filePath(f);
  return fajlovi;
}

bool PokreniPakovanje(const QString& arhiva, const QStringList& fajlovi, QString* greska) {
  int kod = 0;
  zip_t* zip = zip_open(QFile::encodeName(arhiva).constData(), ZIP_CREATE | ZIP_EXCL, &kod);
  if (zip == nullptr) {
    zip_error_t e;
    zip_error_init_with_code(&e, kod);
    const QString opis = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return neuspeh(greska, opis);
  }
  for (const QString& fajl : fajlovi) {
    zip_source_t* izvor = zip_source_file(zip, QFile::encodeName(fajl).constData(), 0, -1);
    if (izvor == nullptr) {
      const QString opis = opisZipa(zip);
      zip_discard(zip);
      return neuspeh(greska, opis + QStringLiteral(": ") + fajl);
    }
    if (zip_file_add(zip, QFileInfo(fajl).fileName().toUtf8().constData(), izvor, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(izvor);
      const QString opis = opisZipa(zip);
      zip_discard(zip);
      return neuspeh(greska, opis + QStringLiteral(": ") + fajl);
    }
  }
  // The files are read and the archive written only here.
  if (zip_close(zip) != 0) {
    const QString opis = opisZipa(zip);
    zip_discard(zip);
    return neuspeh(greska, opis);
  }
  return true;
}

bool Pakuj(const QString& arhiva, const QString& putanjaIliUzorak, QString* greska) {
  const QStringList fajlovi = FajloviZaPakovanje(putanjaIliUzorak);
  if (fajlovi.isEmpty()) return neuspeh(greska, QStringLiteral("Nema fajlova za pakovanje: ") + putanjaIliUzorak);
  const QFileInfo cilj(arhiva);
  if (!cilj.absoluteDir().exists()) return neuspeh(greska, QStringLiteral("Ne postoji folder: ") + cilj.absolutePath());
  // A free name beside the archive; the packer makes the file itself.
  QString privremena;
  {
    QTemporaryFile ime(cilj.absolutePath() + QStringLiteral("/.") + cilj.fileName() + QStringLiteral(".XXXXXX"));
    if (!ime.open()) return neuspeh(greska, ime.errorString());
    privremena = ime.fileName();
  }
  QFile::remove(privremena);
  if (!PokreniPakovanje(privremena, fajlovi, greska)) {
    QFile::remove(privremena);
    return false;
  }
  OgraniciNaVlasnika(privremena);
  if (std::rename(QFile::encodeName(privremena).constData(), QFile::encodeName(arhiva).constData()) != 0) {
    QFile::remove(privremena);
    return neuspeh(greska, QStringLiteral("Arhiva nije upisana: ") + arhiva);
  }
  return true;
}

}  // namespace orsek
