/*
 * Opens the system database, brings its tables up to date and settles which company and which
 * database the program works in. Stored settings give the connection string; a failed open may
 * lead to a fallback file and one repair of it. The company then comes from the saved code, from a
 * code fixed for the user or from a choice in a list. The upgrade has to run before the company
 * queries, which read tables it may have to create. The outcome stays in globals such as
 * gRadnaGodina and gImeBaze and in the local settings, while the system connection is closed on
 * success.
 */
#include "foundation/OtvoriKnj.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/KompresijaFajla.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Recordset.h"
#include "foundation/Security.h"
#include "foundation/Settings.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "foundation/SqliteGreska.h"
#include "foundation/Transaction.h"

#include <QFileInfo>

namespace orsek {
namespace {

const QString kGet = QStringLiteral("GET");
const QString kWrite = QStringLiteral("WRITE");

// The provider parts written to the data-folder settings when they are empty.
const QString kPodrazumevaniSql = QStringLiteral("Provider=PostgreSQL;");
const QString kPodrazumevaniOdbc = QStringLiteral("Provider=ODBC;Data Source=VRK;");

// The states of a failed open of the system database that its recovery acts on.
const QString kNemaFajla = QStringLiteral("3024");
const QString kOstecena = QStringLiteral("3049");

void loguj(const QString& oznaka, int broj, const QString& opis) {
  PrijaviGresku(QStringLiteral("OtvoriKnj") + oznaka, broj, opis, true, false, nullptr);
}

QString prvoStanje(const Connection& c) {
  return c.errors().isEmpty() ? QString() : c.errors().front().sqlState;
}
QString prviOpis(const Connection& c) {
  return c.errors().isEmpty() ? QString() : c.errors().front().description;
}

// A server that cannot be reached at all (no state, the generic failure):
// the user is told at once, there is nothing to fall back to.
bool serverNedostupan(const Connection& c) {
  // An embedded database is left out even with the same error number, so that OtvoriKnj goes on to
  // the fallback file.
  return c.kind() != DbKind::Embedded && c.lastErrorNumber() == kProviderFailure;
}

// Why the system database did not open: a missing file, a damaged file, or
// the database's own state (empty when it gave none).
QString stanjeNeotvaranja(const Connection& c) {
  const QString stanje = prvoStanje(c);
  if (c.kind() != DbKind::Embedded) return stanje;
  // The file is looked for before the error is classed, so a path with no file behind it counts as
  // missing and is never sent to the repair.
  if (!QFileInfo(ConnectionString(c.connectionString()).dataSource()).isFile()) return kNemaFajla;
  const SqliteGreska vrsta = PrvaSqliteGreska(c);
  if (vrsta == SqliteGreska::Ostecena || vrsta == SqliteGreska::NijeBaza) return kOstecena;
  return stanje;
}

// Whether a failing statement met a busy or vanished database rather than
// missing or wrong data: the user is then asked to try again later.
bool privremenoNedostupna(const Connection& c) {
  const QString stanje = prvoStanje(c);
  if (c.kind() == DbKind::Embedded) return PrvaSqliteGreska(c) == SqliteGreska::Zauzeta;
  if (stanje.isEmpty()) return c.lastErrorNumber() == kProviderFailure;
  // SQLSTATE class 08 is a broken connection, 55P03 a lock that could not be had, 40P01 a
  // deadlock, and 57P covers a server shutting down or not yet accepting connections. All of them
  // can pass without a change to the data.
  return stanje.startsWith(QLatin1String("08")) || stanje == QLatin1String("55P03") ||
         stanje == QLatin1String("40P01") || stanje.startsWith(QLatin1String("57P"));
}

// A data-folder key, written with its default when it is empty.
QString kljucSaPodrazumevanim(const QString& sekcija, const QString& kljuc, const QString& podrazumevano) {
  const QString vrednost = IniVrk(kGet, sekcija, kljuc);
  if (!vrednost.isEmpty()) return vrednost;
  // The default is stored as well as returned, so the key can afterwards be found and edited in
  // the settings.
  IniVrk(kWrite, sekcija, kljuc, podrazumevano);
  return podrazumevano;
}

bool istaSifra(const RecordView& red, const QString& sifra) {
  return red.value(u"Sifra").toString().compare(sifra, Qt::CaseInsensitive) == 0;
}

// The failure of a step after the system database opened: logged, told to
// the user with the location of the system database, and the connection dropped.
bool neuspeh(int broj, const QString& opis, bool privremeno, const QString& lokacija, PitanjaKorisniku& pitanja) {
  // Two entries are logged: the failure of the step itself, then the same failure with each
  // provider error the connection still holds. The errors must be gathered before the connection
  // is closed below. The result is false in every case, so callers can return it directly.
  loguj(QStringLiteral(".errFirma"), broj, opis);
  QString detalji = QString::number(broj) + QLatin1Char(' ') + opis + QLatin1Char('\n');
  if (gSysKonekcija) {
    for (const ProviderError& greska : gSysKonekcija->errors()) {
      detalji += QString::number(greska.number) + QStringLiteral(" SQLState:") + greska.sqlState +
                 QStringLiteral(" Opis:") + greska.description + QLatin1Char('\n');
    }
  }
  loguj(QStringLiteral(".sysConn"), broj, detalji);
  const QString uvod = privremeno
                           ? QStringLiteral(
                                 "Podaci o korisnicima nisu trenutno dostupni. Proverite da li neko na sistemu radi "
                                 "ažuriranje podataka o korisnicima, pa pokušajte ponovo.")
                           : QStringLiteral(
                                 "Ne postoje podaci o aktivnim korisnicima sistema ili su trenutno nedostupni zbog "
                                 "greške :");
  pitanja.obavesti(MessageIcon::None, programTitle(), uvod + QLatin1Char('\n') + lokacija);
  ZatvoriKonekciju(gSysKonekcija);
  return false;
}

bool neuspehBaze(const Connection& c, const QString& lokacija, PitanjaKorisniku& pitanja) {
  // The error number, text and kind are read here, while the connection still exists; neuspeh
  // closes gSysKonekcija, which is the connection callers pass.
  return neuspeh(c.lastErrorNumber(), c.lastErrorText(), privremenoNedostupna(c), lokacija, pitanja);
}

bool zavrsi() {
  ZatvoriKonekciju(gSysKonekcija);
  return true;
}

}  // namespace

// The text of CREATE TABLE for the years. Inserts may leave Id out on both kinds: the server
// numbers it as an identity, and in SQLite an INTEGER primary key stands for the rowid and is
// filled by itself.
QString SqlTabeleGodine(DbKind kind) {
  const QString id = kind == DbKind::Server ? QStringLiteral("Id INTEGER GENERATED BY DEFAULT AS IDENTITY")
                                            : QStringLiteral("Id INTEGER NOT NULL");
  return QStringLiteral(
             "CREATE TABLE Godine (%1, FirmaId INTEGER, Sifra VARCHAR(20), Godina VARCHAR(4), Baza VARCHAR(250), "
             "Baza2 VARCHAR(250), BazaStara VARCHAR(250), Konekcija VARCHAR(250), Aktivno %2 DEFAULT %3, "
             "CONSTRAINT PK_GodineIndex PRIMARY KEY (Id))")
      .arg(id, TipLogickiSql(kind), kind == DbKind::Server ? QStringLiteral("TRUE") : QStringLiteral("1"));
}

// The pair is the key, so a user can have many companies but each only once. UserId is text, which
// is why OtvoriKnj turns the numeric gKorisnikId into a string before binding it.
QString SqlTabeleSecUsersFirma(DbKind) {
  return QStringLiteral(
      "CREATE TABLE secUsersFirma (UserId VARCHAR(20) NOT NULL, FirmaSifra VARCHAR(20) NOT NULL, "
      "CONSTRAINT PK_secUsersFirma PRIMARY KEY (UserId, FirmaSifra))");
}

// Does nothing when the table is there, so it can be called on every open. Creation and first fill
// share one transaction: a failed fill returns false without a commit. Without a table Firma the
// new table simply starts empty.
bool KreirajGodine(Connection& konekcija) {
  if (PostojiTabela(QStringLiteral("Godine"), &konekcija)) return true;
  Transaction transakcija(konekcija);
  if (!transakcija.isActive()) return false;
  // Every company known then keeps working in its current database, as the year 2014.
  const bool napravljena =
      konekcija.execute(SqlTabeleGodine(konekcija.kind())) &&
      (!PostojiTabela(QStringLiteral("Firma"), &konekcija) ||
       konekcija.execute(QStringLiteral("INSERT INTO Godine (FirmaId, Sifra, Godina, Baza, Baza2, BazaStara, Aktivno) "
                                        "SELECT Id, Sifra, ?, Baza, NULL, NULL, ? FROM Firma"),
                         {QStringLiteral("2014"), true}));
  return napravljena && transakcija.commit();
}

// Adds whatever tables and columns the system database lacks, and can be repeated because each
// step first looks at what is there. All steps share one transaction, committed only at the end;
// any failing step returns false before that. The caller reads the reason from the connection's
// errors, so a failure must leave them in place.
bool NadogradiSistemskuBazu(Connection& c) {
  Transaction transakcija(c);
  if (!transakcija.isActive()) return false;
  if (!PostojiTabela(QStringLiteral("Firma"), &c)) {
    // Let the database say it in its own words, as for any other failing read.
    c.execute(QStringLiteral("SELECT Id FROM Firma"));
    return false;
  }
  const DbKind kind = c.kind();
  QStringList firma = tableColumns(c, QStringLiteral("Firma"));
  // Adds a column the table lacks; true when it is there afterwards. `dodata`
  // tells whether it was added now.
  auto dodaj = [&c](const QString& tabela, QStringList& kolone, const QString& kolona, const QString& tip,
                    bool* dodata = nullptr) {
    if (dodata != nullptr) *dodata = false;
    // Case is ignored because the names go into the SQL unquoted, and PostgreSQL folds such names
    // to lower case: a column added as ZiroRacun1 comes back as ziroracun1 and would otherwise be
    // added again.
    if (kolone.contains(kolona, Qt::CaseInsensitive)) return true;
    if (!c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tabela, kolona, tip))) return false;
    // The list is kept in step with the table, so a later call for the same column finds it
    // without reading the schema again.
    kolone << kolona;
    if (dodata != nullptr) *dodata = true;
    return true;
  };
  const QString logicki =
      TipLogickiSql(kind) + (kind == DbKind::Server ? QStringLiteral(" DEFAULT TRUE") : QStringLiteral(" DEFAULT 1"));
  const QString firmaT = QStringLiteral("Firma");
  const QString godineT = QStringLiteral("Godine");

  bool dodata = false;
  if (!dodaj(firmaT, firma, QStringLiteral("Aktivno"), logicki, &dodata)) return false;
  // Existing rows are set only when the column was added just now. On later opens the update is
  // skipped, or companies marked inactive since then would become active again.
  if (dodata && !c.execute(QStringLiteral("UPDATE Firma SET Aktivno = ?"), {true})) return false;
  // A system database that never had years gets the table as it is now, one year per company.
  if (!KreirajGodine(c)) return false;
  QStringList godine = tableColumns(c, godineT);
  // A table just made by KreirajGodine already has this column, so only an older Godine is altered
  // and filled here.
  if (!dodaj(godineT, godine, QStringLiteral("Aktivno"), logicki, &dodata)) return false;
  if (dodata && !c.execute(QStringLiteral("UPDATE Godine SET Aktivno = ?"), {true})) return false;

  // Plain texts without a default: rows that exist already hold NULL in them after the upgrade.
  const std::pair<const char*, QString> dodatne[] = {
      {"ZiroRacun1", QStringLiteral("VARCHAR(22)")}, {"ZiroRacun2", QStringLiteral("VARCHAR(22)")},
      {"ZiroRacun3", QStringLiteral("VARCHAR(22)")}, {"Banka", QStringLiteral("VARCHAR(30)")},
      {"Banka1", QStringLiteral("VARCHAR(30)")},     {"Banka2", QStringLiteral("VARCHAR(30)")},
      {"Banka3", QStringLiteral("VARCHAR(30)")},     {"Opstina", QStringLiteral("VARCHAR(30)")},
      {"Direktor", QStringLiteral("VARCHAR(50)")},   {"PIBRadnika", QStringLiteral("VARCHAR(13)")},
      {"email", QStringLiteral("VARCHAR(50)")},
  };
  for (const auto& [kolona, tip] : dodatne) {
    if (!dodaj(firmaT, firma, QLatin1String(kolona), tip)) return false;
  }

  if (!dodaj(firmaT, firma, QStringLiteral("Konfiguracija"), QStringLiteral("VARCHAR(10) DEFAULT 'vrk'"), &dodata))
    return false;
  // As with Aktivno, only a column added in this run is filled, so a value set later is kept.
  if (dodata && !c.execute(QStringLiteral("UPDATE Firma SET Konfiguracija = ?"), {QStringLiteral("vrk")})) return false;

  if (!dodaj(firmaT, firma, QStringLiteral("Registracija"), QStringLiteral("VARCHAR(20)")) ||
      !dodaj(firmaT, firma, QStringLiteral("DatumRegistracije"), TipDatumaSql(kind)) ||
      !dodaj(firmaT, firma, QStringLiteral("BazaOrsek"), QStringLiteral("VARCHAR(250)")) ||
      !dodaj(godineT, godine, QStringLiteral("Konekcija"), QStringLiteral("VARCHAR(250)"))) {
    return false;
  }
  if (!PostojiTabela(QStringLiteral("secUsersFirma"), &c) && !c.execute(SqlTabeleSecUsersFirma(kind))) return false;
  return transakcija.commit();
}

// Returns true once a company is loaded and false when the system database or the list could not
// be used. With `prikaziListu` false a saved company that still exists is loaded without asking.
// An empty `izbor` leaves the choice to `pitanja`.
bool OtvoriKnj(bool prikaziListu, const PrikazIzboraKnjige& izbor, PitanjaKorisniku& pitanja) {
  // Cleared while no system database is open, since the settings are read before the connection
  // exists; it is set again below from whether the database has a table Ini.
  gIniUBazi = false;
  const QString S = SekcijaKorisnika() + QStringLiteral("Baza");
  const QString T = SekcijaBazeNaslova();

  QString lokacija;
  bool popravkaPokusana = false;
  // Runs at most twice: an open ends it, a failure returns, and only the single repair comes back
  // to the top, where the settings are read anew.
  for (;;) {
    // The year is looked for in the local settings, then in the data folder's, and last falls back
    // to 2013. What is found further out is copied inward: with a blank local year and 2015 in the
    // data folder, 2015 is used and written locally.
    gRadnaGodina = LokalIni(kGet, S, QStringLiteral("Godina"));
    if (gRadnaGodina.trimmed().isEmpty()) {
      gRadnaGodina = IniVrk(kGet, S, QStringLiteral("Godina"));
      if (gRadnaGodina.trimmed().isEmpty()) {
        gRadnaGodina = QStringLiteral("2013");
        IniVrk(kWrite, S, QStringLiteral("Godina"), gRadnaGodina);
      }
      LokalIni(kWrite, S, QStringLiteral("Godina"), gRadnaGodina);
    }

    lokacija = IniVrk(kGet, T, QStringLiteral("SisBaza"));
    if (lokacija.isEmpty()) {
      // The server form carries its catalog behind a semicolon, so that after "Data source=" is
      // put in front below, a server named srv gives "Data source=srv;Initial Catalog=VRKSys", two
      // separate keys.
      lokacija = gImeSQLServera.isEmpty() ? joinPath(gPutBaze, QStringLiteral("VRKSys.db"))
                                          : gImeSQLServera + QStringLiteral(";Initial Catalog=VRKSys");
      IniVrk(kWrite, T, QStringLiteral("SisBaza"), lokacija);
    }
    if (JeUgradjenaBaza(lokacija)) {
      gSysKonekcijaString = kPrefiksUgradjene + QStringLiteral("Data source=") + lokacija;
    } else {
      QString prefiks = IniVrk(kGet, T, QStringLiteral("KonekcijaSql"));
      if (prefiks.isEmpty()) prefiks = kPodrazumevaniSql;
      gSysKonekcijaString = prefiks + QStringLiteral("Data source=") + lokacija;
    }

    ZatvoriKonekciju(gSysKonekcija);
    gSysKonekcija = std::make_unique<Connection>(gSysKonekcijaString);
    if (OtvoriIProcitaj(*gSysKonekcija)) break;

    if (serverNedostupan(*gSysKonekcija)) {
      pitanja.obavesti(MessageIcon::Critical, programTitle(),
                       QStringLiteral("Nije moguće otvoriti bazu podataka (SQL SERVER nije startovan ili je "
                                      "nemoguće uspostaviti vezu sa njim)."));
      return false;
    }
    loguj(QStringLiteral(".sysConn.Open"), gSysKonekcija->lastErrorNumber(), gSysKonekcija->lastErrorText());

    // The database named for the data folder may hold the system tables. Its
    // path is kept apart: the working database's name stays as it is.
    QString rezervna = IniVrk(kGet, T, QStringLiteral("ImeBaze"));
    if (!rezervna.isEmpty() && QFileInfo(rezervna).isRelative()) rezervna = joinPath(gPutBaze, rezervna);
    gSysKonekcijaString = kPrefiksUgradjene + QStringLiteral("Data source=") + rezervna;
    gSysKonekcija = std::make_unique<Connection>(gSysKonekcijaString);
    if (OtvoriIProcitaj(*gSysKonekcija)) break;

    loguj(QStringLiteral(".sysConn.Open1"), gSysKonekcija->lastErrorNumber(), gSysKonekcija->lastErrorText());
    // From here on the state is that of the fallback file, not of the first location; the first
    // failure has only been logged.
    const QString stanje = stanjeNeotvaranja(*gSysKonekcija);
    if (!stanje.isEmpty()) {
      loguj(QStringLiteral(".SQLState"), gSysKonekcija->lastErrorNumber(),
            stanje + QStringLiteral(" Opis:") + prviOpis(*gSysKonekcija));
    }
    if (stanje == kNemaFajla) {
      pitanja.obavesti(
          MessageIcon::Exclamation, QStringLiteral("Greška kod otvaranja baze podataka"),
          QStringLiteral("Ne postoji sistemska baza podataka, obratite se ") + gPodrska + QLatin1Char('.'));
      ZatvoriKonekciju(gSysKonekcija);
      return false;
    }
    if (stanje == kOstecena && !popravkaPokusana) {
      pitanja.obavesti(MessageIcon::Critical, programTitle(),
                       QStringLiteral("Baza podataka je ostecena zbog nepravilnog izlaza iz programa ili nestanka "
                                      "struje, pokusajte da je popravite"));
      // The connection is let go before the repair, which works on the file itself.
      ZatvoriKonekciju(gSysKonekcija);
      // One repair, of the damaged file only; a file it cannot mend ends the choice on the next try.
      popravkaPokusana = true;
      const IshodKompresije ishod = KompresujSqliteFajl(rezervna);
      if (!ishod.uspeh)
        pitanja.prijavi(greskaPostupka(QStringLiteral("KompresijaBaze"), kProviderFailure, ishod.greska));
      // The next try follows even when the repair failed. If the file is still damaged then,
      // popravkaPokusana keeps this branch shut and the function ends with false.
      continue;
    }
    if (stanje.isEmpty()) {
      loguj(QStringLiteral(".Greska"), gSysKonekcija->lastErrorNumber(),
            QStringLiteral(" Opis:") + gSysKonekcija->lastErrorText());
    }
    ZatvoriKonekciju(gSysKonekcija);
    return false;
  }

  QString K = LokalIni(kGet, S, QStringLiteral("Knj"));
  gIniUBazi = PostojiTabela(QStringLiteral("Ini"), gSysKonekcija.get());

  bool fiksno = false;
  QString F;
  // For a user who passes this check the company is not asked for: it comes from the user's own
  // key KnjFixno. The first time, that key is seeded with the company saved for the workstation.
  if (gSecurityUsers && !gSecurityUsers->ConnectString.isEmpty() &&
      gSecurityUsers->CheckRights(QStringLiteral("F12"), 2)) {
    const QString sekcijaKorisnika = S + gSecurityUsers->Korisnik() + QStringLiteral("_Baza");
    F = LokalIni(kGet, sekcijaKorisnika, QStringLiteral("KnjFixno"));
    if (F.isEmpty()) {
      LokalIni(kWrite, sekcijaKorisnika, QStringLiteral("KnjFixno"), K);
      F = K;
    }
    // Clearing K and forcing the list both lead past the shortcut for a saved company, so that the
    // fixed code is looked up among the companies this user may see.
    K.clear();
    prikaziListu = true;
    fiksno = true;
  }

  // Must come before the queries below: they read secUsersFirma and Godine, which an older system
  // database may not have.
  if (!NadogradiSistemskuBazu(*gSysKonekcija)) return neuspehBaze(*gSysKonekcija, lokacija, pitanja);

  // The list holds the companies of the user's rows in secUsersFirma, or all of them.
  QString sqlStr;
  QVariantList parametri;
  // Sets the statement and its parameters without running it, because the same pair is used to
  // open the list, to feed the choice and to read the list again afterwards. A user with two rows
  // in secUsersFirma gets at most those two companies; one with no rows gets all. False means the
  // count itself failed.
  auto listaKorisnika = [&]() {
    const QString korisnik = QString::number(gKorisnikId);
    const auto redova =
        gSysKonekcija->scalar(QStringLiteral("SELECT COUNT(*) FROM secUsersFirma WHERE UserId = ?"), {korisnik});
    if (!redova) return false;
    if (redova->toInt() > 0) {
      sqlStr = QStringLiteral(
          "SELECT * FROM Firma WHERE Sifra IN (SELECT FirmaSifra FROM secUsersFirma WHERE UserId = ?) ORDER BY Sifra");
      parametri = {korisnik};
    } else {
      sqlStr = QStringLiteral("SELECT * FROM Firma ORDER BY Sifra");
      parametri = {};
    }
    return true;
  };

  Recordset lista;
  if (K.isEmpty() || prikaziListu) {
    if (!listaKorisnika()) return neuspehBaze(*gSysKonekcija, lokacija, pitanja);
  } else {
    if (!lista.open(*gSysKonekcija, QStringLiteral("SELECT * FROM Firma WHERE Sifra = ?"), {K}))
      return neuspehBaze(*gSysKonekcija, lokacija, pitanja);
    if (!lista.eof()) {
      // The saved company is still there: loaded as it is, nothing written.
      UcitajFirmu(&lista);
      return zavrsi();
    }
    // The saved company is gone, so its code is dropped and the choice starts with none
    // preselected.
    K.clear();
    if (!listaKorisnika()) return neuspehBaze(*gSysKonekcija, lokacija, pitanja);
  }
  if (!lista.open(*gSysKonekcija, sqlStr, parametri)) return neuspehBaze(*gSysKonekcija, lokacija, pitanja);

  QString C;
  if (fiksno) {
    if (lista.recordCount() == 0)
      return neuspeh(kProviderFailure, QStringLiteral("Korisnik nema nijednu firmu."), false, lokacija, pitanja);
    lista.moveFirst();
    // The fixed company may have been removed or withdrawn from the user; the first company of the
    // list then takes its place.
    if (!F.isEmpty() && !lista.find([&F](const RecordView& red) { return istaSifra(red, F); })) lista.moveFirst();
    // The code is taken from the row and not from F, so what is stored below is the code as the
    // table writes it, and the code of the company really used.
    K = lista.text(u"Sifra");
    Recordset godina;
    if (!godina.open(*gSysKonekcija, QStringLiteral("SELECT * FROM Godine WHERE Sifra = ? AND Godina = ?"),
                     {K, gRadnaGodina})) {
      return neuspehBaze(*gSysKonekcija, lokacija, pitanja);
    }
    // Without a row for this company and year, gImeBaze keeps its earlier value and C stays empty,
    // so the general connection parts apply below.
    if (!godina.eof()) {
      gImeBaze = godina.text(u"Baza");
      C = godina.text(u"Konekcija");
    }
  } else {
    const IshodIzboraKnjige ishod = izbor ? izbor(sqlStr, parametri, K) : pitanja.izaberiKnjigu(sqlStr, parametri, K);
    // The system database is opened again after the choice, and the list is read anew on that
    // connection, so it also shows companies changed meanwhile.
    OtvoriSistemskuBazu();
    if (!gSysKonekcija)
      return neuspeh(kProviderFailure, QStringLiteral("Nije moguće ponovo otvoriti sistemsku bazu podataka."), true,
                     lokacija, pitanja);
    if (!lista.open(*gSysKonekcija, sqlStr, parametri)) return neuspehBaze(*gSysKonekcija, lokacija, pitanja);
    // When the choice is not confirmed, K keeps the code it was given. If that is empty or not in
    // the list, the first row is used.
    if (ishod.OK) {
      K = ishod.Knjigovodstvo;
      C = ishod.KonekcijaGod;
    }
    const QString sifra = K;
    if (!lista.find([&sifra](const RecordView& red) { return istaSifra(red, sifra); })) lista.moveFirst();
  }

  // From here the settings store may itself open and drop the system
  // connection (table Ini); the list is a copy and needs it no more.
  lista.setConnection(nullptr);
  UcitajFirmu(&lista);
  // Stored before the ODBC prefix is cut off below, so the saved name still tells what kind of
  // database it is.
  LokalIni(kWrite, S, QStringLiteral("ImeBaze"), gImeBaze);
  LokalIni(kWrite, S, QStringLiteral("Knj"), K);
  LokalIni(kWrite, S, QStringLiteral("Godina"), gRadnaGodina);

  // All three keys are read, though only one is used, so that each gets its default in the
  // settings.
  const QString sql = kljucSaPodrazumevanim(T, QStringLiteral("KonekcijaSQL"), kPodrazumevaniSql);
  const QString jet = kljucSaPodrazumevanim(T, QStringLiteral("KonekcijaJET"), kPrefiksUgradjene);
  const QString odbc = kljucSaPodrazumevanim(T, QStringLiteral("KonekcijaODBC"), kPodrazumevaniOdbc);

  QString tip = QStringLiteral("SQL");
  QString deo = sql;
  // A connection kept with the year replaces the general server part, with the database name put
  // in: "Initial Catalog={imebaze}" and the name Plate2014 give "Initial Catalog=Plate2014". The
  // name still has the last word, since an ODBC or embedded one overrides this below.
  if (!C.isEmpty()) deo = QString(C).replace(QStringLiteral("{imebaze}"), gImeBaze);
  if (gImeBaze.startsWith(QLatin1String("ODBC"), Qt::CaseInsensitive)) {
    tip = QStringLiteral("ODBC");
    // Cuts the four letters and the one separator after them: "ODBC;Plate" leaves "Plate".
    gImeBaze = gImeBaze.mid(5);
    deo = odbc;
  } else if (JeUgradjenaBaza(gImeBaze)) {
    tip = QStringLiteral("JET");
    deo = jet;
  }
  LokalIni(kWrite, S, QStringLiteral("Konekcija"), BezLozinke(deo));
  LokalIni(kWrite, S, QStringLiteral("TipKonekcije"), tip);

  lista.close();
  return zavrsi();
}

}  // namespace orsek
