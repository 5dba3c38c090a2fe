/*
 * Finds, tests and stores the connection string of this workstation's system database, and
 * composes the strings of the business years' databases listed in it. GetVrkSysConnString takes
 * the string from the workstation settings or from the user's answer and tries it on the shared
 * gSysKonekcija. OtvoriSistemskuBazu later reopens that connection, but only from
 * gSysKonekcijaString, which must be filled by then. KonekcijaZaGodinu depends on it: it reads a
 * year's row there, has SastaviKonekcijuGodine build the string and tries it on a connection of
 * its own. Both trials go through OtvoriIProcitaj.
 */
#include "foundation/SistemskaBaza.h"
#include "foundation/PorukaNeuspeha.h"

#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PravaPristupa.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Recordset.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace orsek {
namespace {

const QString kSekcijaRadneStanice = QStringLiteral("Vrk ProBaza");
const QString kSisBaza = QStringLiteral("SisBaza");
// Differs from an empty setting: "N" is an answer already given, while empty means that the
// question is still to be asked.
const QString kNema = QStringLiteral("N");

// The key of one "key=value" piece, upper-cased and trimmed.
QString kljucDela(const QString& deo) {
  return deo.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
}

// The key is compared trimmed and in upper case, so " Password = x" is tested as "PASSWORD". A
// piece without "=" does not count as a password.
bool jeLozinka(const QString& deo) {
  return deo.contains(QLatin1Char('=')) && JeKljucLozinke(kljucDela(deo));
}

}  // namespace

void OtvoriSistemskuBazu() {
  if (!gSysKonekcija) {
    gSysKonekcija = std::make_unique<Connection>();
    // Set only on a connection made here; one left closed by probajSistemsku is reused as it is.
    gSysKonekcija->setConnectTimeout(15);
  }
  if (gSysKonekcija->isOpen()) return;
  // The reset also discards the connection's error texts, so a caller learns only that it failed.
  // The next call starts with a new object.
  if (gSysKonekcijaString.isEmpty() || !gSysKonekcija->open(gSysKonekcijaString)) gSysKonekcija.reset();
}

bool OtvoriIProcitaj(Connection& konekcija) {
  if (!konekcija.open()) return false;
  // COUNT(*) gives a row even for a database without tables, so a newly made empty file passes;
  // only a failing query leaves no value.
  if (konekcija.kind() == DbKind::Embedded &&
      !konekcija.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).has_value()) {
    konekcija.close();
    return false;
  }
  return true;
}

QString SekcijaBazeNaslova() {
  return NaslovPodesavanja() + QStringLiteral("Baza");
}

namespace {

// Tests the system database's connection string on a new gSysKonekcija. An
// embedded file that `napravi` allows is made first. A failure is logged and
// told through `pitanja` with its cause.
bool probajSistemsku(const QString& kandidat, bool napravi, PitanjaKorisniku& pitanja) {
  ZatvoriKonekciju(gSysKonekcija);
  gSysKonekcija = std::make_unique<Connection>(kandidat);
  QString greska;
  bool otvorena = false;
  // Only an answer just typed comes with `napravi` true. A stored string comes with false, so a
  // file that has gone missing is not replaced here by an empty one. A failure to make the file is
  // recorded on the connection, where the code below looks for the cause of a failed opening too.
  if (napravi && gSysKonekcija->kind() == DbKind::Embedded &&
      !NapraviPrazanFajlBaze(ConnectionString(kandidat).dataSource(), &greska)) {
    gSysKonekcija->recordFailure(kProviderFailure, greska);
  } else {
    otvorena = OtvoriIProcitaj(*gSysKonekcija);
  }
  if (otvorena) {
    gSysKonekcija->close();
    return true;
  }
  const QString uzrok = gSysKonekcija->lastErrorText();
  PrijaviGresku(QStringLiteral("GetVrkSysConnString"), gSysKonekcija->lastErrorNumber(), uzrok, true, false, nullptr);
  // The users live in it: the company's repair command is no help there.
  const bool ostecena = gSysKonekcija->kind() == DbKind::Embedded && gSysKonekcija->lastErrorIsDamagedFile();
  // A server that does not answer or refuses the connection is told in the program's words.
  const QString reci = PorukaSpoljnogNeuspeha(*gSysKonekcija);
  // The first text that applies is shown: the advice for a damaged file, then the program's words
  // for a server failure, then the raw cause.
  pitanja.obavesti(MessageIcon::Critical, programTitle(),
                   QStringLiteral("Nije moguće otvoriti sistemsku bazu podataka.\n") +
                       (ostecena         ? PorukaOsteceneBazeKorisnika(ConnectionString(kandidat).dataSource())
                        : reci.isEmpty() ? uzrok
                                         : reci));
  return false;
}

}  // namespace

QString GetVrkSysConnString(PitanjaKorisniku& pitanja) {
  const QString sacuvana = LokalIni(QStringLiteral("GET"), kSekcijaRadneStanice, kSisBaza);
  if (sacuvana == kNema) return {};
  // A stored string that fails is kept in the settings, so the next call tests it again instead of
  // asking.
  if (!sacuvana.isEmpty()) return probajSistemsku(sacuvana, false, pitanja) ? sacuvana : QString();

  const auto odbijena = [] {
    LokalIni(QStringLiteral("WRITE"), kSekcijaRadneStanice, kSisBaza, kNema);
    return QString();
  };
  // The labels stand for Yes and No in that order: vbYes means SQLite, vbNo PostgreSQL. Any other
  // result counts as a refusal and stores "N".
  const int tip = pitanja.pitaj(QStringLiteral("Koji je tip Sistemske (VrkSys) baze: SQLite ili PostgreSQL?"),
                                vbYesNoCancel, QStringLiteral("Izbor tipa baze"), QStringLiteral("SQLite;PostgreSQL"));
  if (tip != vbYes && tip != vbNo) return odbijena();
  QString predlog = tip == vbNo
                        ? QStringLiteral("Provider=PostgreSQL;Data Source=SERVER;Initial Catalog=VrkSys")
                        : kPrefiksUgradjene + QStringLiteral("Data source=") +
                              joinPath(gPutBaze.isEmpty() ? homeFolder() : gPutBaze, QStringLiteral("VRKSys.db"));
  // Until an answer opens: the user sees why the last one did not and may mend it.
  for (;;) {
    const QString odgovor =
        pitanja
            .unesiTekst(QStringLiteral("Vrk Pro"),
                        QStringLiteral("Unesite Konekcioni string za sistemsku bazu podataka (N ako nemate VrkPro)"),
                        predlog)
            .value_or(QString());
    // A cancelled box arrives here as empty text. Any answer starting with "n" or "N" is a
    // refusal, so a connection string must begin with another letter.
    if (odgovor.isEmpty() || odgovor.startsWith(QLatin1Char('N'), Qt::CaseInsensitive)) return odbijena();
    // A password must not reach the settings file: the server's comes from ~/.pgpass.
    const QString kandidat = BezLozinke(odgovor);
    if (probajSistemsku(kandidat, true, pitanja)) {
      LokalIni(QStringLiteral("WRITE"), kSekcijaRadneStanice, kSisBaza, kandidat);
      return kandidat;
    }
    predlog = kandidat;
  }
}

bool RadnaStanicaImaSistemskuBazu() {
  return !SistemskaBazaRadneStanice().isEmpty();
}

// Reads the setting without opening anything, so the database named may still fail to open.
QString SistemskaBazaRadneStanice() {
  const QString sacuvana = LokalIni(QStringLiteral("GET"), kSekcijaRadneStanice, kSisBaza);
  return sacuvana == kNema ? QString() : sacuvana;
}

bool NapraviPrazanFajlBaze(const QString& putanja, QString* greska) {
  const QFileInfo info(putanja);
  // An existing path passes without a look at its content; whether it is a usable database shows
  // only in OtvoriIProcitaj.
  if (info.exists()) return true;
  const auto neuspeh = [greska](const QString& tekst) {
    if (greska != nullptr) *greska = tekst;
    return false;
  };
  if (putanja.trimmed().isEmpty()) return neuspeh(QStringLiteral("Nije zadat fajl baze podataka."));
  QString razlog;
  if (!NapraviFolderVlasnika(info.absolutePath(), &razlog) || !NapraviFajlVlasnika(putanja, &razlog))
    return neuspeh(razlog);
  return true;
}

QString SastaviKonekcijuGodine(const QString& lokacija, const QString& dodatak) {
  const QString sekcija = SekcijaBazeNaslova();
  QString provajder =
      IniVrk(QStringLiteral("GET"), sekcija,
             JeUgradjenaBaza(lokacija) ? QStringLiteral("KonekcijaJET") : QStringLiteral("KonekcijaSQL"));
  // Without a stored provider the embedded prefix is used even for a server's catalogue, because
  // the branch below follows the provider and not the location.
  if (provajder.isEmpty()) provajder = kPrefiksUgradjene;

  QString rezultat;
  if (ConnectionString(provajder).kind() == DbKind::Server) {
    QString izvor;
    if (!lokacija.trimmed().isEmpty()) {
      // The location may carry its server or be the bare catalogue. "srv1;Initial Catalog=F24",
      // and "F24" with gImeSQLServera "srv1", both give "Data source=srv1;Initial Catalog=F24".
      izvor = lokacija.contains(QLatin1String("INITIAL CATALOG"), Qt::CaseInsensitive)
                  ? QStringLiteral("Data source=") + lokacija
                  : QStringLiteral("Data source=") + gImeSQLServera + QStringLiteral(";Initial Catalog=") + lokacija;
    }
    // Nothing is put between the two parts, so the stored provider text must end with its own ";".
    rezultat = provajder + izvor;
    if (!dodatak.isEmpty()) {
      QString sopstveni;
      // Passwords and empty pieces drop out, and the user key gets one spelling: "USER
      // ID=ana;Password=x;" becomes "User ID=ana;".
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

  return rezultat;
}

QString KonekcijaZaGodinu(const QString& sifra, const QString& godina) {
  OtvoriSistemskuBazu();
  if (!gSysKonekcija) return {};

  QString lokacija;
  QString dodatak;
  Recordset godine;
  // The join leaves out a year whose company is not in Firma. The bound values must keep the order
  // of the marks: company, then year.
  if (godine.open(*gSysKonekcija,
                  QStringLiteral("SELECT g.Baza, g.Konekcija FROM Godine g INNER JOIN Firma f ON g.Sifra = f.Sifra "
                                 "WHERE f.Sifra = ? AND g.Godina = ?"),
                  {sifra, godina}) &&
      !godine.eof()) {
    lokacija = godine.value(0).toString();
    dodatak = godine.value(1).toString();
  }

  const QString rezultat = SastaviKonekcijuGodine(lokacija, dodatak);
  // A local connection makes the trial, so gSysKonekcija stays open on the system database.
  Connection proba(rezultat);
  if (!OtvoriIProcitaj(proba)) return {};
  proba.close();
  return rezultat;
}

}  // namespace orsek
