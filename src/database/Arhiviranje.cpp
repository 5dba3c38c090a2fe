#include "database/Arhiviranje.h"

#include "foundation/PrateciProgrami.h"

#include "database/KopijaBaze.h"
#include "database/Pakovanje.h"
#include "database/PrijavaServera.h"
#include "foundation/CeoFajl.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/LozinkeServera.h"
#include "foundation/Napredak.h"
#include "foundation/Paths.h"
#include "foundation/PopravkaFajla.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/PravaPristupa.h"
#include "foundation/PrekidRada.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Security.h"
#include "foundation/TlsVeze.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace orsek {
namespace {

const QString kKopiranje = QStringLiteral("Kopiranje podataka nije ispravno");

IshodArhive neuspeh(IshodArhive ishod, const QString& poruka, const QString& razlog) {
  ishod.greska = razlog.isEmpty() ? poruka : poruka + QStringLiteral(": ") + razlog;
  return ishod;
}

/// A backup stopped by the user: what it had finished stays, the piece under
/// way leaves nothing behind.
IshodArhive prekinuto(IshodArhive ishod) {
  ishod.prekinuto = true;
  ishod.greska = kArhiviranjePrekinuto;
  return ishod;
}

QString pgDump() {
  const QString naPutanji = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
  if (!naPutanji.isEmpty()) return naPutanji;
  QDir lib(QStringLiteral("/usr/lib/postgresql"));
  QStringList verzije = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  std::sort(verzije.begin(), verzije.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
  for (const QString& v : verzije) {
    const QString alat = lib.filePath(v + QStringLiteral("/bin/pg_dump"));
    if (QFileInfo(alat).isExecutable()) return alat;
  }
  return {};
}

/// Tells the bar each piece of a backup as it starts: the copy of a database
/// or the packing of an archive, by the file's name. Each piece has an equal
/// part of the bar; within an archive's part the bar follows the packer from
/// file to file. The Stop is read as each piece starts, while a dump runs and
/// by the packer, which then leaves the archive it was writing unwritten.
class KoraciArhive : private Napredak {
 public:
  KoraciArhive(Napredak* napredak, int delova)
      : m_napredak(napredak), m_prekid(napredak), m_ukupno(delova * kKorakaDela) {}
  /// Starts the copy's piece; true when the backup must stop before it.
  bool kopija(const QString& fajl) { return pocni(QStringLiteral("Arhiviranje podataka: kopija "), fajl); }
  /// Starts the archive's piece; the packer tells its files to what this
  /// gives, and reads the Stop from it.
  Napredak* pakovanje(const QString& arhiva) {
    pocni(QStringLiteral("Arhiviranje podataka: pakovanje "), arhiva);
    return this;
  }
  /// What reads the Stop within the piece under way (between the check of a
  /// database and its copy), telling no step.
  Napredak* prekid() { return this; }
  /// Tells the bar that the piece goes on (a dump under way); true when the
  /// backup must stop.
  bool traje() { return m_prekid.korak(m_pocetak, m_ukupno, m_opis); }
  /// Whether the Stop has been read.
  bool prekinut() const { return m_prekid.prekinut(); }
  void kraj() { JaviNapredak(m_napredak, m_ukupno, m_ukupno, QString()); }

 private:
  static constexpr int kKorakaDela = 1000;

  bool pocni(const QString& sta, const QString& fajl) {
    m_pocetak = m_deo++ * kKorakaDela;
    m_opis = sta + QFileInfo(fajl).fileName();
    return m_prekid.korak(m_pocetak, m_ukupno, m_opis);
  }
  bool trazenPrekid() override { return m_prekid.trazen(); }
  void javi(int uradjeno, int ukupno, const QString& fajl) override {
    if (ukupno <= 0 || m_prekid.prekinut()) return;
    const auto udeo = static_cast<qint64>(std::clamp(uradjeno, 0, ukupno)) * kKorakaDela / ukupno;
    JaviNapredak(m_napredak, m_pocetak + static_cast<int>(udeo), m_ukupno,
                 fajl.isEmpty() ? m_opis : m_opis + QStringLiteral(": ") + fajl);
  }

  Napredak* m_napredak;
  PrekidRada m_prekid;
  int m_ukupno;
  int m_deo = 0;
  int m_pocetak = 0;
  QString m_opis;
};

}  // namespace

QString DnevnaArhiva(const QDate& datum) {
  return joinPath(FolderArhive(),
                  QStringLiteral("arhiv") + datum.toString(QStringLiteral("dd-MM")) + QStringLiteral(".zip"));
}

IshodArhive Arhiviraj(const ZadatakArhive& z, Napredak* napredak) {
  IshodArhive ishod;
  const QString arhiva = FolderArhive();
  QString opis;
  if (!QFileInfo(arhiva).isDir() && !NapraviFolderVlasnika(arhiva, &opis)) return neuspeh(ishod, kKopiranje, opis);
  const bool prenosni = z.odrediste == OdredisteArhive::PrenosniDisk && !z.disk.isEmpty();
  for (const QString& folder : {arhiva, homeFolder(), prenosni ? z.disk : QString()})
    if (!folder.isEmpty()) UkloniOstatkePakovanja(folder);
  const QFileInfo baza(z.baza);
  QString osnova = baza.completeBaseName();
  const QString kopija = joinPath(arhiva, osnova + QStringLiteral("_Kopija.db"));
  const QStringList baze =
      z.sveBaze ? FajloviZaPakovanje(joinPath(baza.absolutePath(), QStringLiteral("*.db"))) : QStringList{z.baza};
  // The copies, then the day archive and the target's archive, or the target's copy.
  const int pakovanja = z.pakuj ? (!z.sveBaze || prenosni ? 2 : 1) : (!z.sveBaze && prenosni ? 1 : 0);
  KoraciArhive koraci(napredak, static_cast<int>(baze.size()) + pakovanja);
  for (const QString& fajl : baze) {
    const QString cilj = z.sveBaze ? joinPath(arhiva, QFileInfo(fajl).fileName()) : kopija;
    if (koraci.kopija(fajl)) return prekinuto(ishod);
    if (KopirajBazuFajla(fajl, cilj, true, &opis, nullptr, koraci.prekid())) {
      ishod.napravljeno << cilj;
      continue;
    }
    if (koraci.prekinut()) return prekinuto(ishod);
    // One damaged company does not keep the others from their backup.
    if (!z.sveBaze || !JeOstecenFajl(fajl)) return neuspeh(ishod, kKopiranje, opis);
    ishod.ostecene << fajl;
  }
  if (z.pakuj) {
    osnova.remove(u' ');
    const QString dnevna = DnevnaArhiva(z.datum);
    const QString sadrzaj = z.sveBaze ? joinPath(arhiva, QStringLiteral("*.db")) : kopija;
    Napredak* pakovanje = koraci.pakovanje(dnevna);
    if (koraci.prekinut()) return prekinuto(ishod);
    if (!Pakuj(dnevna, sadrzaj, &opis, pakovanje))
      return koraci.prekinut() ? prekinuto(ishod)
                               : neuspeh(ishod, QStringLiteral("Pakovanje podataka nije uspelo"), opis);
    ishod.napravljeno << dnevna;
    QString cilj;
    if (!z.sveBaze)
      cilj = joinPath(prenosni ? z.disk : homeFolder(), QStringLiteral("Arh_") + osnova + QStringLiteral(".zip"));
    else if (prenosni)
      cilj =
          joinPath(z.disk, QStringLiteral("Arh_") + z.datum.toString(QStringLiteral("dd-MM")) + QStringLiteral(".zip"));
    // The target gets the day archive's bytes: the copy is packed once.
    if (!cilj.isEmpty()) {
      pakovanje = koraci.pakovanje(cilj);
      if (koraci.prekinut()) return prekinuto(ishod);
      if (!KopirajArhivu(dnevna, cilj, FajloviZaPakovanje(sadrzaj), &opis, pakovanje))
        return koraci.prekinut() ? prekinuto(ishod)
                                 : neuspeh(ishod, QStringLiteral("Pakovanje podataka nije uspelo"), opis);
      ishod.napravljeno << cilj;
    }
  } else if (!z.sveBaze && prenosni) {
    const QString cilj = joinPath(z.disk, QStringLiteral("Arh_") + baza.completeBaseName() + QStringLiteral(".db"));
    if (koraci.kopija(cilj)) return prekinuto(ishod);
    if (!KopirajBazuFajla(kopija, cilj, true, &opis, nullptr, koraci.prekid()))
      return koraci.prekinut() ? prekinuto(ishod) : neuspeh(ishod, kKopiranje, opis);
    ishod.napravljeno << cilj;
  }
  koraci.kraj();
  ishod.uspeh = true;
  return ishod;
}

namespace {

// One database dumped by pg_dump into the archive folder under a temporary
// name, which becomes its own only when the dump is complete. The dump's path;
// empty with the reason in `greska` on failure.
QString dumpujBazu(const QString& alat, const QString& konekcija, const QString& arhiva, std::chrono::milliseconds rok,
                   KoraciArhive& koraci, QString& greska) {
  const ConnectionString cs(konekcija);
  // The dump goes over the connection as the program's own do.
  const TlsVeze tls = TlsVezeServera(cs);
  if (!tls.greska.isEmpty()) {
    greska = tls.greska;
    return {};
  }
  const QString kopija = joinPath(arhiva, cs.catalog() + QStringLiteral("_Kopija.dump"));
  // pg_dump writes its file by name, into the whole-file writer's temporary file.
  CeoFajl fajl(kopija);
  if (!fajl.otvori()) {
    greska = fajl.greska();
    return {};
  }
  QStringList argumenti{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                        QStringLiteral("--file=") + fajl.privremenaPutanja()};
  if (!cs.host().isEmpty()) argumenti << QStringLiteral("--host=") + cs.host();
  if (cs.port() > 0) argumenti << QStringLiteral("--port=") + QString::number(cs.port());
  if (!cs.user().isEmpty()) argumenti << QStringLiteral("--username=") + cs.user();
  argumenti << QStringLiteral("--dbname=") + cs.catalog();
  QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
  QString lozinka = cs.password();
  if (lozinka.isEmpty()) lozinka = ZapamcenaLozinka(cs.host(), cs.port(), cs.user());
  // The password only in the child's own environment, never on its command line.
  if (!lozinka.isEmpty()) okruzenje.insert(QStringLiteral("PGPASSWORD"), lozinka);
  if (!tls.nacin.isEmpty()) okruzenje.insert(QStringLiteral("PGSSLMODE"), tls.nacin);
  QProcess proces;
  proces.setProcessEnvironment(okruzenje);
  proces.start(alat, argumenti);
  if (!proces.waitForStarted()) {
    greska = QStringLiteral("pg_dump: ") + proces.errorString();
    return {};
  }
  // Waited in short slices, the bar answering its Stop between them.
  constexpr qint64 kKriska = 100;
  QElapsedTimer trajanje;
  trajanje.start();
  bool zavrsen = false;
  while (!(zavrsen = SacekajKrajProcesa(proces, static_cast<int>(std::min<qint64>(kKriska, rok.count())))) &&
         !trajanje.hasExpired(rok.count())) {
    if (koraci.traje()) {
      proces.kill();
      proces.waitForFinished();
      return {};
    }
  }
  if (!zavrsen) {
    proces.kill();
    proces.waitForFinished();
    greska = QStringLiteral("Program pg_dump nije završio snimanje baze %1 za %2 s; snimanje je prekinuto.")
                 .arg(cs.catalog())
                 .arg(std::chrono::duration_cast<std::chrono::seconds>(rok).count());
    return {};
  }
  if (proces.exitStatus() != QProcess::NormalExit || proces.exitCode() != 0) {
    const QString reciAlata = QString::fromLocal8Bit(proces.readAllStandardError()).trimmed();
    fajl.neuspehBiblioteke(reciAlata);
    greska = fajl.greska();
    // A server that does not answer, or refuses this workstation, is told in
    // the program's words; pg_dump's own go to the error log.
    const QString reci = PorukaNeuspehaVeze(reciAlata);
    if (!reci.isEmpty()) {
      UpisGreskeULog(QStringLiteral("Proc:ArhivirajServer Opis:") + reci + QStringLiteral(" (") + reciAlata + u')');
      greska = reci;
    }
    return {};
  }
  if (!fajl.zavrsi()) {
    greska = fajl.greska() + QStringLiteral(": ") + kopija;
    return {};
  }
  OgraniciNaVlasnika(kopija);
  return kopija;
}

}  // namespace

IshodArhive ArhivirajServer(const QStringList& konekcije, const QDate& datum, std::chrono::milliseconds rok,
                            Napredak* napredak) {
  IshodArhive ishod;
  const QString alat = pgDump();
  if (alat.isEmpty())
    return neuspeh(ishod,
                   QStringLiteral("Na ovoj radnoj stanici nije instaliran program pg_dump za snimanje "
                                  "PostgreSQL baze podataka"),
                   {});
  const QString arhiva = FolderArhive();
  QString opis;
  if (!QFileInfo(arhiva).isDir() && !NapraviFolderVlasnika(arhiva, &opis)) return neuspeh(ishod, kKopiranje, opis);
  UkloniOstatkePakovanja(arhiva);
  // Each dump, then the day archive: the bar stands on a dump while pg_dump works.
  KoraciArhive koraci(napredak, static_cast<int>(konekcije.size()) + 1);
  for (const QString& konekcija : konekcije) {
    if (koraci.kopija(ConnectionString(konekcija).catalog() + QStringLiteral("_Kopija.dump"))) return prekinuto(ishod);
    const QString kopija = dumpujBazu(alat, konekcija, arhiva, rok, koraci, opis);
    if (koraci.prekinut()) return prekinuto(ishod);
    if (kopija.isEmpty()) return neuspeh(ishod, kKopiranje, opis);
    ishod.napravljeno << kopija;
  }
  const QString dnevna = DnevnaArhiva(datum);
  Napredak* pakovanje = koraci.pakovanje(dnevna);
  if (koraci.prekinut()) return prekinuto(ishod);
  if (!Pakuj(dnevna, ishod.napravljeno, &opis, pakovanje))
    return koraci.prekinut() ? prekinuto(ishod)
                             : neuspeh(ishod, QStringLiteral("Pakovanje podataka nije uspelo"), opis);
  ishod.napravljeno << dnevna;
  koraci.kraj();
  ishod.uspeh = true;
  return ishod;
}

QStringList BazeKancelarije() {
  QStringList konekcije{gKonekcijaString};
  if (!gSecurityUsers) return konekcije;
  const QString korisnici = gSecurityUsers->usersConnectString();
  const ConnectionString cs(korisnici);
  if (cs.kind() == DbKind::Server && !IstaBazaServera(korisnici, gKonekcijaString)) konekcije << korisnici;
  return konekcije;
}

QString PorukaArhive(const IshodArhive& ishod) {
  QStringList fajlovi;
  for (const QString& f : ishod.napravljeno) fajlovi << QDir::toNativeSeparators(f);
  QString poruka = QStringLiteral("Arhiviranje podataka je završeno. Snimljeno je:\n") + fajlovi.join(u'\n');
  for (const QString& f : ishod.ostecene) {
    poruka += QStringLiteral(
                  "\n\nBaza podataka %1 je oštećena i nije arhivirana. Otvorite je u programu i "
                  "popravite je (Sistem, Kompresija i popravka baze podataka).")
                  .arg(QDir::toNativeSeparators(f));
  }
  return poruka;
}

std::optional<GreskaPostupka> SnimiRadnuBazu(PitanjaKorisniku& pitanja) {
  if (gKonekcija) gKonekcija->close();
  SnimanjePodataka(pitanja);
  if (!gKonekcijaString.isEmpty()) {
    gKonekcija = std::make_unique<Connection>(gKonekcijaString);
    if (!gKonekcija->open()) return greskaBaze(QStringLiteral("SnimanjePodataka"), *gKonekcija);
  }
  return std::nullopt;
}

}  // namespace orsek
