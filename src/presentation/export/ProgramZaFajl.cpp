/*
 * Finds out whether an installed desktop application is registered for a media type, by reading
 * the association files under the XDG base folders. ImaProgramZaVrstu lists those files,
 * aplikacijeIzFajla takes from each the desktop files named for the type, and postojiAplikacija
 * checks them against the application folders. The search ends at the first one that exists.
 * Nothing is kept between calls, so a change in the files or the environment shows at the next
 * call.
 */
#include "presentation/export/ProgramZaFajl.h"

#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace orsek {
namespace {

// An XDG folder variable, or its default when it is unset or empty.
QString xdgFolder(const char* promenljiva, const QString& podrazumevano) {
  const QString vrednost = qEnvironmentVariable(promenljiva);
  return vrednost.isEmpty() ? podrazumevano : vrednost;
}

QStringList xdgFolderi(const char* promenljiva, const QString& podrazumevano) {
  // Empty parts are dropped, so "/a::/b" gives just "/a" and "/b".
  return xdgFolder(promenljiva, podrazumevano).split(u':', Qt::SkipEmptyParts);
}

// The application folders, the user's own first.
QStringList folderiAplikacija() {
  QStringList folderi{joinPath(xdgFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")),
                               QStringLiteral("applications"))};
  for (const QString& f : xdgFolderi("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
    folderi << joinPath(f, QStringLiteral("applications"));
  return folderi;
}

// An association can outlive the program it names, so being listed is not enough: the desktop file
// must be in one of the folders.
bool postojiAplikacija(const QString& ime, const QStringList& folderi) {
  for (const QString& f : folderi)
    if (QFileInfo(joinPath(f, ime)).isFile()) return true;
  return false;
}

// The desktop files an association file lists for `vrsta` in the sections
// that open files ("Default Applications", "Added Associations", "MIME Cache").
QStringList aplikacijeIzFajla(const QString& putanja, const QString& vrsta) {
  QFile fajl(putanja);
  QStringList aplikacije;
  // A file that is missing or cannot be read counts as one without associations, and the search
  // goes on with the next.
  if (!fajl.open(QIODevice::ReadOnly | QIODevice::Text)) return aplikacije;
  bool uOdeljku = false;
  while (!fajl.atEnd()) {
    const QString red = QString::fromUtf8(fajl.readLine()).trimmed();
    if (red.startsWith(u'[')) {
      // Any other section header turns the flag off, so the entries under "[Removed Associations]"
      // are not counted.
      uOdeljku = red == u"[Default Applications]" || red == u"[Added Associations]" || red == u"[MIME Cache]";
      continue;
    }
    const qsizetype jednako = red.indexOf(u'=');
    if (!uOdeljku || jednako < 0 || red.left(jednako).trimmed() != vrsta) continue;
    // "a.desktop;b.desktop;" gives two names, the last ";" adding no empty one. A type listed in
    // several sections gathers the names from all of them.
    aplikacije << red.mid(jednako + 1).split(u';', Qt::SkipEmptyParts);
  }
  return aplikacije;
}

}  // namespace

bool ImaProgramZaVrstu(const QString& vrsta) {
  // Used twice: as places to look for association files and as the folders where the desktop files
  // must exist.
  const QStringList aplikacije = folderiAplikacija();
  QStringList fajlovi;
  fajlovi << joinPath(xdgFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")),
                      QStringLiteral("mimeapps.list"));
  for (const QString& f : xdgFolderi("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
    fajlovi << joinPath(f, QStringLiteral("mimeapps.list"));
  for (const QString& f : aplikacije)
    fajlovi << joinPath(f, QStringLiteral("mimeapps.list")) << joinPath(f, QStringLiteral("mimeinfo.cache"));
  for (const QString& fajl : fajlovi) {
    for (const QString& aplikacija : aplikacijeIzFajla(fajl, vrsta))
      if (postojiAplikacija(aplikacija.trimmed(), aplikacije)) return true;
  }
  return false;
}

}  // namespace orsek
