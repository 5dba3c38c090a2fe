/*
 * Turns a copied year database into the new year's working database. IsprazniKopijuGodine deletes
 * documents and zeroes counters in one transaction, using `obavezno` where a failure must stop the
 * work and the tolerant helpers where it may be passed over. PrazniBazu runs IsprazniGodinu first
 * and PostaviNovuGodinu only when that succeeded, so a failed emptying leaves the globals and
 * local settings alone. The second step replaces gKonekcija, so a pointer to the old connection
 * must not be kept across it.
 */
#include "database/PrazniBazu.h"

#include "database/RazlogKorisnika.h"
#include "database/SusediOdrzavanja.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/KompresijaFajla.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <initializer_list>

namespace orsek {
namespace {

// The year of a date column, as the engine writes it.
QString godinaKolone(DbKind kind, const char* kolona) {
  const QString k = QLatin1String(kolona);
  // SQLite's strftime returns text, and text never equals a bound integer. Without the CAST,
  // '2025' <> 2025 would hold for every dated row and poGodini would delete the kept year too.
  return kind == DbKind::Server ? QStringLiteral("EXTRACT(YEAR FROM %1)").arg(k)
                                : QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(k);
}

// One table found makes the whole group required: a copy with Robno but without Stanje fails at
// the UPDATE of Stanje, and the emptying stops.
bool imaIjednu(Connection& c, std::initializer_list<const char*> tabele) {
  for (const char* t : tabele) {
    if (PostojiTabela(QLatin1String(t), &c)) return true;
  }
  return false;
}

// The counters' table is named by an SQLite keyword, which SQLite takes as a
// name only in quotes; the server keeps it unquoted, in its own letter case.
QString imeAutoincrement(DbKind kind) {
  return kind == DbKind::Server ? QStringLiteral("Autoincrement") : QStringLiteral("\"Autoincrement\"");
}

// A group that stops the emptying: every statement must succeed.
bool obavezno(Connection& c, std::initializer_list<const char*> tabele, const QStringList& naredbe) {
  if (!imaIjednu(c, tabele)) return true;
  for (const QString& n : naredbe) {
    if (!c.execute(n)) return false;
  }
  return true;
}

// Statements that may fail; each under its own savepoint on the server.
void dozvoljeno(Connection& c, std::initializer_list<const char*> naredbe) {
  for (const char* n : naredbe) c.executeTolerant(QLatin1String(n));
}

// Deletes every year other than `godina`, later ones included. For 2025, rows of 2024 and 2026 go
// and those of 2025 stay. A row with a NULL date also stays, because NULL <> 2025 is not true.
void poGodini(Connection& c, int godina, std::initializer_list<std::pair<const char*, const char*>> tabele) {
  for (const auto& [tabela, kolona] : tabele) {
    c.executeTolerant(
        QStringLiteral("DELETE FROM %1 WHERE %2 <> ?").arg(QLatin1String(tabela), godinaKolone(c.kind(), kolona)),
        {godina});
  }
}

// These tables are emptied whole, with no test of the year, and in both modes of
// IsprazniKopijuGodine.
void grupaDokumenata(Connection& c) {
  dozvoljeno(c, {"DELETE FROM ura", "DELETE FROM ura_1", "DELETE FROM UraSt", "DELETE FROM ira", "DELETE FROM ira_1",
                 "DELETE FROM pdvobr", "DELETE FROM Porudzba", "DELETE FROM Porudzba0", "DELETE FROM PorudzbaKupca",
                 "DELETE FROM PorudzbaKupca0", "DELETE FROM Ponuda", "DELETE FROM Ponuda0"});
  // SQLite has no TRUNCATE statement, so the embedded database uses a plain DELETE.
  if (PostojiTabela(QStringLiteral("Zakljucenja"), &c))
    dozvoljeno(c, {c.kind() == DbKind::Server ? "TRUNCATE TABLE Zakljucenja" : "DELETE FROM Zakljucenja"});
  // Drops the errors of tolerated statements, so that a failing commit afterwards is not explained
  // by one of them.
  c.clearErrors();
}

}  // namespace

bool IsprazniKopijuGodine(Connection& c, int godina, bool samoDokumenti) {
  Transaction transakcija(c);
  if (!transakcija.isActive()) return false;
  if (!samoDokumenti) {
    // Stanje keeps its rows with zeroed amounts, while the two document tables lose theirs.
    // Returning false here skips the commit, so none of it remains.
    if (!obavezno(c, {"Stanje", "RobnoStavke", "Robno"},
                  {QStringLiteral("UPDATE Stanje SET Zalihe = 0, Vrednost = 0, NabavnaVrednost = 0"),
                   QStringLiteral("DELETE FROM RobnoStavke"), QStringLiteral("DELETE FROM Robno")})) {
      return false;
    }
    dozvoljeno(c, {"DELETE FROM TrgKnjiga"});
    poGodini(
        c, godina,
        {{"Racuni", "Datum"}, {"PrometBr", "DatumNaloga"}, {"tPrometBr", "DatumNaloga"}, {"NalogBr", "DatumNaloga"}});
    dozvoljeno(c, {"DELETE FROM UplateKup", "DELETE FROM UplateDob", "DELETE FROM UplateK", "DELETE FROM Pazari"});
    if (PostojiTabela(QStringLiteral("GkBak"), &c)) dozvoljeno(c, {"DROP TABLE GkBak"});
    if (PostojiTabela(QStringLiteral("KpBak"), &c)) dozvoljeno(c, {"DROP TABLE KpBak"});
    if (PostojiTabela(QStringLiteral("Kp11"), &c)) dozvoljeno(c, {"DELETE FROM Kp11"});
    if (PostojiTabela(QStringLiteral("Blagajne0"), &c)) {
      // The rows go first, so the new foreign key finds none that break it. SQLite's ALTER TABLE
      // cannot add a foreign key; there that statement fails and is passed over.
      dozvoljeno(c,
                 {"DELETE FROM Blagajne", "DELETE FROM Blagajne0", "ALTER TABLE Blagajne DROP CONSTRAINT Blagajne_FK00",
                  "ALTER TABLE Blagajne ADD CONSTRAINT FK_Blagajne_Blagajne0 FOREIGN KEY (Broj) REFERENCES Blagajne0 "
                  "(Broj) ON UPDATE CASCADE ON DELETE CASCADE"});
    }
    poGodini(c, godina,
             {{"KalkMp0", "Datum"},
              {"Kalk0", "Datum"},
              {"Izlaz0", "Datum"},
              {"Racun0", "Datum"},
              {"RacunU0", "Datum"},
              {"Nivel0", "Datum"},
              {"NivelMp0", "Datum"},
              {"Popis0", "Datum"},
              {"KRashoda", "Datum"},
              {"KPrihoda", "Datum"},
              {"PK_1", "Datum"}});
    // Clears what the tolerated deletes left behind, so that a failure in the counter group is the
    // reason the caller reads.
    c.clearErrors();
    // Finding any of the four tables makes all four required. In Autoinc the counters of Artikli
    // and Partneri go on, since no row of those tables is deleted here and counting again from 0
    // could repeat numbers in use.
    if (!obavezno(c, {"VRSTEPROMENA", "Autoincrement", "Brojac", "Autoinc"},
                  {QStringLiteral("UPDATE VRSTEPROMENA SET Broj = 0"),
                   QStringLiteral("UPDATE %1 SET Protokol = 0, KalkMp = 0, Kalk = 0, Ulaz = 0, Izlaz = 0, Racun = 0, "
                                  "RacunMp = 0")
                       .arg(imeAutoincrement(c.kind())),
                   QStringLiteral("UPDATE Brojac SET Broj = 0"),
                   QStringLiteral("UPDATE Autoinc SET Brojac = 0 WHERE NOT Tabela IN ('Artikli', 'Partneri')")})) {
      return false;
    }
    dozvoljeno(c, {"DELETE FROM Pos1", "DELETE FROM Pos0", "DELETE FROM KalkZ", "DELETE FROM KalkZtr",
                   "DELETE FROM KalkMPZ", "DELETE FROM KalkMPZtr"});
  }
  grupaDokumenata(c);
  return transakcija.commit();
}

namespace {

// A file path gets the embedded prefix; a server's connection string passes through unchanged.
QString konekcijaGodine(const QString& baza) {
  return JeUgradjenaBaza(baza) ? SastaviKonekciju(kPrefiksUgradjene, baza, {}) : baza;
}

}  // namespace

bool IsprazniGodinu(const QString& baza, const QString& godina, QString* razlogKorisnika, PitanjaKorisniku& pitanja) {
  {
    // Lives in its own block so that the copy is closed on return, before PostaviNovuGodinu
    // compacts the same file.
    Connection kopija(konekcijaGodine(baza));
    if (!kopija.open()) {
      pitanja.prijavi(greskaPostupka(QStringLiteral("frmKnj.PrazniBazu/Open"), kopija.lastErrorNumber(),
                                     kopija.lastErrorText(), true, false));
      return false;
    }
    const bool talmera = JeIzvrsniFajl("TALMERA");
    // `godina` must be a plain number: toInt gives 0 for other text, and with 0 every dated row
    // would count as another year's.
    if (!IsprazniKopijuGodine(kopija, godina.toInt(), talmera)) {
      const QString razlog = RazlogKorisnikaBaze(kopija);
      // A cause handed back this way is not sent to `pitanja`, so the caller has to show it. With
      // a null pointer, as PrazniBazu passes, the same failure is reported below.
      if (razlogKorisnika != nullptr && !razlog.isEmpty()) {
        *razlogKorisnika = razlog;
        return false;
      }
      pitanja.prijavi(greskaBaze(QStringLiteral("frmKnj.PrazniBazu"), kopija));
      return false;
    }
  }
  return true;
}

bool PostaviNovuGodinu(const QString& baza, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                       const SusediOdrzavanja& susedi) {
  const bool fajl = JeUgradjenaBaza(baza);
  const QString konekcija = konekcijaGodine(baza);
  // Lets waiting events run before any global changes, so their handlers still see the old working
  // database.
  QCoreApplication::processEvents();

  // For a file the name is its whole path, for a server only the catalogue from the connection
  // string.
  const QString imeBaze = fajl ? baza : ConnectionString(baza).catalog();
  gImeBaze = imeBaze;
  gRadnaGodina = godina;
  gKonekcijaString = konekcija;
  gTipKonekcije = static_cast<int>(fajl ? DbKind::Embedded : DbKind::Server);
  const QString sekcija = SekcijaKorisnika() + QStringLiteral("Baza");
  const QString pisi = QStringLiteral("WRITE");
  LokalIni(pisi, sekcija, QStringLiteral("ImeBaze"), imeBaze);
  LokalIni(pisi, sekcija, QStringLiteral("Knj"), sifra);
  LokalIni(pisi, sekcija, QStringLiteral("Godina"), godina);
  // The server's part is kept without a password.
  LokalIni(pisi, sekcija, QStringLiteral("Konekcija"), fajl ? kPrefiksUgradjene : ConnectionString(baza).toString());
  LokalIni(pisi, sekcija, QStringLiteral("TipKonekcije"), TipKonekcijeIzStringa(konekcija));

  // Has to follow the assignment of gRadnaGodina above, or the label would show the previous year.
  gNazivKnjige = SastaviNazivKnjige(gFirmaNaziv, gFirmaMesto, gFirmaSifra, gRadnaGodina);
  if (susedi.naslovGlavnogProzora)
    susedi.naslovGlavnogProzora(programTitle() + QStringLiteral(" - ") + gFirmaNaziv, gNazivKnjige);

  // The copy is compacted while nobody has it open; then it is the working connection.
  if (gKonekcija) gKonekcija->close();
  if (fajl) {
    // A failed compaction is reported but does not stop the change of year; the file is opened as
    // it is.
    const IshodKompresije kompresija = KompresujSqliteFajl(baza);
    if (!kompresija.uspeh)
      pitanja.prijavi(
          greskaPostupka(QStringLiteral("KompresijaBaze"), kProviderFailure, kompresija.greska, true, false));
    // The compaction's safety copy still holds the earlier years' documents
    // in its free pages: the new year keeps none of them beside it.
    else if (!kompresija.rezervnaKopija.isEmpty())
      QFile::remove(kompresija.rezervnaKopija);
  }
  // Destroys the previous Connection object. If the open below fails, that is reported, gKonekcija
  // holds a closed connection and the function still returns true, as the settings are already
  // written.
  gKonekcija = std::make_unique<Connection>(gKonekcijaString);
  if (!gKonekcija->open()) pitanja.prijavi(greskaBaze(QStringLiteral("frmKnj.PrazniBazu"), *gKonekcija));
  if (gProzoriRadneBaze.prikaziGlavniProzor) gProzoriRadneBaze.prikaziGlavniProzor();
  return true;
}

bool PrazniBazu(const QString& baza, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                const SusediOdrzavanja& susedi) {
  return IsprazniGodinu(baza, godina, nullptr, pitanja) && PostaviNovuGodinu(baza, sifra, godina, pitanja, susedi);
}

}  // namespace orsek
