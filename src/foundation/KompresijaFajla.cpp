#include "foundation/KompresijaFajla.h"

#include "foundation/Connection.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace orsek {
namespace {

// "ok", or the first line of what the integrity check found.
QString integrityOf(Connection& db) {
  const auto answer = db.scalar(QStringLiteral("PRAGMA integrity_check"));
  if (!answer) return db.lastErrorText().isEmpty() ? QStringLiteral("provera nije izvršena") : db.lastErrorText();
  return answer->toString();
}

QString sqliteString(const QString& path) { return QStringLiteral("Provider=SQLite;Data Source=") + path; }

}  // namespace

IshodKompresije KompresujSqliteFajl(const QString& putanja) {
  IshodKompresije ishod;
  const QFileInfo info(putanja);
  if (!info.isFile()) {
    ishod.greska = QStringLiteral("Ne postoji fajl baze podataka: ") + putanja;
    return ishod;
  }
  ishod.rezervnaKopija = putanja + QStringLiteral(".bak");
  QFile::remove(ishod.rezervnaKopija);
  if (!QFile::copy(putanja, ishod.rezervnaKopija)) {
    ishod.greska = QStringLiteral("Nije moguće napraviti rezervnu kopiju ") + ishod.rezervnaKopija;
    return ishod;
  }

  const QString privremeni = putanja + QStringLiteral(".kompresija");
  QFile::remove(privremeni);
  {
    Connection original(sqliteString(putanja));
    if (!original.open()) {
      ishod.greska = original.lastErrorText();
      return ishod;
    }
    ishod.bilaOstecena = integrityOf(original) != QLatin1String("ok");
    if (!original.execute(QStringLiteral("VACUUM INTO ?"), {privremeni})) {
      ishod.greska = original.lastErrorText();
      QFile::remove(privremeni);
      return ishod;
    }
  }
  {
    Connection copy(sqliteString(privremeni));
    const QString check = copy.open() ? integrityOf(copy) : copy.lastErrorText();
    if (check != QLatin1String("ok")) {
      ishod.greska = QStringLiteral("Popravljena kopija nije ispravna: ") + check;
      copy.close();
      QFile::remove(privremeni);
      return ishod;
    }
  }
  // rename(2) replaces the original in one step: a reader sees the old file or the new one.
  if (std::rename(QFile::encodeName(privremeni).constData(), QFile::encodeName(putanja).constData()) != 0) {
    ishod.greska = QStringLiteral("Nije moguće zameniti fajl baze podataka ") + putanja;
    QFile::remove(privremeni);
    return ishod;
  }
  ishod.uspeh = true;
  return ishod;
}

}  // namespace orsek
