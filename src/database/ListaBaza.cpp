/*
 * Builds the chooser's list from the .db files of a folder, less the blank and the system
 * database. popuni keeps the names it read, nazivi narrows them at each call, and izabrani
 * searches that narrowed list, so its index fits only the nazivi() of the same find text.
 */
#include "database/ListaBaza.h"

#include "database/PraznaBaza.h"
#include "foundation/ConnectionString.h"
#include "foundation/Globals.h"
#include "foundation/Security.h"
#include "foundation/SistemskaBaza.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace orsek {
namespace {

// The files of the folder that are no company's: the blank database new
// companies are copied from, and the system database with the users.
bool nijeKompanija(const QDir& folder, const QString& ime) {
  if (ime.compare(kFajlPrazneBaze, Qt::CaseInsensitive) == 0 ||
      ime.compare(kFajlSistemskeBaze, Qt::CaseInsensitive) == 0)
    return true;
  // The system database may have any file name, so it is recognised by its full path in one of
  // three connection strings.
  const QString putanja = QFileInfo(folder.filePath(ime)).absoluteFilePath();
  const QString radneStanice = SistemskaBazaRadneStanice();
  const QString korisnika = gSecurityUsers ? gSecurityUsers->ConnectString : QString();
  for (const QString* konekcija : {&std::as_const(gSysKonekcijaString), &radneStanice, &korisnika}) {
    if (konekcija->isEmpty()) continue;
    const QString sistemska = ConnectionString(*konekcija).dataSource();
    if (!sistemska.isEmpty() && QFileInfo(sistemska).absoluteFilePath() == putanja) return true;
  }
  return false;
}

QStringList fajloviBaza(const QString& folder) {
  if (folder.isEmpty()) return {};
  const QDir dir(folder);
  QStringList fajlovi = dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  fajlovi.removeIf([&dir](const QString& ime) { return nijeKompanija(dir, ime); });
  return fajlovi;
}

}  // namespace

void ListaBaza::isprazni() {
  m_fajlovi.clear();
}

void ListaBaza::popuni(const QString& folder) {
  // An empty result is not remembered, so the next fill reads again. While names are held, a
  // different folder is ignored until isprazni.
  if (m_fajlovi.isEmpty()) m_fajlovi = fajloviBaza(folder);
}

QStringList ListaBaza::nazivi() const {
  if (m_trazenje.isEmpty()) return m_fajlovi;
  QStringList izbor;
  for (const QString& naziv : m_fajlovi) {
    if (naziv.contains(m_trazenje, Qt::CaseInsensitive)) izbor << naziv;
  }
  return izbor;
}

int ListaBaza::izabrani(const QString& imeBaze) const {
  const QStringList prikaz = nazivi();
  // Searching from the end settles names within names: with Firma.db and NovaFirma.db shown, the
  // path /p/NovaFirma.db contains both, and 1 is returned, not 0.
  for (int i = static_cast<int>(prikaz.size()) - 1; i >= 0; --i) {
    if (imeBaze.contains(prikaz.at(i), Qt::CaseSensitive)) return i;
  }
  return -1;
}

bool ListaBaza::imaBaza(const QString& folder) {
  return !fajloviBaza(folder).isEmpty();
}

}  // namespace orsek
