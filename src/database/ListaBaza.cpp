#include "database/ListaBaza.h"

#include <QDir>

namespace orsek {
namespace {

QStringList fajloviBaza(const QString& folder) {
  if (folder.isEmpty()) return {};
  return QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

void ListaBaza::isprazni() {
  m_fajlovi.clear();
}

void ListaBaza::popuni(const QString& folder) {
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
  for (int i = static_cast<int>(prikaz.size()) - 1; i >= 0; --i) {
    if (imeBaze.contains(prikaz.at(i), Qt::CaseSensitive)) return i;
  }
  return -1;
}

bool ListaBaza::imaBaza(const QString& folder) {
  return !fajloviBaza(folder).isEmpty();
}

}  // namespace orsek
