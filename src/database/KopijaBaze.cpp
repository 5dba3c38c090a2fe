#include "database/KopijaBaze.h"

#include "database/OtvoriNovogKorisnika.h"
#include "foundation/CeoFajl.h"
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
  // VACUUM INTO fills an empty file of the owner's alone, and writes it by
  // name: a replaced copy goes through the whole-file writer.
  auto kopiraj = [&izvor](const QString& prazan, QString& opis) {
    Connection original(SastaviKonekciju(kPrefiksUgradjene, izvor, {}));
    if (!original.open() || !original.execute(QStringLiteral("VACUUM INTO ?"), {prazan})) {
      opis = original.lastErrorText();
      return false;
    }
    original.close();
    return true;
  };
  QString opis;
  if (zameni) {
    CeoFajl fajl(cilj);
    if (!fajl.otvori()) return neuspeh(greska, fajl.greska());
    if (!kopiraj(fajl.privremenaPutanja(), opis)) fajl.neuspehBiblioteke(opis);
    return fajl.zavrsi() || neuspeh(greska, fajl.greska());
  }
  QTemporaryFile privremeni(QFileInfo(cilj).absolutePath() + QLatin1Char('/') + kPrivremenaKopija +
                            QStringLiteral("XXXXXX"));
  if (!privremeni.open()) return neuspeh(greska, privremeni.errorString());
  privremeni.close();
  if (!kopiraj(privremeni.fileName(), opis)) return neuspeh(greska, opis);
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
