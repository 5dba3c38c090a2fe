#include "foundation/SistemskaBaza.h"

#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "foundation/SystemMessage.h"

#include <QApplication>
#include <QInputDialog>
#include <QStringList>

namespace orsek {
namespace {

const QString kSekcijaRadneStanice = QStringLiteral("Vrk ProBaza");
const QString kSisBaza = QStringLiteral("SisBaza");
const QString kNema = QStringLiteral("N");

// The key of one "key=value" piece, upper-cased and trimmed.
QString kljucDela(const QString& deo) {
  return deo.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
}

bool jeLozinka(const QString& deo) {
  const QString kljuc = kljucDela(deo);
  return deo.contains(QLatin1Char('=')) && (kljuc.startsWith(QLatin1String("PASS")) || kljuc == QLatin1String("PWD"));
}

PitanjaSistemskeBaze pitanjaKorisniku() {
  PitanjaSistemskeBaze pitanja;
  pitanja.tipBaze = [] {
    return Poruka(QStringLiteral("Koji je tip Sistemske (VrkSys) baze Access ili SqlServer?"), vbYesNoCancel,
                  QStringLiteral("Izbor tipa baze"), QStringLiteral("Access;Sql Server"));
  };
  pitanja.konekcija = [](const QString& predlog) {
    bool ok = false;
    const QString odgovor = QInputDialog::getText(
        QApplication::activeWindow(), QStringLiteral("Vrk Pro"),
        QStringLiteral("Unesite Konekcioni string za sistemsku bazu podataka (N ako nemate VrkPro)"), QLineEdit::Normal,
        predlog, &ok);
    return ok ? odgovor : QString();
  };
  return pitanja;
}

}  // namespace

void OtvoriSistemskuBazu() {
  if (!gSysKonekcija) {
    gSysKonekcija = std::make_unique<Connection>();
    gSysKonekcija->setConnectTimeout(15);
  }
  if (gSysKonekcija->isOpen()) return;
  if (gSysKonekcijaString.isEmpty() || !gSysKonekcija->open(gSysKonekcijaString)) gSysKonekcija.reset();
}

bool OtvoriIProcitaj(Connection& konekcija) {
  if (!konekcija.open()) return false;
  if (konekcija.kind() == DbKind::Embedded &&
      !konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).has_value()) {
    konekcija.close();
    return false;
  }
  return true;
}

QString SekcijaBazeNaslova() {
  QString naslov = programTitle();
  if (naslov == QLatin1String("Vrk Bof") || naslov == QLatin1String("Vrk Fin")) naslov = QStringLiteral("Vrk Pro");
  return naslov + QStringLiteral("Baza");
}

QString GetVrkSysConnString() {
  return GetVrkSysConnString(pitanjaKorisniku());
}

QString GetVrkSysConnString(const PitanjaSistemskeBaze& pitanja) {
  QString kandidat = LokalIni(QStringLiteral("GET"), kSekcijaRadneStanice, kSisBaza);
  if (kandidat == kNema) return {};

  bool unet = false;
  if (kandidat.isEmpty()) {
    const int tip = pitanja.tipBaze ? pitanja.tipBaze() : vbCancel;
    if (tip == vbCancel) {
      LokalIni(QStringLiteral("WRITE"), kSekcijaRadneStanice, kSisBaza, kNema);
      return {};
    }
    const QString predlog =
        tip == vbNo
            ? QStringLiteral("Provider=PostgreSQL;Data Source=SERVER;Initial Catalog=VrkSys")
            : kPrefiksUgradjene + QStringLiteral("Data source=") + joinPath(gPutBaze, QStringLiteral("VRKSys.db"));
    const QString odgovor = pitanja.konekcija ? pitanja.konekcija(predlog) : QString();
    if (odgovor.isEmpty() || odgovor.startsWith(QLatin1Char('N'), Qt::CaseInsensitive)) {
      LokalIni(QStringLiteral("WRITE"), kSekcijaRadneStanice, kSisBaza, kNema);
      return {};
    }
    kandidat = odgovor;
    unet = true;
    // A password must not reach the settings file: the server's comes from ~/.pgpass.
    const ConnectionString delovi(kandidat);
    if (!delovi.password().isEmpty()) kandidat = delovi.toString();
  }

  ZatvoriKonekciju(gSysKonekcija);
  gSysKonekcija = std::make_unique<Connection>(kandidat);
  if (OtvoriIProcitaj(*gSysKonekcija)) {
    if (unet) LokalIni(QStringLiteral("WRITE"), kSekcijaRadneStanice, kSisBaza, kandidat);
    gSysKonekcija->close();
    return kandidat;
  }
  if (gSysKonekcija->lastErrorNumber() == kProviderFailure) {
    showSystemMessage(MessageIcon::Critical, programTitle(),
                      QStringLiteral("Nije moguće otvoriti sistemsku bazu podataka."));
  } else {
    PrijaviGresku(QStringLiteral("GetVrkSysConnString"), gSysKonekcija->lastErrorNumber(),
                  gSysKonekcija->lastErrorText(), true, false, nullptr);
  }
  return {};
}

QString KonekcijaZaGodinu(const QString& sifra, const QString& godina) {
  const QString sekcija = SekcijaBazeNaslova();
  OtvoriSistemskuBazu();
  if (!gSysKonekcija) return {};

  QString lokacija;
  QString dodatak;
  Recordset godine;
  if (godine.open(*gSysKonekcija,
                  QStringLiteral("SELECT g.Baza, g.Konekcija FROM Godine g INNER JOIN Firma f ON g.Sifra = f.Sifra "
                                 "WHERE f.Sifra = ? AND g.Godina = ?"),
                  {sifra, godina}) &&
      !godine.eof()) {
    lokacija = godine.value(0).toString();
    dodatak = godine.value(1).toString();
  }

  QString provajder =
      IniVrk(QStringLiteral("GET"), sekcija,
             JeUgradjenaBaza(lokacija) ? QStringLiteral("KonekcijaJET") : QStringLiteral("KonekcijaSQL"));
  if (provajder.isEmpty()) provajder = kPrefiksUgradjene;

  QString rezultat;
  if (ConnectionString(provajder).kind() == DbKind::Server) {
    QString izvor;
    if (!lokacija.trimmed().isEmpty()) {
      izvor = lokacija.contains(QLatin1String("INITIAL CATALOG"), Qt::CaseInsensitive)
                  ? QStringLiteral("Data source=") + lokacija
                  : QStringLiteral("Data source=") + gImeSQLServera + QStringLiteral(";Initial Catalog=") + lokacija;
    }
    rezultat = provajder + izvor;
    if (!dodatak.isEmpty()) {
      QString sopstveni;
      for (QString deo : dodatak.split(QLatin1Char(';'))) {
        if (jeLozinka(deo)) continue;
        if (deo.contains(QLatin1Char('=')) && deo.left(7).toUpper() == QLatin1String("USER ID"))
          deo = QStringLiteral("User ID=") + deo.section(QLatin1Char('='), 1, 1);
        if (!deo.isEmpty()) sopstveni += deo + QLatin1Char(';');
      }
      sopstveni += izvor;
      // A year's own part stands alone, so it must carry its own provider.
      if (sopstveni.size() > 10) rezultat = sopstveni;
    }
  } else {
    rezultat = provajder + QStringLiteral("Data source=") + lokacija + QLatin1Char(';');
  }

  Connection proba(rezultat);
  if (!OtvoriIProcitaj(proba)) return {};
  proba.close();
  return rezultat;
}

}  // namespace orsek
