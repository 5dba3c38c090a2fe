#pragma once

// A system database for the company-choice tests: the test's own database
// (SQLite or PostgreSQL) named as the system database in a private home and
// data folder, with helpers that fill its tables, and every global these
// tests touch put back afterwards.

#include "dialogs/GlavniProzor.h"
#include "dialogs/frmKnj.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace orsek::test {

/// One company row of a test's system database.
struct TestFirma {
  const char* sifra;
  const char* naziv;
  const char* mesto;
  const char* baza;
  bool aktivna = true;
};

/// Texts compared as std::string so that a failure prints them readably.
inline std::string str(const QString& text) {
  return text.toStdString();
}

/// Every global of the company choice back at its start value.
inline void resetujGlobaleIzbora() {
  for (QString* g : {&gFirmaNaziv,
                     &gFirmaIme,
                     &gFirmaAdresa,
                     &gFirmaMesto,
                     &gFirmaZiroRacun,
                     &gFirmaTelefon,
                     &gFirmaSlika,
                     &gFirmaMaticniBroj,
                     &gFirmaFax,
                     &gFirmaPIB,
                     &gFirmaSifraPoslovnice,
                     &gFirmaRegBroj,
                     &gFirmaSifra,
                     &gFirmaSifraDelatnosti,
                     &gFirmaZiroRacun1,
                     &gFirmaZiroRacun2,
                     &gFirmaZiroRacun3,
                     &gFirmaBanka,
                     &gFirmaBanka1,
                     &gFirmaBanka2,
                     &gFirmaBanka3,
                     &gFirmaDirektor,
                     &gFirmaPIBRadnika,
                     &gFirmaOpstina,
                     &gFirmaEmail,
                     &gNazivKnjige,
                     &gImeBaze,
                     &gRadnaGodina,
                     &gSysKonekcijaString,
                     &gImeSQLServera,
                     &gPutBaze}) {
    g->clear();
  }
  gFirmaId = 0;
  gFirmaKonfiguracija = QStringLiteral("vrk");
  gStatusPanel = nullptr;
  gIniUBazi = false;
  gRsIni.reset();
  ZatvoriKonekciju(gSysKonekcija);
  gSecurityUsers.reset();
  gKorisnikId = 0;
  gAdminDugmad = false;
  frmKnj::naOtvoriGodinu = nullptr;
  frmKnj::naNoviKorisnik = nullptr;
  frmKnj::naPodaciFirme = nullptr;
}

/// A private home folder (per-workstation settings, error log) and data
/// folder (shared settings) for one test.
class PrivatniFolderi {
 public:
  PrivatniFolderi() : m_staraKuca(qgetenv("ORSEK_HOME")) {
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    QDir().mkpath(podaci());
    gPutBaze = podaci();
  }
  ~PrivatniFolderi() { qputenv("ORSEK_HOME", m_staraKuca); }
  QString kuca() const { return m_kuca.path(); }
  QString podaci() const { return m_kuca.filePath(QStringLiteral("podaci")); }
  /// The error log's text (empty when nothing was logged).
  QString log() const {
    QFile f(m_kuca.filePath(QStringLiteral("Greske.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

 private:
  QTemporaryDir m_kuca;
  QByteArray m_staraKuca;
};

/// The section both settings files use for this program's databases.
inline const QString kSekcija = QStringLiteral("OrsekBaza");

inline QString lokalno(const QString& kljuc) {
  return LokalIni(QStringLiteral("GET"), kSekcija, kljuc);
}
inline QString zajednicko(const QString& kljuc) {
  return IniVrk(QStringLiteral("GET"), kSekcija, kljuc);
}
inline void postaviLokalno(const QString& kljuc, const QString& vrednost) {
  LokalIni(QStringLiteral("WRITE"), kSekcija, kljuc, vrednost);
}
inline void postaviZajednicko(const QString& kljuc, const QString& vrednost) {
  IniVrk(QStringLiteral("WRITE"), kSekcija, kljuc, vrednost);
}

class SistemskaBazaTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    resetujGlobaleIzbora();
    m_folderi = std::make_unique<PrivatniFolderi>();
    clearRecordedMessages();
  }
  void TearDown() override {
    resetujGlobaleIzbora();
    m_folderi.reset();
    clearRecordedMessages();
    DatabaseTest::TearDown();
  }

  QString podaci() const { return m_folderi->podaci(); }
  QString log() const { return m_folderi->log(); }

  /// The location of this test's database as the data-folder settings name
  /// the system database (with the server's provider part for PostgreSQL).
  QString lokacijaSistemske() const {
    const ConnectionString cs(connectionString());
    if (kind() == DbKind::Embedded) return cs.dataSource();
    return cs.dataSource() + QStringLiteral(";Initial Catalog=") + cs.catalog();
  }
  void postaviSistemskuBazu() {
    postaviZajednicko(QStringLiteral("SisBaza"), lokacijaSistemske());
    if (kind() == DbKind::Server) {
      postaviZajednicko(QStringLiteral("KonekcijaSql"), QStringLiteral("Provider=PostgreSQL;User ID=") +
                                                            ConnectionString(connectionString()).user() +
                                                            QLatin1Char(';'));
    }
  }

  /// Creates Firma (current form) and Godine and adds the companies.
  void napraviFirme(std::initializer_list<TestFirma> firme) {
    ASSERT_TRUE(db().execute(SqlTabeleFirma(kind()))) << str(db().lastErrorText());
    ASSERT_TRUE(KreirajGodine(db())) << str(db().lastErrorText());
    int id = 0;
    for (const TestFirma& f : firme) {
      ASSERT_TRUE(db().execute(
          QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Mesto, Baza, Aktivno) VALUES (?, ?, ?, ?, ?, ?)"),
          {++id, QString::fromUtf8(f.sifra), QString::fromUtf8(f.naziv), QString::fromUtf8(f.mesto),
           QString::fromUtf8(f.baza), f.aktivna}))
          << str(db().lastErrorText());
    }
  }

  void dodajGodinu(const QString& sifra, const QString& godina, const QString& baza, const QString& konekcija = {},
                   bool aktivna = true) {
    ASSERT_TRUE(db().execute(
        QStringLiteral("INSERT INTO Godine (Sifra, Godina, Baza, Konekcija, Aktivno) VALUES (?, ?, ?, ?, ?)"),
        {sifra, godina, baza, konekcija.isNull() ? QVariant() : QVariant(konekcija), aktivna}))
        << str(db().lastErrorText());
  }

  std::unique_ptr<PrivatniFolderi> m_folderi;
};

}  // namespace orsek::test
