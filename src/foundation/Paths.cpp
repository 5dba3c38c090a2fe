/*
 * Works out where the program's files live and how a message names one of them. The home and
 * shipped-data folders are looked up afresh on each call, from the environment, the application
 * object and the disk, with nothing cached. fajlZaPoruku compares a path with both to choose
 * between full path and bare name.
 */
#include "foundation/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orsek {

QString homeFolder() {
  const QString fromEnv = qEnvironmentVariable("ORSEK_HOME");
  if (!fromEnv.isEmpty()) return QDir::cleanPath(fromEnv);
  return QDir::cleanPath(QDir::homePath() + QStringLiteral("/vrkpro"));
}

QString shippedDataFolder() {
  // applicationDirPath needs a QCoreApplication, so before one exists only the compiled-in folders
  // are considered.
  if (QCoreApplication::instance() != nullptr) {
    const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orsek"));
    if (QFileInfo(beside).isDir()) return beside;
  }
  if (QFileInfo(QStringLiteral(ORSEK_INSTALL_DATA_DIR)).isDir()) return QStringLiteral(ORSEK_INSTALL_DATA_DIR);
  // The last resort is returned without checking that it exists.
  return QStringLiteral(ORSEK_SOURCE_DATA_DIR);
}

namespace {

bool uFolderu(const QString& putanja, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString f = QDir::cleanPath(folder);
  // The added slash keeps siblings out: for folder /a/b, /a/b/x matches but /a/bc does not.
  return putanja == f || putanja.startsWith(f + QLatin1Char('/'));
}

}  // namespace

QString fajlZaPoruku(const QString& putanja) {
  if (putanja.isEmpty()) return {};
  const QString ime = QFileInfo(putanja).fileName();
  if (QDir::isRelativePath(putanja)) return ime;
  const QString cista = QDir::cleanPath(putanja);
  // Tested first, so a home folder inside the program's own tree still gives full paths.
  if (uFolderu(cista, homeFolder())) return QDir::toNativeSeparators(cista);
  const bool programov = uFolderu(cista, shippedDataFolder()) ||
                         (QCoreApplication::instance() != nullptr &&
                          uFolderu(cista, QFileInfo(QCoreApplication::applicationDirPath()).absolutePath()));
  return programov ? ime : QDir::toNativeSeparators(cista);
}

QString reportFolder() {
  return joinPath(homeFolder(), QStringLiteral("vrkizv"));
}

QString joinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}

QString programTitle() {
  return QStringLiteral("Orsek");
}

}  // namespace orsek
