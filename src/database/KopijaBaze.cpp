#include "database/KopijaBaze.h"

#include "database/OtvoriNovogKorisnika.h"
#include "database/RazlogKorisnika.h"
#include "foundation/BazaKompanije.h"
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

// The temporary copies to one target share a prefix with its name.
QString prefiksKopije(const QString& cilj) {
  return kPrivremenaKopija + QFileInfo(cilj).fileName() + u'-';
}

}  // namespace

bool KopirajBazuFajla(const QString& izvor, const QString& cilj, bool zameni, QString* greska, bool* korisnikov,
                      Napredak* napredak) {
  const auto uslovKorisnika = [greska, korisnikov](const QString& razlog) {
    if (korisnikov != nullptr) *korisnikov = true;
    return neuspeh(greska, razlog);
  };
  if (!QFileInfo(izvor).isFile()) return neuspeh(greska, QStringLiteral("Ne postoji fajl baze podataka: ") + izvor);
  if (!zameni && QFileInfo::exists(cilj)) return neuspeh(greska, QStringLiteral("Fajl već postoji: ") + cilj);
  // VACUUM INTO fills an empty file of the owner's alone, and writes it by
  // name: a replaced copy goes through the whole-file writer. A failure that
  // is the user's own condition (a full disk) is named in his words.
  QString razlogKorisnika;
  auto kopiraj = [&izvor, &razlogKorisnika, napredak](const QString& prazan, QString& opis) {
    Connection original(SastaviKonekciju(kPrefiksUgradjene, izvor, {}));
    // A damaged file is not copied: its copy would replace a sound one.
    if (original.open()) {
      const QString ostecen = ProveriCeoFajl(original);
      if (!ostecen.isEmpty()) {
        opis = ostecen;
        return false;
      }
    }
    // The check and the copy of a large file each take a while: the Stop is read between them.
    if (TrazenPrekid(napredak)) return false;
    if (!original.isOpen() || !original.execute(QStringLiteral("VACUUM INTO ?"), {prazan})) {
      razlogKorisnika = RazlogKorisnikaBaze(original);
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
    if (!kopiraj(fajl.privremenaPutanja(), opis)) {
      if (!razlogKorisnika.isEmpty()) return uslovKorisnika(razlogKorisnika);
      fajl.neuspehBiblioteke(opis);
    }
    return fajl.zavrsi() || neuspeh(greska, fajl.greska());
  }
  QTemporaryFile privremeni(QFileInfo(cilj).absolutePath() + QLatin1Char('/') + prefiksKopije(cilj) +
                            QStringLiteral("XXXXXX"));
  if (!privremeni.open()) {
    const QString razlog = RazlogKorisnikaSistema(errno);
    return razlog.isEmpty() ? neuspeh(greska, privremeni.errorString()) : uslovKorisnika(razlog);
  }
  privremeni.close();
  if (!kopiraj(privremeni.fileName(), opis))
    return razlogKorisnika.isEmpty() ? neuspeh(greska, opis) : uslovKorisnika(razlogKorisnika);
  // The same way a blank database is copied: linked under the target's name, never over a file.
  const IshodNoveBaze ishod = KopirajPraznuBazu(privremeni.fileName(), cilj);
  // The copy under the target's name fails with the system's own words.
  for (const int kod : {ENOSPC, EDQUOT}) {
    if (!ishod.uspeh && !ishod.postoji && ishod.opis.contains(QString::fromLocal8Bit(std::strerror(kod))))
      return uslovKorisnika(RazlogKorisnikaSistema(kod));
  }
  if (!ishod.uspeh) return neuspeh(greska, ishod.postoji ? QStringLiteral("Fajl već postoji: ") + cilj : ishod.opis);
  return true;
}

void UkloniPrekinuteKopije(const QString& cilj) {
  const QDir dir(QFileInfo(cilj).absolutePath());
  for (const QString& ime : dir.entryList({prefiksKopije(cilj) + u'*'}, QDir::Files | QDir::Hidden))
    QFile::remove(dir.filePath(ime));
}

}  // namespace orsek
