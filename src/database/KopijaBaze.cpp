#include "database/KopijaBaze.h"

#include "database/OtvoriNovogKorisnika.h"
#include "foundation/Connection.h"
#include "foundation/RadnaBaza.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orsek {
namespace {

const QString kPrivremenaKopija = QStringLiteral(".kopija-");

bool neuspeh(QString* greska, const QString& opis) {
  if (greska != nullptr) *greska = opis;
  return false;
}

}  // namespace

bool KopirajBazuFajla(const QString& izvor, const QString& cilj, bool zameni, QString* greska) {
  if (!QFileInfo(izvor).isFile()) return neuspeh(greska, QStringLiteral("Ne postoji fajl baze podataka: ") + izvor);
  if (!zameni && QFileInfo::exists(cilj)) return neuspeh(greska, QStringLiteral("Fajl već postoji: ") + cilj);
  // An empty file of the owner's alone, which VACUUM INTO fills.
  QTemporaryFile privremeni(QFileInfo(cilj).absolutePath() + QLatin1Char('/') + kPrivremenaKopija +
                            QStringLiteral("XXXXXX"));
  if (!privremeni.open()) return neuspeh(greska, privremeni.errorString());
  privremeni.close();
  {
    Connection original(SastaviKonekciju(kPrefiksUgradjene, izvor, {}));
    if (!original.open() || !original.execute(QStringLiteral("VACUUM INTO ?"), {privremeni.fileName()}))
      return neuspeh(greska, original.lastErrorText());
    original.close();
  }
  if (zameni) {
    if (std::rename(QFile::encodeName(privremeni.fileName()).constData(), QFile::encodeName(cilj).constData()) != 0)
      return neuspeh(greska, QString::fromLocal8Bit(std::strerror(errno)));
    privremeni.setAutoRemove(false);
    return true;
  }
  // The same way a blank database is copied: linked under the target's name, never over a file.
  const IshodNoveBaze ishod = KopirajPraznuBazu(privremeni.fileName(), cilj);
  if (!ishod.uspeh) return neuspeh(greska, ishod.postoji ? QStringLiteral("Fajl već postoji: ") + cilj : ishod.opis);
  return true;
}

void UkloniPrekinuteKopije(const QString& folder) {
  const QDir dir(folder);
  for (const QString& ime : dir.entryList({kPrivremenaKopija + u'*'}, QDir::Files | QDir::Hidden))
    QFile::remove(dir.filePath(ime));
}

}  // namespace orsek
