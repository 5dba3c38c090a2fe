/*
 * Finds the newest backup of a database by checking three fixed file names on disk and comparing
 * modification times, then words the result for the user.
 */
#include "foundation/RezervnaKopija.h"

#include "foundation/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace orsek {

QString FolderArhive() {
  return joinPath(homeFolder(), QStringLiteral("Arhiva"));
}

QString PoslednjaRezervnaKopija(const QString& baza) {
  const QFileInfo fajl(baza);
  QString osnova = fajl.completeBaseName();
  // Braces evaluate left to right, so remove() strips spaces only for the zip: "Moja Firma.db"
  // gives "Moja Firma_Kopija.db", "Moja Firma.db" and "Arh_MojaFirma.zip".
  const QStringList kandidati{
      joinPath(FolderArhive(), osnova + QStringLiteral("_Kopija.db")), joinPath(FolderArhive(), fajl.fileName()),
      joinPath(homeFolder(), QStringLiteral("Arh_") + osnova.remove(u' ') + QStringLiteral(".zip"))};
  QString najnovija;
  QDateTime kada;
  for (const QString& k : kandidati) {
    const QFileInfo kopija(k);
    // The first existing file is taken while kada is still invalid; on equal times the earlier
    // candidate stays.
    if (!kopija.isFile() || (kada.isValid() && kopija.lastModified() <= kada)) continue;
    najnovija = k;
    kada = kopija.lastModified();
  }
  return najnovija;
}

QString OpisRezervneKopije(const QString& baza) {
  const QString kopija = PoslednjaRezervnaKopija(baza);
  if (kopija.isEmpty())
    return QStringLiteral("Rezervna kopija ove baze nije pronađena u folderu %1.")
        .arg(QDir::toNativeSeparators(FolderArhive()));
  // Both values go in one arg() call, so a "%2" within the path is not replaced.
  return QStringLiteral("Poslednja rezervna kopija ove baze je %1, od %2.")
      .arg(QDir::toNativeSeparators(kopija),
           QFileInfo(kopija).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

}  // namespace orsek
