#pragma once

#include "app/Pokretanje.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

namespace orsek::test {

/// The connection string of the company or users' file `fajl`.
inline QString konekcijaFajla(const QString& fajl) {
  return QStringLiteral("Provider=SQLite;Data Source=") + fajl;
}

/// Puts back what a start-up of the program leaves behind: its windows,
/// connections and the names of the database, company and user.
inline void vratiGlobalePokretanja() {
  OslobodiGlobalno();
  gImeBaze.clear();
  gPutBaze.clear();
  gKonekcijaString.clear();
  gTipKonekcije = 1;
  gFirmaNaziv.clear();
  gImeKorisnika.clear();
  gKorisnikId = 0;
}

/// A private home folder for start-up, with a data folder; the globals of
/// start-up put back before and after.
class KucaPokretanja {
 public:
  KucaPokretanja() : m_stara(qgetenv("ORSEK_HOME")) {
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    vratiGlobalePokretanja();
    clearRecordedMessages();
    QDir().mkpath(podaci());
  }
  ~KucaPokretanja() {
    vratiGlobalePokretanja();
    qputenv("ORSEK_HOME", m_stara);
  }
  KucaPokretanja(const KucaPokretanja&) = delete;
  KucaPokretanja& operator=(const KucaPokretanja&) = delete;
  QString putanja() const { return m_kuca.path(); }
  QString podaci() const { return m_kuca.filePath(QStringLiteral("podaci")); }
  /// Names `fajl` in the settings as the company start-up opens.
  void zapamti(const QString& fajl) const {
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("PutBazePlata"), podaci());
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata"), fajl);
  }

 private:
  QTemporaryDir m_kuca;
  QByteArray m_stara;
};

}  // namespace orsek::test
