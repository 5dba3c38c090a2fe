#pragma once

// Reading back the zip archives of the backup in tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <zip.h>

namespace orsek::test {

/// The names of an archive's entries, in order.
inline QStringList stavkeArhive(const QString& arhiva) {
  int kod = 0;
  zip_t* z = zip_open(QFile::encodeName(arhiva).constData(), ZIP_RDONLY, &kod);
  if (z == nullptr) return {QStringLiteral("<ne otvara se>")};
  QStringList imena;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) imena << QString::fromUtf8(zip_get_name(z, i, 0));
  zip_close(z);
  return imena;
}

/// Unpacks one entry to the file `cilj`; its path, or empty when it fails.
inline QString raspakuj(const QString& arhiva, const QString& ime, const QString& cilj) {
  int kod = 0;
  zip_t* z = zip_open(QFile::encodeName(arhiva).constData(), ZIP_RDONLY, &kod);
  if (z == nullptr) return {};
  zip_file_t* f = zip_fopen(z, ime.toUtf8().constData(), 0);
  QByteArray sadrzaj;
  char blok[65536];
  zip_int64_t n = 0;
  while (f != nullptr && (n = zip_fread(f, blok, sizeof blok)) > 0) sadrzaj.append(blok, static_cast<int>(n));
  if (f != nullptr) zip_fclose(f);
  zip_close(z);
  QFile izlaz(cilj);
  if (f == nullptr || !izlaz.open(QIODevice::WriteOnly) || izlaz.write(sadrzaj) != sadrzaj.size()) return {};
  return cilj;
}

}  // namespace orsek::test
