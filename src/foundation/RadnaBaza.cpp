/*
 * Opens the program's working database, keeps it usable and compacts it. The opening path reads
 * the settings into global names, composes gKonekcijaString, opens gKonekcija on it, and turns a
 * failure into a cause that decides between a new choice, a repair and giving up. The compaction
 * drops that same global connection and opens it again, so no reference to the old object may be
 * kept across it. The check of the Period table needs the connection to be open already and the
 * working year to be set.
 */
#include "foundation/RadnaBaza.h"

#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/KompresijaFajla.h"
#include "foundation/Napredak.h"
#include "foundation/OtvoriKnj.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "foundation/SqliteGreska.h"
#include "foundation/Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace orsek {
namespace {

const QString kNaslovOtvaranja = QStringLiteral("Otvaranje baze podataka");

bool containsAny(const QString& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (text.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
  }
  return false;
}

// A Jet provider string counts as embedded too, so a setting that still names Jet leads to the
// same kind of database as one that names SQLite.
bool jeUgradjeniPrefiks(const QString& prefiks) {
  return containsAny(prefiks, {"SQLITE", "MICROSOFT.JET.OLEDB"});
}

bool jeServerskiPrefiks(const QString& prefiks) {
  return containsAny(prefiks, {"POSTGRES", "SQLOLEDB", "SQLNCLI", "MSOLEDBSQL"});
}

// A per-workstation key of the user's section, else the shared one of the title's section.
QString lokalnoIliZajednicko(const QString& korisnickaSekcija, const QString& kljuc) {
  const QString lokalno = LokalIni(QStringLiteral("GET"), korisnickaSekcija, kljuc);
  if (!lokalno.isEmpty()) return lokalno;
  return IniVrk(QStringLiteral("GET"), SekcijaBazeNaslova(), kljuc);
}

// Why the working database did not open, in the terms the opener acts on.
enum class UzrokNeotvaranja {
  NemaFajla,
  LosaPutanja,
  OdbijenaPrijava,
  GreskaServera,
  ServerNedostupan,
  Ostecena,
  NijeBaza,
  Zauzeta,
  Ostalo
};

// Reads the first error of a connection that failed to open. An embedded database is judged by the
// file system and then by its SQLite error, a server by its SQL state or, without one, by the
// words of the message. An ODBC connection without a state ends as Ostalo.
UzrokNeotvaranja uzrokNeotvaranja(const Connection& c) {
  const QString stanje = c.errors().isEmpty() ? QString() : c.errors().front().sqlState;
  if (c.kind() == DbKind::Embedded) {
    const QFileInfo fajl(ConnectionString(c.connectionString()).dataSource());
    // The path is tested before the SQLite error, since a missing file and a missing folder are
    // handled differently: the first leads straight to a new choice, the second is first told to
    // the user.
    if (!fajl.exists())
      return fajl.absoluteDir().exists() ? UzrokNeotvaranja::NemaFajla : UzrokNeotvaranja::LosaPutanja;
    switch (PrvaSqliteGreska(c)) {
      case SqliteGreska::Ostecena:
        return UzrokNeotvaranja::Ostecena;
      case SqliteGreska::NijeBaza:
        return UzrokNeotvaranja::NijeBaza;
      case SqliteGreska::Zauzeta:
        return UzrokNeotvaranja::Zauzeta;
      case SqliteGreska::Ostalo:
        break;
    }
    return UzrokNeotvaranja::Ostalo;
  }
  if (stanje == QLatin1String("28P01") || stanje == QLatin1String("28000")) return UzrokNeotvaranja::OdbijenaPrijava;
  if (stanje.isEmpty() && c.kind() == DbKind::Server) {
    // A refused connection carries no SQL state, only the server's words.
    const QString opis = c.lastErrorText();
    // The match is on the exact English words, case included; a message with other words is taken
    // as a server that cannot be reached.
    if (opis.contains(QLatin1String("authentication failed")) || opis.contains(QLatin1String("no password")))
      return UzrokNeotvaranja::OdbijenaPrijava;
    if (opis.contains(QLatin1String("does not exist"))) return UzrokNeotvaranja::GreskaServera;
    return UzrokNeotvaranja::ServerNedostupan;
  }
  // By the standard SQL state classes, 08 is a connection failure, 42 a syntax or access error and
  // 3D an invalid database name. For example 3D000, an unknown database, becomes GreskaServera,
  // which lets the user choose again, while 08006 becomes ServerNedostupan, which ends the open.
  if (stanje.startsWith(QLatin1String("08"))) return UzrokNeotvaranja::ServerNedostupan;
  if (stanje.startsWith(QLatin1String("42")) || stanje.startsWith(QLatin1String("3D")))
    return UzrokNeotvaranja::GreskaServera;
  return UzrokNeotvaranja::Ostalo;
}

// Opens gKonekcija on gKonekcijaString; an embedded file is also read once,
// because a damaged file opens without complaint and fails on the first read.
bool otvoriRadnuKonekciju() {
  // The new object replaces the old one even when the open then fails, so after a false result
  // gKonekcija is not null and the callers can read its errors.
  gKonekcija = std::make_unique<Connection>(gKonekcijaString);
  if (!gKonekcija->open()) return false;
  if (gKonekcija->kind() == DbKind::Embedded &&
      !gKonekcija->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).has_value()) {
    gKonekcija->close();
    return false;
  }
  return true;
}

// Adds the columns that an older Objekat table lacks and leaves existing ones alone, so it can run
// at every open. A database without that table is left as it is.
void prosiriObjekat() {
  if (!PostojiTabela(QStringLiteral("Objekat"))) return;
  const QStringList kolone = tableColumns(*gKonekcija, QStringLiteral("Objekat"));
  const DbKind kind = gKonekcija->kind();
  if (!kolone.contains(QStringLiteral("Hotel"), Qt::CaseInsensitive)) {
    gKonekcija->execute(QStringLiteral("ALTER TABLE Objekat ADD Hotel %1 NULL").arg(TipLogickiSql(kind)));
    // The new column is NULL in the rows already there, so they get an explicit "no": a boolean
    // for the server's logical type, a 0 for the others.
    gKonekcija->execute(QStringLiteral("UPDATE Objekat SET Hotel = ?"),
                        {kind == DbKind::Server ? QVariant(false) : QVariant(0)});
  }
  if (!kolone.contains(QStringLiteral("AnalitikaP"), Qt::CaseInsensitive))
    gKonekcija->execute(QStringLiteral("ALTER TABLE Objekat ADD AnalitikaP VARCHAR(8) NULL"));
  if (!kolone.contains(QStringLiteral("CenovnikID"), Qt::CaseInsensitive))
    gKonekcija->execute(QStringLiteral("ALTER TABLE Objekat ADD CenovnikID VARCHAR(10) NULL"));
}

std::optional<QString> izaberiFajl(const QString& folder, PitanjaKorisniku& pitanja) {
  return pitanja.izaberiFajl(QStringLiteral("Selektuj bazu podataka za program"), folder,
                             QStringLiteral("Baza podataka (*.db);;Svi fajlovi (*)"));
}

// The user chooses the database. False when cancelled or when the login
// fails. The choice is remembered only once it has opened as a company's.
bool izaberiBazu(QString& prefiks, PitanjaKorisniku& pitanja) {
  const QString korisnickaSekcija = SekcijaKorisnika() + QStringLiteral("Baza");
  for (;;) {
    if (gTipKonekcije == static_cast<int>(DbKind::Embedded)) {
      const auto fajl = izaberiFajl(gPutBaze, pitanja);
      if (!fajl) return false;
      gImeBaze = *fajl;
    } else {
      const PrijavaNaServer prijava = pitanja.prijaviNaServer(gImeSQLServera, gImeBaze, {}, {});
      if (!prijava.ok) return false;
      gImeSQLServera = prijava.server;
      gImeBaze = prijava.baza;
      gKonekcijaString = prijava.konekcija;
      if (gImeBaze.isEmpty()) return false;
    }
    // The text is looked for anywhere in gImeBaze, which for an embedded database is the whole
    // path. A match starts the choice again; only cancelling leaves the loop without a database.
    if (gImeBaze.contains(QLatin1String("VRKSYS"), Qt::CaseInsensitive)) {
      pitanja.obavesti(MessageIcon::Information, programTitle(),
                       QStringLiteral("Selektovali ste sistemsku bazu podataka, ova baza nemože služiti za rad "
                                      "u programu"));
      continue;
    }
    break;
  }
  if (prefiks.isEmpty()) prefiks = kPrefiksUgradjene;
  // A server login has already given a complete connection string and that one is kept. A chosen
  // file always needs a new string, because gKonekcijaString still describes the previous
  // database.
  if (gTipKonekcije == static_cast<int>(DbKind::Embedded) || gKonekcijaString.isEmpty())
    gKonekcijaString = SastaviKonekciju(prefiks, gImeBaze, gImeSQLServera);
  return true;
}

// Closes the working connection and compacts the embedded file in place. A
// failure leaves the file as it was; it is logged, and the caller tells the
// user in words: a busy or damaged file is no fault of the program.
IshodKompresije sazmiUgradjenuBazu(const QString& imeBaze) {
  // The program's own connection must let go of the file before it is compacted. From here
  // gKonekcija is null until otvoriRadnuKonekciju() makes a new one, so the caller has to open
  // again before using it.
  if (gKonekcija) gKonekcija->close();
  gKonekcija.reset();
  // A name that ends in .db or is an existing file is used as the path; any other name gives way
  // to the data source of the current connection string.
  const QString fajl = JeUgradjenaBaza(imeBaze) || QFileInfo(imeBaze).isFile()
                           ? imeBaze
                           : ConnectionString(gKonekcijaString).dataSource();
  // Shown over the work, with Stop, as long as it runs.
  const std::unique_ptr<Napredak> napredak = NapredakSaPrekidom(QStringLiteral("Kompresija i popravka baze podataka"));
  const IshodKompresije ishod = KompresujSqliteFajl(fajl, true, napredak.get());
  // The user's Stop is no fault.
  if (!ishod.uspeh && !ishod.prekinuta)
    PrijaviGresku(QStringLiteral("KompresijaBaze"), kProviderFailure, ishod.greska, true, false, nullptr);
  return ishod;
}

// What a compaction did, for a caller that does not tell it itself.
void prikaziIshodKompresije(const IshodKompresije& ishod, PitanjaKorisniku& pitanja) {
  // A stopped compaction gets the milder icon, a failed one the critical icon. A successful one is
  // told only when the file had been damaged; otherwise nothing is shown.
  if (!ishod.uspeh)
    pitanja.obavesti(ishod.prekinuta ? MessageIcon::Exclamation : MessageIcon::Critical, programTitle(), ishod.greska);
  else if (ishod.bilaOstecena)
    pitanja.obavesti(MessageIcon::Information, programTitle(), OpisPopravke(ishod.popravka));
}

// Once per program run a refused server login is taken to the company and year
// choice, which may give another connection.
bool gServerPrijavaPokusana = false;

}  // namespace

// Judged by the ending alone, whether or not such a file exists: "Plate.DB " is embedded, "Plate"
// and an empty name are not.
bool JeUgradjenaBaza(const QString& imeBaze) {
  return imeBaze.trimmed().endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

// Appends the database to a prefix without adding a separator in front, so the prefix must end
// where the next part may begin. With "Provider=SQLOLEDB;", the database "Plate" and the server
// "SRV" the result is "Provider=SQLOLEDB;Data source=SRV;Initial Catalog=Plate". An embedded
// prefix "Provider=SQLite;" with "a.db" gives "Provider=SQLite;Data source=a.db;".
QString SastaviKonekciju(const QString& prefiks, const QString& imeBaze, const QString& imeServera) {
  if (jeServerskiPrefiks(prefiks)) {
    const bool imaKatalog = containsAny(prefiks, {"INITIAL CATALOG"});
    const bool imaIzvor = containsAny(prefiks, {"DATA SOURCE"});
    // A prefix that already names both the server and the database is a complete string, and the
    // two names passed in are ignored.
    if (imaKatalog && imaIzvor) return prefiks;
    if (imeBaze.trimmed().isEmpty()) return prefiks;
    if (imaKatalog) return prefiks + QStringLiteral("Data source=") + imeBaze;
    return prefiks + QStringLiteral("Data source=") + imeServera + QStringLiteral(";Initial Catalog=") + imeBaze;
  }
  // A prefix with DBQ must end in "DBQ=", since the name follows it directly: "DBQ=" and "a.db"
  // give "DBQ=a.db;".
  if (containsAny(prefiks, {"DBQ"})) return prefiks + imeBaze + QLatin1Char(';');
  return prefiks + QStringLiteral("Data source=") + imeBaze + QLatin1Char(';');
}

// Gives the word that is stored in the TipKonekcije setting and read back by TipKonekcijeIzReci().
// Embedded names are looked for first, and a string that matches neither list, an empty one
// included, is ODBC.
QString TipKonekcijeIzStringa(const QString& konekcija) {
  if (jeUgradjeniPrefiks(konekcija)) return QStringLiteral("JET");
  if (jeServerskiPrefiks(konekcija)) return QStringLiteral("SQL");
  return QStringLiteral("ODBC");
}

// The comparison is exact, so "sql" in small letters is not a server. An unknown or empty word
// means embedded, unlike in TipKonekcijeIzStringa(), where the unknown case is ODBC.
int TipKonekcijeIzReci(const QString& rec) {
  if (rec == QLatin1String("ODBC")) return static_cast<int>(DbKind::Odbc);
  if (rec == QLatin1String("SQL")) return static_cast<int>(DbKind::Server);
  return static_cast<int>(DbKind::Embedded);
}

// Opens the database from the settings, or one the user chooses when `izbor` is true or no name is
// set. True means that gKonekcija is open on a database accepted as a company's. On false,
// `restart` tells whether another connection was put into gKonekcijaString for the next start; it
// is only ever set to true here, so the caller must pass it in as false.
bool OpenDatabaseVRK(bool izbor, bool& restart, PitanjaKorisniku& pitanja) {
  const QString korisnickaSekcija = SekcijaKorisnika() + QStringLiteral("Baza");
  gImeBaze = lokalnoIliZajednicko(korisnickaSekcija, QStringLiteral("ImeBaze"));
  QString prefiks = lokalnoIliZajednicko(korisnickaSekcija, QStringLiteral("Konekcija"));

  // The database name decides when it disagrees with the prefix. With the name "plate.db" and a
  // server prefix, the shared KonekcijaJET is taken and stored for this user; a name without .db
  // and an embedded prefix takes KonekcijaSQL in the same way. An empty shared value is not
  // stored, and the default embedded prefix is used further down.
  if (JeUgradjenaBaza(gImeBaze) && !jeUgradjeniPrefiks(prefiks)) {
    prefiks = IniVrk(QStringLiteral("GET"), SekcijaBazeNaslova(), QStringLiteral("KonekcijaJET"));
    if (!prefiks.isEmpty()) LokalIni(QStringLiteral("WRITE"), korisnickaSekcija, QStringLiteral("Konekcija"), prefiks);
  } else if (!JeUgradjenaBaza(gImeBaze) && jeUgradjeniPrefiks(prefiks)) {
    prefiks = IniVrk(QStringLiteral("GET"), SekcijaBazeNaslova(), QStringLiteral("KonekcijaSQL"));
    if (!prefiks.isEmpty()) LokalIni(QStringLiteral("WRITE"), korisnickaSekcija, QStringLiteral("Konekcija"), prefiks);
  }
  // Drops the four letters and the one separator after them: "ODBC;Plate" becomes "Plate".
  if (gImeBaze.startsWith(QLatin1String("ODBC"), Qt::CaseInsensitive)) gImeBaze = gImeBaze.mid(5);
  if (prefiks.isEmpty()) prefiks = kPrefiksUgradjene;
  gKonekcijaString = SastaviKonekciju(prefiks, gImeBaze, gImeSQLServera);

  bool biraj = gImeBaze.isEmpty() || izbor;
  bool izabrana = false;
  bool popravkaPokusana = false;
  // Each turn chooses a database if asked to, then tries to open it. The loop is left by the break
  // on an accepted company or by a return of false; a failure that can be mended sets up the next
  // turn and continues.
  for (;;) {
    if (biraj && !izaberiBazu(prefiks, pitanja)) return false;
    // Stays true through later turns, so a choice that opens only after a repair is still saved at
    // the end. `biraj` is cleared, so the user is asked again only when a failure requires it.
    izabrana = izabrana || biraj;
    biraj = false;

    QString tip = lokalnoIliZajednicko(korisnickaSekcija, QStringLiteral("TipKonekcije"));
    // A stored word wins over what the string says. Only when neither section has one is it
    // derived from the string and written to both, which spares later opens the derivation.
    if (tip.isEmpty()) {
      tip = TipKonekcijeIzStringa(gKonekcijaString);
      LokalIni(QStringLiteral("WRITE"), korisnickaSekcija, QStringLiteral("TipKonekcije"), tip);
      IniVrk(QStringLiteral("WRITE"), SekcijaBazeNaslova(), QStringLiteral("TipKonekcije"), tip);
    }
    gTipKonekcije = TipKonekcijeIzReci(tip);

    if (otvoriRadnuKonekciju()) {
      // A file that opens is not yet a company: one that is not is closed
      // untouched, and the user chooses again.
      const QString nijeKompanija = ProveriBazuKompanije(*gKonekcija);
      if (nijeKompanija.isEmpty()) break;
      gKonekcija->close();
      PrijaviGresku(QStringLiteral("OpenDatabaseVRK"), kProviderFailure, nijeKompanija, true, false, nullptr);
      pitanja.obavesti(MessageIcon::Critical, programTitle(), nijeKompanija);
      biraj = true;
      continue;
    }

    // A reference into gKonekcija, valid only until that pointer is replaced or reset; the
    // description is copied below for the messages.
    const Connection& neuspela = *gKonekcija;
    PrijaviGresku(QStringLiteral("OpenDatabaseVRK"), neuspela.lastErrorNumber(), neuspela.lastErrorText(), true, false,
                  nullptr);
    const QString opis = neuspela.errors().isEmpty() ? QString() : neuspela.errors().front().description;
    if (!neuspela.errors().isEmpty() && !neuspela.errors().front().sqlState.isEmpty()) {
      PrijaviGresku(QStringLiteral("OpenDatabaseVRK.SQLState"), neuspela.lastErrorNumber(),
                    neuspela.errors().front().sqlState + QStringLiteral(" Opis:") + opis, true, false, nullptr);
    }
    switch (uzrokNeotvaranja(neuspela)) {
      case UzrokNeotvaranja::NemaFajla:
        biraj = true;
        continue;
      case UzrokNeotvaranja::LosaPutanja:
        pitanja.obavesti(
            MessageIcon::Critical, programTitle(),
            QStringLiteral("Baza podataka nije pravilno otvorena, verovatno je putanja do fajla pogresna."));
        biraj = true;
        continue;
      case UzrokNeotvaranja::OdbijenaPrijava:
      case UzrokNeotvaranja::GreskaServera:
      case UzrokNeotvaranja::ServerNedostupan: {
        const UzrokNeotvaranja uzrok = uzrokNeotvaranja(neuspela);
        // The first server failure of a run offers the company and year choice. If that yields a
        // connection string, it is kept in gKonekcijaString, but this open still ends with false
        // and asks for a restart. Cancelling, or a year without a connection, falls through to the
        // ordinary messages below.
        if (!gServerPrijavaPokusana) {
          // Set before the window opens, so the offer is not made again in this run, whatever
          // comes of it.
          gServerPrijavaPokusana = true;
          const QString konekcija =
              OtvoriKnj(true, {}, pitanja) ? KonekcijaZaGodinu(gFirmaSifra, gRadnaGodina) : QString();
          if (!konekcija.isEmpty()) {
            gKonekcijaString = konekcija;
            restart = true;
            pitanja.obavesti(MessageIcon::Critical, kNaslovOtvaranja,
                             QStringLiteral("Baza podataka nije pravilno otvorena. Ponovo pokrenite program pa ako i "
                                            "dalje imate problem proverite internet konekciju"));
            return false;
          }
        }
        gServerPrijavaPokusana = true;
        if (uzrok == UzrokNeotvaranja::OdbijenaPrijava) {
          pitanja.obavesti(MessageIcon::Critical, kNaslovOtvaranja,
                           QStringLiteral("Baza podataka nije pravilno otvorena. Pogrešno ime ili lozinka za prijavu "
                                          "na PostgreSQL \n") +
                               opis);
          biraj = true;
          continue;
        }
        pitanja.obavesti(
            MessageIcon::Critical, kNaslovOtvaranja,
            QStringLiteral("Baza podataka nije pravilno otvorena ili niste konektovani na PostgreSQL\n") + opis);
        // A server that answered with an error may accept another database, so the user chooses
        // again; one that cannot be reached ends the open.
        if (uzrok == UzrokNeotvaranja::GreskaServera) {
          biraj = true;
          continue;
        }
        return false;
      }
      case UzrokNeotvaranja::Ostecena:
      case UzrokNeotvaranja::NijeBaza: {
        if (popravkaPokusana) return false;
        const QString poruka = QStringLiteral(
            "Baza podataka je ostecena zbog nepravilnog izlaza iz programa ili nestanka struje, pokusajte da je "
            "popravite");
        // A damaged database is repaired right after the message. A file that is not recognised as
        // a database is touched only after a Yes, and No is the default button.
        if (uzrokNeotvaranja(neuspela) == UzrokNeotvaranja::Ostecena) {
          pitanja.obavesti(MessageIcon::Critical, programTitle(), poruka);
        } else if (pitanja.pitaj(poruka, vbYesNo + vbCritical + vbDefaultButton2, programTitle(), {}) != vbYes) {
          return false;
        }
        popravkaPokusana = true;
        // Repaired here and opened again by the loop, once: a file that stays
        // broken ends the open instead of going round.
        prikaziIshodKompresije(sazmiUgradjenuBazu(gImeBaze), pitanja);
        continue;
      }
      case UzrokNeotvaranja::Zauzeta:
        pitanja.obavesti(MessageIcon::Critical, programTitle(),
                         QStringLiteral("Baza podataka nije pravilno otvorena, na nekoj radnoj stanici je Ekskluzivno "
                                        "otvorena i niko joj nemože pristupiti.\n") +
                             opis);
        return false;
      case UzrokNeotvaranja::Ostalo:
        return false;
    }
  }

  // Saved only now, after the database has opened and passed the company check, so a failed or
  // abandoned choice leaves the old settings in force. The prefix is stored rather than the full
  // string, and the next open composes the string again.
  if (izabrana) {
    LokalIni(QStringLiteral("WRITE"), korisnickaSekcija, QStringLiteral("ImeBaze"), gImeBaze);
    LokalIni(QStringLiteral("WRITE"), korisnickaSekcija, QStringLiteral("Konekcija"), prefiks);
  }
  prosiriObjekat();
  PraznaObradaBaze();
  // A failure to make the Firma table is told to the user, but the database is open by then and
  // the result stays true.
  if (!PostojiTabela(QStringLiteral("Firma")) && !KreirajFirmu(*gKonekcija))
    pitanja.prijavi(greskaBaze(QStringLiteral("OpenDatabaseVRK"), *gKonekcija));
  return true;
}

// On a server it runs the maintenance statement and then starts the administration program, if one
// is set; otherwise it compacts the file and opens the database again. A caller that passes
// `ishod` tells the outcome itself; without it an embedded compaction is told here. An empty
// `imeBaze` is filled with the current name in the caller's variable.
bool KompresijaBaze(QString& imeBaze, IshodKompresije* ishod, PitanjaKorisniku& pitanja) {
  if (gTipKonekcije == static_cast<int>(DbKind::Server)) {
    const bool otvorena = gKonekcija && gKonekcija->isOpen();
    // PostgreSQL refuses VACUUM inside a transaction block, so no transaction may be open on
    // gKonekcija at this point.
    const bool uspeh = otvorena && gKonekcija->execute(QStringLiteral("VACUUM ANALYZE"));
    if (otvorena && !uspeh) pitanja.prijavi(greskaBaze(QStringLiteral("KompresijaBaze"), *gKonekcija));
    const QString administracija =
        PutanjaPratecegPrograma(IniVrk(QStringLiteral("GET"), QStringLiteral("Opsti"), QStringLiteral("SqlServis")));
    if (!administracija.isEmpty())
      PokreniProgram(administracija, QFileInfo(administracija).absolutePath(), {gImeBaze}, pitanja);
    if (gProzoriRadneBaze.prikaziGlavniProzor) gProzoriRadneBaze.prikaziGlavniProzor();
    if (ishod != nullptr) ishod->uspeh = uspeh;
    return uspeh;
  }
  if (imeBaze.isEmpty()) imeBaze = gImeBaze;
  // The windows go first, because the next call drops the connection they may still be reading
  // from.
  ZatvoriOtvoreneProzore(true);
  const IshodKompresije rezultat = sazmiUgradjenuBazu(imeBaze);
  if (ishod != nullptr)
    *ishod = rezultat;
  else
    prikaziIshodKompresije(rezultat, pitanja);

  // This program opens the same connection string again and keeps running if that fails, with a
  // message. Other executables go through the whole opening path with its choices and repair, and
  // end with exit code 1 if it gives no database.
  if (JeIzvrsniFajl("ORSEK")) {
    // The company is opened again whatever the compaction did: a refused one
    // left it as it was.
    if (!otvoriRadnuKonekciju()) {
      PrijaviGresku(QStringLiteral("KompresijaBaze"), gKonekcija->lastErrorNumber(), gKonekcija->lastErrorText(), true,
                    false, nullptr);
      pitanja.obavesti(MessageIcon::Critical, programTitle(),
                       PrvaSqliteGreska(*gKonekcija) == SqliteGreska::Zauzeta
                           ? QString::fromUtf8(kPodaciZauzeti) +
                                 QStringLiteral(" Baza podataka će se ponovo prikazati kada pritisnete F5.")
                           : QStringLiteral("Baza podataka %1 se ne može ponovo otvoriti: %2")
                                 .arg(QDir::toNativeSeparators(imeBaze), gKonekcija->lastErrorText()));
      return false;
    }
  } else {
    bool restart = false;
    if (!OpenDatabaseVRK(false, restart, pitanja)) {
      ZatvoriOtvoreneProzore(false);
      QCoreApplication::exit(1);
      return false;
    }
  }
  if (gProzoriRadneBaze.prikaziGlavniProzor) gProzoriRadneBaze.prikaziGlavniProzor();
  // False here means that the compaction failed or was stopped while the database is open again;
  // the earlier returns of false mean that it is not open. `ishod`, filled before the reopening,
  // lets the caller tell the two apart.
  return rezultat.uspeh;
}

// The single arg() call replaces each %1, so all the date columns get the same type for `kind`.
// The primary key allows one row for a year.
QString SqlTabelePeriod(DbKind kind) {
  return QStringLiteral(
             "CREATE TABLE Period (Godina INTEGER NOT NULL, DatumOd %1 NOT NULL, DatumDo %1 NOT NULL, "
             "PocetakGodine %1 NULL, RokZaPorez INTEGER NULL, PdvDatumDo %1 NOT NULL, "
             "CONSTRAINT PK_Period PRIMARY KEY (Godina))")
      .arg(TipDatumaSql(kind));
}

// Makes sure that the Period table exists, has its newer columns and holds a row for the working
// year. It can be called repeatedly: when everything is in place it changes nothing and returns
// true.
bool ProveraPeriodaDatum() {
  Connection* c = gKonekcija.get();
  bool brojGodine = false;
  // Text that is not a whole number leaves brojGodine false, and the range keeps out years such as
  // 24 before any date is built from them.
  const int godina = gRadnaGodina.trimmed().toInt(&brojGodine);
  if (c == nullptr || !c->isOpen() || !brojGodine || godina < 1900 || godina > 9999) {
    PrijaviGresku(QStringLiteral("ProveraPeriodaDatum"), kProviderFailure,
                  QStringLiteral("Neispravna radna godina: ") + gRadnaGodina, true, false, c);
    return false;
  }
  const QDate prviDan(godina, 1, 1);
  const QDate poslednjiDan(godina, 12, 31);
  const QString datum = TipDatumaSql(c->kind());
  const QString unos = QStringLiteral(
      "INSERT INTO Period (Godina, DatumOd, DatumDo, PocetakGodine, RokZaPorez, PdvDatumDo) VALUES (?, ?, ?, ?, 15, "
      "?)");
  // The order follows the question marks in `unos`, where 15 is written into the statement itself.
  // For 2024 the values are 2024, 1 January, 31 December, 1 January and again 1 January for
  // PdvDatumDo.
  const QVariantList red{godina, prviDan, poslednjiDan, prviDan, prviDan};

  Transaction t(*c);
  // From here `ok` carries the first failure forward: the later statements are skipped and the
  // commit is not reached, so changes to the table and to its rows are stored together.
  bool ok = t.isActive();
  if (ok && !PostojiTabela(QStringLiteral("Period"), c)) {
    ok = c->execute(SqlTabelePeriod(c->kind())) && c->execute(unos, red);
  } else if (ok) {
    // An older table gets its missing columns; its rows stay.
    const QStringList kolone = tableColumns(*c, QStringLiteral("Period"));
    auto nema = [&](const char* kolona) { return !kolone.contains(QLatin1String(kolona), Qt::CaseInsensitive); };
    if (ok && nema("PocetakGodine"))
      ok = c->execute(QStringLiteral("ALTER TABLE Period ADD PocetakGodine %1 NULL").arg(datum));
    if (ok && nema("RokZaPorez")) ok = c->execute(QStringLiteral("ALTER TABLE Period ADD RokZaPorez INTEGER NULL"));
    // Added as NULL, although a new table has it NOT NULL, because the rows already there have no
    // value for it yet. The UPDATE then fills them from their own DatumOd.
    if (ok && nema("PdvDatumDo")) {
      ok = c->execute(QStringLiteral("ALTER TABLE Period ADD PdvDatumDo %1 NULL").arg(datum)) &&
           c->execute(QStringLiteral("UPDATE Period SET PdvDatumDo = DatumOd WHERE PdvDatumDo IS NULL"));
    }
    if (ok) {
      const auto imaGodinu = c->scalar(QStringLiteral("SELECT COUNT(*) FROM Period WHERE Godina = ?"), {godina});
      const auto redova = c->scalar(QStringLiteral("SELECT COUNT(*) FROM Period"));
      // A count that could not be read is a failure, not a zero; otherwise an unreadable table
      // would be treated as an empty one.
      ok = imaGodinu && redova;
      if (ok && imaGodinu->toInt() == 0) {
        // One row moves to the working year, so the key keeps holding.
        ok = redova->toInt() == 0
                 ? c->execute(unos, red)
                 : c->execute(
                       QStringLiteral("UPDATE Period SET Godina = ?, DatumOd = ?, PocetakGodine = ?, PdvDatumDo = ? "
                                      "WHERE Godina = (SELECT MAX(Godina) FROM Period)"),
                       {godina, prviDan, prviDan, prviDan});
      }
    }
  }
  if (ok) ok = t.commit();
  if (!ok) {
    PrijaviGresku(QStringLiteral("ProveraPeriodaDatum"), c->lastErrorNumber(), c->lastErrorText(), true, false, c);
    return false;
  }
  return true;
}

void SnimanjePodataka(PitanjaKorisniku& pitanja) {
  const bool ugradjena = gTipKonekcije == static_cast<int>(DbKind::Embedded);
  // Any kind other than embedded, ODBC included, uses the server's archive window. A hook that was
  // not set leads to the message below.
  const auto& prozor = ugradjena ? gProzoriRadneBaze.arhiviranje : gProzoriRadneBaze.arhiviranjeServera;
  if (prozor) {
    prozor(pitanja);
    return;
  }
  pitanja.obavesti(MessageIcon::Information, programTitle(),
                   QStringLiteral("Arhiviranje podataka nije dostupno na ovoj radnoj stanici."));
}

// Does nothing; OpenDatabaseVRK() calls it after the columns of Objekat are in place and before it
// checks for the Firma table.
void PraznaObradaBaze() {}

}  // namespace orsek
