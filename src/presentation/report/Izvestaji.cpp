/*
 * Settles which XML definitions the reports use, puts a starting copy of them in a given folder,
 * and answers whether there is a printer, through a check that callers can replace. Failures come
 * back as false or an empty string.
 */
#include "presentation/report/Izvestaji.h"

#include "foundation/Paths.h"
#include "foundation/PravaPristupa.h"
#include "foundation/Settings.h"
#include "presentation/report/frmPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orsek {

namespace {
// Built on first call, so it can be set even during static initialisation; the setter writes
// through the returned reference.
std::function<bool()>& proveraStampaca() {
  static std::function<bool()> provera;
  return provera;
}
}  // namespace

QString CitajImeXml() {
  const QString sekcija = QStringLiteral("Report");
  const QString kljuc = QStringLiteral("ImeXml");
  QString ime = IniVrk(QStringLiteral("GET"), sekcija, kljuc, QString()).trimmed();
  // A value of blanks alone counts as missing, and the default is then written back to the
  // settings.
  if (ime.isEmpty()) {
    ime = kPodrazumevaniXml;
    IniVrk(QStringLiteral("WRITE"), sekcija, kljuc, ime);
  }
  gImeXml = ime;
  return ime;
}

QString isporuceneDefinicijeIzvestaja() {
  return joinPath(shippedDataFolder(), kPodrazumevaniXml);
}

bool PostaviDefinicijeIzvestaja(const QString& folder) {
  if (folder.isEmpty() || !NapraviFolderVlasnika(folder)) return false;
  const QString cilj = joinPath(folder, kPodrazumevaniXml);
  // An existing file counts as success and keeps its edits; QFile::copy would return false for it.
  if (QFileInfo::exists(cilj)) return true;
  if (!QFile::copy(isporuceneDefinicijeIzvestaja(), cilj)) return false;
  // The shipped copy may be read-only; the company's copy is theirs to edit,
  // and like every file of the data folder it is its owner's alone.
  OgraniciNaVlasnika(cilj);
  return true;
}

bool imaStampaca() {
  if (proveraStampaca()) return proveraStampaca()();
  return ImaInstaliranihStampaca();
}

// An empty function brings back the default check.
void postaviProveruStampaca(std::function<bool()> provera) {
  proveraStampaca() = std::move(provera);
}

QString folderIzvestaja() {
  const QString folder = reportFolder();
  if (!NapraviFolderVlasnika(folder)) return {};
  return folder;
}

}  // namespace orsek
