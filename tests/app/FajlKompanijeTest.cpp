// A company file damaged while nobody had it open, and sessions on a company
// file that ended without closing it: start-up on such a file writes nothing
// into a damaged one, and the next opening notices every unclean end.
#include "../calculation/PodaciGenerisanja.h"
#include "GlobaliPokretanja.h"
#include "SkriptaPokretanja.h"
#include "app/LinijeObracunaModel.h"
#include "app/Pokretanje.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "calculation/StopePoGodinama.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Napredak.h"
#include "foundation/PopravkaFajla.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SqliteVeza.h"
#include "foundation/Statement.h"
#include "foundation/StrazaUpisa.h"
#include "foundation/Transaction.h"
#include "support/NeispravneBaze.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orsek {
namespace {

std::string str(const QString& tekst) {
  return tekst.toStdString();
}

using Kucica = test::KucaPokretanja;

// A company of 200 employees with the lines of one run, as the program makes
// them from its blank database; closed cleanly. Empty text, or what failed.
QString napraviKompaniju(const QString& fajl) {
  Connection db(test::konekcijaFajla(fajl));
  if (!db.open(OpenMode::CreateIfMissing) || !test::napraviPraznuKompaniju(db) ||
      !test::napuniKompanijuMaj2024(db, 200))
    return QStringLiteral("the company was not made: ") + db.lastErrorText();
  return {};
}

// Where a page of an SQLite file starts, and the first byte of its b-tree header.
qint64 pocetakStrane(qint64 strana, qint64 velicina) {
  return (strana - 1) * velicina;
}
qint64 zaglavljeStrane(qint64 strana, qint64 velicina) {
  return pocetakStrane(strana, velicina) + (strana == 1 ? 100 : 0);
}

// A leaf page of a table's b-tree that is not its root: the page of the
// table's last rows. 0 when the file cannot be read.
qint64 listTabele(const QString& fajl, const QString& tabela, qint64& velicina) {
  qint64 strana = 0;
  {
    Connection c(test::konekcijaFajla(fajl));
    if (!c.open()) return 0;
    strana = c.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {tabela})
                 .value_or(QVariant())
                 .toLongLong();
    velicina = c.scalar(QStringLiteral("PRAGMA page_size")).value_or(QVariant()).toLongLong();
  }
  QFile f(fajl);
  if (strana <= 0 || velicina <= 0 || !f.open(QIODevice::ReadOnly)) return 0;
  // An interior page (5) names its right-most child at header offset 8.
  for (int dubina = 0; dubina < 10; ++dubina) {
    if (!f.seek(zaglavljeStrane(strana, velicina))) return 0;
    const QByteArray z = f.read(12);
    if (z.size() < 12) return 0;
    if (z[0] != 5) return dubina > 0 ? strana : 0;
    strana = qFromBigEndian<quint32>(z.constData() + 8);
  }
  return 0;
}

struct Ostecenje {
  const char* opis;
  /// Changes the page `strana` of the file opened in `f`.
  std::function<bool(QFile& f, qint64 strana, qint64 velicina)> uradi;
};

const std::vector<Ostecenje>& ostecenja() {
  static const std::vector<Ostecenje> vrste = {
      {"a zeroed page",
       [](QFile& f, qint64 strana, qint64 velicina) {
         return f.seek(pocetakStrane(strana, velicina)) && f.write(QByteArray(velicina, '\0')) == velicina;
       }},
      {"garbled bytes where the rows lie",
       [](QFile& f, qint64 strana, qint64 velicina) {
         QByteArray smece(velicina / 2, '\0');
         QRandomGenerator slucajni(7);
         for (char& b : smece) b = static_cast<char>(slucajni.bounded(256));
         return f.seek(pocetakStrane(strana, velicina) + velicina / 2) && f.write(smece) == smece.size();
       }},
      {"one wrong byte of the page's header",
       [](QFile& f, qint64 strana, qint64 velicina) {
         return f.seek(zaglavljeStrane(strana, velicina)) && f.write(QByteArray(1, '\x0f')) == 1;
       }},
  };
  return vrste;
}

/// `baza` made a copy of the sound file `ispravna`, with one leaf page of
/// `tabela` damaged in the way `o` damages it.
void ostetiKopiju(const QString& ispravna, const QString& baza, const char* tabela, const Ostecenje& o) {
  ASSERT_TRUE(QFile::copy(ispravna, baza));
  qint64 velicina = 0;
  const qint64 strana = listTabele(baza, QString::fromLatin1(tabela), velicina);
  ASSERT_GT(strana, 1);
  QFile f(baza);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite) && o.uradi(f, strana, velicina));
}

// Start-up's opening of the company the settings name, which must open;
// no chooser is offered.
void otvoriZapamcenu() {
  ProzoriPokretanja prozori;
  prozori.splash = false;
  test::SkriptaPokretanja skripta;
  prozori.pitanja = &skripta;
  ASSERT_TRUE(OtvoriBazuPokretanja(prozori)) << "a clean end: the opening reads the header and the catalogue";
  EXPECT_EQ(skripta.izbori(), 0);
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
}

// A private home whose settings name its company file `baza()`: a copy of
// a sound company with one leaf of a table damaged; `pre()` its bytes
// before anything opened it.
class OstecenaKompanija : public Kucica {
 public:
  OstecenaKompanija() : m_baza(QDir(podaci()).filePath(QStringLiteral("firma.db"))) {}
  /// The copy of `ispravna`, with a leaf of `tabela` damaged as `o` damages it.
  void napravi(const QString& ispravna, const char* tabela, const Ostecenje& o) {
    ASSERT_NO_FATAL_FAILURE(ostetiKopiju(ispravna, m_baza, tabela, o));
    m_pre = test::procitajFajl(m_baza);
    zapamti(m_baza);
  }
  const QString& baza() const { return m_baza; }
  const QByteArray& pre() const { return m_pre; }

 private:
  QString m_baza;
  QByteArray m_pre;
};

// A file damaged while nobody had it open passes the clean opening, which
// costs the same at any size; the day's work is refused before anything of
// it is written, and the file stays as it was.
TEST(FajlKompanije, DamageOfAClosedFileIsFoundBeforeTheFirstWrite) {
  QTemporaryDir uzorak;
  const QString ispravna = uzorak.filePath(QStringLiteral("uzorak.db"));
  ASSERT_EQ(str(napraviKompaniju(ispravna)), "");
  for (const char* tabela : {"Radnik", "Obracun"}) {
    for (const Ostecenje& o : ostecenja()) {
      SCOPED_TRACE(std::string(tabela) + ": " + o.opis);
      OstecenaKompanija kuca;
      ASSERT_NO_FATAL_FAILURE(kuca.napravi(ispravna, tabela, o));
      const QString& baza = kuca.baza();
      ASSERT_NO_FATAL_FAILURE(otvoriZapamcenu());

      // The day's work: employees added and every line of the run changed, in one transaction.
      Transaction t(*gKonekcija);
      const bool upisano = gKonekcija->execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Aktivan) "
                                                              "VALUES ('N001', 'Novi', 'Radnik', ?)"),
                                               {true}) &&
                           gKonekcija->execute(QStringLiteral("UPDATE Obracun SET Radnik = Radnik")) && t.commit();
      EXPECT_FALSE(upisano);
      EXPECT_TRUE(gKonekcija->lastErrorText().startsWith(QStringLiteral("Baza podataka je oštećena: ") +
                                                         QDir::toNativeSeparators(baza)))
          << str(gKonekcija->lastErrorText());
      t.rollback();
      // A write far from the damage is refused as well.
      EXPECT_FALSE(gKonekcija->execute(QStringLiteral("UPDATE Firma SET Telefon = '020 111'")));
      EXPECT_EQ(test::procitajFajl(baza), kuca.pre()) << "nothing was written into the damaged file";

      Connection opet(test::konekcijaFajla(baza));
      ASSERT_TRUE(opet.open());
      ProveraFajla provera = ProveraFajla::Nikakva;
      EXPECT_TRUE(ProveriBazuKompanije(opet, &provera).startsWith(QStringLiteral("Baza podataka je oštećena")))
          << "an opening of a file found damaged is refused";
      const NalazStrana nalaz = ProveriStraneFajla(baza);
      EXPECT_EQ(nalaz.stanje, NalazStrana::Stanje::Ostecen) << str(nalaz.sqlite);
      EXPECT_FALSE(nalaz.sqlite.isEmpty()) << "SQLite's own words, for the log";
    }
  }
  EXPECT_EQ(ProveriStraneFajla(ispravna).stanje, NalazStrana::Stanje::Ispravan);
}

// A line edit, whose transaction takes the file's write lock at its begin;
// true when it was committed.
bool izmenaLinije(Connection& k) {
  IzmenaObracuna izmena(k, 1);
  return izmena.transakcija().isActive() &&
         k.execute(QStringLiteral("UPDATE Obracun SET GodisnjiSati = 8 WHERE Broj = 1")) &&
         izmena.transakcija().commit();
}

// One write of each kind of transaction the program makes; true when it was
// committed. The connection's last failure says why it was not.
struct VrstaUpisa {
  const char* opis;
  std::function<bool(Connection& k)> upisi;
  /// Reads the run's lines before it takes the write lock: on a damaged page
  /// of them it fails on the read, with nothing written either.
  bool citaPre = false;
};

const std::vector<VrstaUpisa>& vrsteUpisa() {
  static const std::vector<VrstaUpisa> vrste = {
      {"a statement on its own",
       [](Connection& k) { return k.execute(QStringLiteral("UPDATE Firma SET Telefon = '020 111'")); }},
      {"a transaction whose first write takes the lock",
       [](Connection& k) {
         Transaction t(k);
         return k.execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Aktivan) "
                                         "VALUES ('N001', 'Novi', 'Radnik', ?)"),
                          {true}) &&
                k.execute(QStringLiteral("UPDATE Obracun SET Radnik = Radnik")) && t.commit();
       }},
      {"a savepoint inside a transaction",
       [](Connection& k) {
         Transaction t(k);
         Transaction u(k);
         return k.execute(QStringLiteral("DELETE FROM Obracun WHERE Radnik = (SELECT MIN(Radnik) FROM Obracun)")) &&
                u.commit() && t.commit();
       }},
      {"a line edit (the write lock taken at the begin)", izmenaLinije},
      {"a grid save",
       [](Connection& k) {
         Recordset rs;
         if (!rs.open(k, QStringLiteral("SELECT Radnik, Prezime FROM Radnik WHERE Radnik = (SELECT MIN(Radnik) "
                                        "FROM Radnik)")))
           return false;
         rs.setUpdateTarget(QStringLiteral("Radnik"), {QStringLiteral("Radnik")});
         return rs.setValue(u"Prezime", QStringLiteral("Izmenjeni")) && rs.update();
       }},
      {"the generation of a run's lines",
       [](Connection& k) {
         StopePoGodinama stope;
         TekuciObracun tekuci;
         tekuci.gTekucaGodina = QStringLiteral("2024");
         tekuci.gTekuciMesec = QStringLiteral("05");
         Podesavanja podesavanja = test::podrazumevanaPodesavanja();
         test::SkriptaPitanja pitanja;  // No to every question, OK to every message
         pitanja.samoPitanjaIzSkripte();
         const KontekstGenerisanja kt{
             k, stope, tekuci, podesavanja, pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
         return NapraviObracunRadnika(kt, 1);
       },
       true},
  };
  return vrste;
}

// Every kind of write waits for the verdict of the read of the pages, and a
// damaged file takes none of them: not one made while the read has not even
// begun (the read is held until the write waits), nor two made after it
// ended. The verdict stays whatever happens to the file meanwhile, and the
// user reads that the file is damaged and what to do.
TEST(FajlKompanije, EveryKindOfWriteWaitsForTheVerdictAndADamagedFileTakesNone) {
  QTemporaryDir uzorak;
  const QString ispravna = uzorak.filePath(QStringLiteral("uzorak.db"));
  ASSERT_EQ(str(napraviKompaniju(ispravna)), "");
  const auto& vrste = vrsteUpisa();
  for (const char* tabela : {"Radnik", "Obracun"}) {
    for (const Ostecenje& o : ostecenja()) {
      for (size_t prvi = 0; prvi < vrste.size(); ++prvi) {
        SCOPED_TRACE(std::string(tabela) + ": " + o.opis + "; first " + vrste[prvi].opis);
        OstecenaKompanija kuca;
        ASSERT_NO_FATAL_FAILURE(kuca.napravi(ispravna, tabela, o));
        const QString& baza = kuca.baza();
        const QByteArray& pre = kuca.pre();
        ZadrzavanjeProvere zadrzana;
        ASSERT_NO_FATAL_FAILURE(otvoriZapamcenu());
        EXPECT_FALSE(NalazStranaFajla(baza, false)) << "the read is held: no verdict yet";

        // Right after the opening, before the verdict; then two more after it.
        const std::vector<size_t> redom{prvi, (prvi + 1) % vrste.size(), (prvi + 2) % vrste.size()};
        for (size_t i : redom) {
          SCOPED_TRACE(vrste[i].opis);
          EXPECT_FALSE(vrste[i].upisi(*gKonekcija));
          const bool procitanaOstecena =
              vrste[i].citaPre && TekstDrajvera(*gKonekcija).contains(QLatin1String("malformed"));
          EXPECT_TRUE(gKonekcija->lastErrorIsDamagedFile() || procitanaOstecena) << str(gKonekcija->lastErrorText());
          if (procitanaOstecena) zadrzana.pusti();
          ASSERT_TRUE(NalazStranaFajla(baza, true)) << "the verdict came";
        }
        // The words of a refusal.
        EXPECT_FALSE(vrste.front().upisi(*gKonekcija));
        EXPECT_EQ(str(PorukaGreskeKomande(*gKonekcija)),
                  str(QStringLiteral("Baza podataka je oštećena: %1\nNišta od ovoga nije upisano. Popravite bazu "
                                     "komandom Sistem → \"Kompresija i popravka baze podataka\" ili je vratite iz "
                                     "rezervne kopije. Rezervna kopija ove baze nije pronađena u folderu %2.")
                          .arg(QDir::toNativeSeparators(baza),
                               QDir::toNativeSeparators(QDir(kuca.putanja()).filePath(QStringLiteral("Arhiva"))))))
            << "the file, what to do, and no error number";
        EXPECT_EQ(test::procitajFajl(baza), pre) << "nothing was written into the damaged file";

        // The file changes under the program (as another workstation's write
        // would change it): the verdict stays, and a new opening's read of
        // the pages does not start over on it.
        const timespec vreme[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(baza).constData(), vreme, 0), 0);
        ProveriStraneUPozadini(baza);
        EXPECT_FALSE(vrste.front().upisi(*gKonekcija));
        EXPECT_TRUE(gKonekcija->lastErrorIsDamagedFile()) << str(gKonekcija->lastErrorText());
        EXPECT_FALSE(vrste[prvi].upisi(*gKonekcija)) << "a refusal's words do not reset the guard";
        EXPECT_EQ(test::procitajFajl(baza), pre);
      }
    }
  }
}

// The repair of a damaged company file names what it lost as the office
// knows it: the run and month that lost lines, how many and whose; the
// employees lost from the register; and says that those months' reports
// must be checked or restored from the backup.
TEST(FajlKompanije, TheRepairNamesTheRunsMonthsAndEmployeesItLost) {
  QTemporaryDir folder;
  const QString baza = folder.filePath(QStringLiteral("firma.db"));
  ASSERT_EQ(str(napraviKompaniju(baza)), "");
  qint64 velicina = 0;
  for (const char* tabela : {"Obracun", "Radnik"}) {
    const qint64 strana = listTabele(baza, QString::fromLatin1(tabela), velicina);
    ASSERT_GT(strana, 1);
    QFile f(baza);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && ostecenja().front().uradi(f, strana, velicina));
  }
  const IshodPopravke ishod = PopraviOstecenFajl(baza);
  ASSERT_TRUE(ishod.uspeh) << str(ishod.greska);
  qint64 linija = 0;
  qint64 radnika = 0;
  for (const GubitakTabele& g : ishod.gubici) {
    if (g.tabela == QLatin1String("Obracun")) linija = g.izgubljeno;
    if (g.tabela == QLatin1String("Radnik")) radnika = g.izgubljeno;
  }
  ASSERT_GT(linija, 0);
  ASSERT_GT(radnika, 0);
  ASSERT_EQ(ishod.obracuni.size(), 1u);
  EXPECT_EQ(str(ishod.obracuni[0].broj), "1");
  EXPECT_EQ(str(ishod.obracuni[0].period), "05/2024");
  EXPECT_EQ(ishod.obracuni[0].linija, linija);
  EXPECT_EQ(ishod.obracuni[0].radnici.size(), linija);
  EXPECT_EQ(ishod.radnici.size(), radnika);
  const QString opis = OpisPopravke(ishod);
  EXPECT_TRUE(opis.contains(QStringLiteral("\nObračun br. 1 za 05/2024: izgubljeno je %1 linija (radnici %2).")
                                .arg(linija)
                                .arg(ishod.obracuni[0].radnici.join(QStringLiteral(", ")))))
      << str(opis);
  EXPECT_TRUE(opis.contains(QStringLiteral("\nIz matične evidencije su izgubljeni radnici: %1.")
                                .arg(ishod.radnici.join(QStringLiteral(", ")))))
      << str(opis);
  EXPECT_TRUE(
      opis.contains(QStringLiteral("\nIzveštaje i obrasce za te mesece proverite pre predaje, ili vratite "
                                   "bazu iz rezervne kopije.")))
      << str(opis);
  // The lost lines are exactly those the repaired file lacks.
  Connection c(test::konekcijaFajla(baza));
  ASSERT_TRUE(c.open());
  for (const QString& radnik : ishod.obracuni[0].radnici)
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 1 AND Radnik = ?"), {radnik})
                  .value_or(QVariant())
                  .toInt(),
              0)
        << str(radnik);
}

// The page check of `baza`, waited for, found the file sound, and this
// workstation saves into it.
void fajlIspravanIUpisuje(const QString& baza) {
  const std::optional<NalazStrana> nalaz = NalazStranaFajla(baza, true);
  ASSERT_TRUE(nalaz);
  EXPECT_EQ(nalaz->stanje, NalazStrana::Stanje::Ispravan) << str(nalaz->sqlite);
  EXPECT_TRUE(gKonekcija->execute(QStringLiteral("UPDATE Firma SET Telefon = '020 333'")))
      << str(gKonekcija->lastErrorText());
}

// The read of the pages takes no lock for its length: another workstation
// saves while it runs, without waiting, and the file is found sound.
TEST(FajlKompanije, AnotherWorkstationSavesWhileThePagesAreRead) {
  Kucica kuca;
  const QString baza = QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"));
  ASSERT_EQ(str(napraviKompaniju(baza)), "");
  kuca.zapamti(baza);
  ZadrzavanjeProvere zadrzana;
  ASSERT_NO_FATAL_FAILURE(otvoriZapamcenu());
  zadrzana.sacekajZadrzanu();

  // The other workstation: a connection without this process's guard, that
  // does not wait for any lock.
  SqliteVeza druga;
  ASSERT_TRUE(druga.otvori(baza, 0));
  EXPECT_TRUE(druga.izvrsi(QStringLiteral("UPDATE Firma SET Telefon = '020 222'"))) << str(druga.greska());
  druga.zatvori();
  zadrzana.pusti();
  ASSERT_NO_FATAL_FAILURE(fajlIspravanIUpisuje(baza));
}

// What the pages of `baza` read as where they lie on the disk now, whatever
// another connection holds: "ok" for sound pages, SQLite's words otherwise.
QString straneNaDisku(const QString& baza) {
  const QByteArray uri =
      QUrl::fromLocalFile(QFileInfo(baza).absoluteFilePath()).toEncoded() + QByteArrayLiteral("?immutable=1");
  sqlite3* db = nullptr;
  sqlite3_stmt* upit = nullptr;
  QString nalaz;
  if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &upit, nullptr) == SQLITE_OK) {
    int kod = SQLITE_ROW;
    while ((kod = sqlite3_step(upit)) == SQLITE_ROW)
      nalaz += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(upit, 0)));
    if (kod != SQLITE_DONE) nalaz += QString::fromUtf8(sqlite3_errmsg(db));
  } else {
    nalaz = QString::fromUtf8(sqlite3_errmsg(db));
  }
  sqlite3_finalize(upit);
  sqlite3_close(db);
  return nalaz;
}

// Another workstation's long write, one statement: every amount and hour of
// every line of the run changed, each line growing as its numbers take
// decimals.
QString preracunajLinije(SqliteVeza& veza) {
  QStringList izmene;
  SqliteNaredba opis(veza, QStringLiteral("SELECT name FROM pragma_table_info('Obracun') WHERE type LIKE 'NUMERIC%'"));
  while (opis.korak() == SqliteNaredba::Korak::Red) izmene << QStringLiteral("%1 = %1 + 0.1234").arg(opis.tekst(0));
  return QStringLiteral("UPDATE Obracun SET ") + izmene.join(QStringLiteral(", "));
}

// Another workstation's write too large for its cache puts its pages into
// the file before it commits; rolled back (a failure at its end, Stop), it
// leaves the file as it was, its count of commits too. A read of the pages
// made meanwhile without a lock sees them half written, and the file is
// sound all the same: it is not called damaged, and this workstation saves.
TEST(FajlKompanije, PagesOfAnotherWorkstationsWriteRolledBackLeaveTheFileSound) {
  Kucica kuca;
  const QString baza = QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"));
  ASSERT_EQ(str(napraviKompaniju(baza)), "");
  kuca.zapamti(baza);
  const QByteArray pre = test::procitajFajl(baza);
  ZadrzavanjeProvere zadrzana(ZadrzavanjeProvere::Mesto::OkoCitanjaBezZakljucavanja);
  ASSERT_NO_FATAL_FAILURE(otvoriZapamcenu());
  zadrzana.sacekajZadrzanu();  // the count of commits taken, the pages not yet read

  // The other workstation, with a small cache, waiting for no lock.
  SqliteVeza druga;
  ASSERT_TRUE(druga.otvori(baza, 0));
  ASSERT_TRUE(druga.izvrsi(QStringLiteral("PRAGMA cache_size = 10")));
  ASSERT_TRUE(druga.izvrsi(QStringLiteral("BEGIN")));
  ASSERT_TRUE(druga.izvrsi(preracunajLinije(druga))) << str(druga.greska());
  ASSERT_NE(test::procitajFajl(baza), pre) << "the write's pages are in the file";
  const QString naDisku = straneNaDisku(baza);
  ASSERT_NE(str(naDisku), "ok") << "the file as it lies on the disk reads as damaged";

  zadrzana.pusti();
  zadrzana.sacekajZadrzanu();  // the pages read without a lock
  ASSERT_TRUE(druga.izvrsi(QStringLiteral("ROLLBACK"))) << str(druga.greska());
  druga.zatvori();
  ASSERT_EQ(test::procitajFajl(baza), pre) << "the rollback left the file as it was";
  zadrzana.pusti();

  ASSERT_NO_FATAL_FAILURE(fajlIspravanIUpisuje(baza));
}

// A read that reaches a damaged page (the run grid's lines, the employee
// register) is told with the one sentence of a damaged file, as a refused
// write is: the file, the repair and the backup, no error number. SQLite's
// own words go to the log.
TEST(FajlKompanije, AReadOfADamagedPageIsToldAsADamagedFile) {
  QTemporaryDir uzorak;
  const QString ispravna = uzorak.filePath(QStringLiteral("uzorak.db"));
  ASSERT_EQ(str(napraviKompaniju(ispravna)), "");
  const std::vector<std::pair<const char*, QString>> citanja = {
      {"Radnik", QStringLiteral("SELECT * FROM Radnik ORDER BY Radnik")},
      {"Obracun", UpitLinijaObracuna()},
  };
  for (const auto& [tabela, upit] : citanja) {
    int neuspelih = 0;
    for (const Ostecenje& o : ostecenja()) {
      SCOPED_TRACE(std::string(tabela) + ": " + o.opis);
      Kucica kuca;
      const QString baza = QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"));
      ASSERT_NO_FATAL_FAILURE(ostetiKopiju(ispravna, baza, tabela, o));
      Connection k(test::konekcijaFajla(baza));
      ASSERT_TRUE(k.open());
      Recordset rs;
      // Bytes garbled where the rows lie may still read as rows.
      if (rs.open(k, upit, upit.contains(u'?') ? QVariantList{1} : QVariantList{})) continue;
      ++neuspelih;
      EXPECT_TRUE(k.lastErrorIsDamagedFile());
      EXPECT_EQ(str(PorukaGreskeKomande(k)), str(RazlogOdbijenogUpisa(baza)));
      EXPECT_TRUE(TekstDrajvera(k).contains(QLatin1String("malformed"))) << str(TekstDrajvera(k));
    }
    EXPECT_GE(neuspelih, 2) << tabela << ": a zeroed page and a wrong header byte fail the read";
  }
}

// The bar of the windows as the guard's wait shows it: what it said, and
// the steps it was told; `naJavi` runs at every step (a test lets the held
// read go on there), and its Stop is pressed while `prekid` is set.
class ZnakZauzetosti {
 public:
  ZnakZauzetosti() : m_pre(gProzoriTemelja()) {
    struct Traka : Napredak {
      explicit Traka(ZnakZauzetosti& z) : znak(z) {}
      void javi(int uradjeno, int ukupno, const QString&) override {
        znak.koraci.emplace_back(uradjeno, ukupno);
        if (znak.naJavi) znak.naJavi();
      }
      bool trazenPrekid() override { return znak.prekid; }
      ZnakZauzetosti& znak;
    };
    gProzoriTemelja().napredakSaPrekidom = [this](const QString& opis) -> std::unique_ptr<Napredak> {
      opisi << opis;
      return std::make_unique<Traka>(*this);
    };
  }
  ~ZnakZauzetosti() { gProzoriTemelja() = m_pre; }
  ZnakZauzetosti(const ZnakZauzetosti&) = delete;
  ZnakZauzetosti& operator=(const ZnakZauzetosti&) = delete;
  QStringList opisi;
  std::vector<std::pair<int, int>> koraci;
  std::function<void()> naJavi;
  bool prekid = false;

 private:
  ProzoriTemelja m_pre;
};

// One write on each path on which a write waits for the read of the pages:
// two through the statement's guard (a statement on its own, a prepared
// statement in a transaction that locks at its first write) and a line edit,
// whose transaction takes the file's write lock at its begin.
const std::vector<std::pair<const char*, std::function<bool(Connection&)>>>& upisiPosleOtvaranja() {
  static const std::vector<std::pair<const char*, std::function<bool(Connection&)>>> upisi = {
      {"a statement on its own",
       [](Connection& k) { return k.execute(QStringLiteral("UPDATE Firma SET Telefon = '020 333'")); }},
      {"a prepared statement in a transaction that locks at its first write",
       [](Connection& k) {
         Transaction t(k);
         Statement upis(k, QStringLiteral("UPDATE Radnik SET Prezime = ? WHERE Radnik = (SELECT MIN(Radnik) FROM "
                                          "Radnik)"));
         return upis.execute({QStringLiteral("Izmenjeni")}) && t.commit();
       }},
      {"a line edit (the write lock taken at the begin)", izmenaLinije},
  };
  return upisi;
}

// A company of its own that start-up opens, the read of its pages held at
// `mesto` and the windows' bar of a wait watched.
class OtvorenaUProveri {
 public:
  explicit OtvorenaUProveri(ZadrzavanjeProvere::Mesto mesto = ZadrzavanjeProvere::Mesto::PrviKorak)
      : baza(QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"))), zadrzana(mesto) {}
  ~OtvorenaUProveri() { gKonekcija.reset(); }
  OtvorenaUProveri(const OtvorenaUProveri&) = delete;
  OtvorenaUProveri& operator=(const OtvorenaUProveri&) = delete;

  /// Makes the company, opens it as start-up does and waits until the read is held.
  void otvori() {
    ASSERT_EQ(str(napraviKompaniju(baza)), "");
    kuca.zapamti(baza);
    ProzoriPokretanja prozori;
    prozori.splash = false;
    test::SkriptaPokretanja skripta;
    prozori.pitanja = &skripta;
    ASSERT_TRUE(OtvoriBazuPokretanja(prozori));
    zadrzana.sacekajZadrzanu();
    ASSERT_TRUE(ProveraStranaTraje(baza));
  }

  Kucica kuca;
  const QString baza;
  ZadrzavanjeProvere zadrzana;
  ZnakZauzetosti znak;
};

// A write of a plain statement (no transaction of its own, or one that takes
// the file's lock only at its first write) waits for the read of the pages
// as a transaction's begin does, outside the statement's preparing: the
// bar (which paints the windows while the read lasts) says it waits for the
// program's own check, and then the write goes in. No word of another
// workstation.
TEST(FajlKompanije, APlainStatementsWriteWaitsForThePageCheckWithTheBusyBar) {
  for (const auto& [opis, upisi] : upisiPosleOtvaranja()) {
    SCOPED_TRACE(opis);
    OtvorenaUProveri otvorena;
    ASSERT_NO_FATAL_FAILURE(otvorena.otvori());
    EXPECT_TRUE(upisi(*gKonekcija)) << str(gKonekcija->lastErrorText());
    EXPECT_EQ(otvorena.znak.opisi.size(), 1) << str(otvorena.znak.opisi.join(u'\n'));
    for (const QString& o : otvorena.znak.opisi) {
      EXPECT_TRUE(o.contains(QLatin1String("proverava ispravnost baze"))) << str(o);
      EXPECT_FALSE(o.contains(QLatin1String("drugi računar"))) << str(o);
    }
  }
}

// Stop on the bar of a write that waits for the check of the pages ends the
// wait on every path a write takes: nothing is written, the user reads a
// stopped command's sentence (not logged as a failure), and the check goes
// on; the same write made again once the check is over goes in.
TEST(FajlKompanije, StopOnTheWaitForThePageCheckWritesNothingOnEveryPath) {
  for (const auto& [opis, upisi] : upisiPosleOtvaranja()) {
    SCOPED_TRACE(opis);
    OtvorenaUProveri otvorena(ZadrzavanjeProvere::Mesto::PosleDelaStrana);
    otvorena.znak.prekid = true;
    ASSERT_NO_FATAL_FAILURE(otvorena.otvori());
    const QByteArray pre = test::procitajFajl(otvorena.baza);

    EXPECT_FALSE(upisi(*gKonekcija));
    EXPECT_EQ(str(gKonekcija->lastErrorText()), str(PorukaPrekinutogUpisa()));
    EXPECT_EQ(str(PorukaGreskeKomande(*gKonekcija)), str(PorukaPrekinutogUpisa())) << "no error number";
    EXPECT_EQ(test::procitajFajl(otvorena.baza), pre) << "nothing was written";
    EXPECT_TRUE(ProveraStranaTraje(otvorena.baza)) << "the check goes on";
    EXPECT_EQ(otvorena.znak.opisi.size(), 1) << str(otvorena.znak.opisi.join(u'\n'));

    otvorena.znak.prekid = false;
    otvorena.zadrzana.pusti();
    EXPECT_TRUE(upisi(*gKonekcija)) << str(gKonekcija->lastErrorText());
    EXPECT_NE(test::procitajFajl(otvorena.baza), pre);
  }
}

// The read of the pages gives way to the user's work between its pieces
// while nobody waits for its verdict, and not once while a write waits: the
// first write after the opening waits for the read's own work only. The
// program is taken as busy all along, as a window reading all the time
// would keep it; the read is held after its first piece until the write
// waits, and the bar tells the pages read of pages in all meanwhile.
TEST(FajlKompanije, TheCheckPausesForTheUsersWorkButNeverWhileAWriteWaits) {
  for (const auto& [opis, upisi] : upisiPosleOtvaranja()) {
    SCOPED_TRACE(opis);
    OtvorenaUProveri otvorena(ZadrzavanjeProvere::Mesto::PosleDelaStrana);
    otvorena.zadrzana.smatrajProgramZauzetim();
    ASSERT_NO_FATAL_FAILURE(otvorena.otvori());
    EXPECT_EQ(otvorena.zadrzana.pauze().pauza, 1) << "the first piece read while the program was busy";

    ZadrzavanjeProvere::Pauze pre;
    ZnakZauzetosti& znak = otvorena.znak;
    znak.naJavi = [&] {
      if (znak.koraci.size() == 1) {
        pre = otvorena.zadrzana.pauze();
        otvorena.zadrzana.pusti();
      }
    };
    EXPECT_TRUE(upisi(*gKonekcija)) << str(gKonekcija->lastErrorText());
    const ZadrzavanjeProvere::Pauze posle = otvorena.zadrzana.pauze();
    ASSERT_FALSE(znak.koraci.empty());
    EXPECT_GT(znak.koraci.front().first, 0) << "the first piece read";
    EXPECT_LT(znak.koraci.front().first, znak.koraci.front().second) << "of the file's pages";
    EXPECT_GT(posle.granicaDokUpisCeka, 0) << "pieces read while the write waited";
    EXPECT_EQ(posle.pauzaDokUpisCeka, 0);
    EXPECT_EQ(posle.pauza, pre.pauza) << "no pause once the write waited";
  }
}

// ---------------------------------------------------------------------------
// Sessions in processes of their own, killed as a crash or a power cut kills.

// A session on the file in a child process, which opens it, says which check
// it made, and stays until it is killed; as another user of the computer when
// `korisnik` is not 0.
class Sesija {
 public:
  Sesija(const QString& fajl, uid_t korisnik = 0) {
    int cev[2];
    if (::pipe(cev) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(cev[0]);
      if (korisnik != 0 && (::setgid(korisnik) != 0 || ::setuid(korisnik) != 0)) ::_exit(2);
      Connection c(test::konekcijaFajla(fajl));
      ProveraFajla provera = ProveraFajla::Nikakva;
      const bool otvorena = c.open() && ProveriBazuKompanije(c, &provera).isEmpty();
      const char odgovor = otvorena ? static_cast<char>('0' + static_cast<int>(provera)) : 'x';
      if (::write(cev[1], &odgovor, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    ::close(cev[1]);
    if (m_pid > 0 && ::read(cev[0], &m_odgovor, 1) != 1) m_odgovor = '?';
    ::close(cev[0]);
  }
  ~Sesija() { ubij(); }
  Sesija(const Sesija&) = delete;
  Sesija& operator=(const Sesija&) = delete;

  /// The check its opening made; nullopt when the opening failed.
  std::optional<ProveraFajla> provera() const {
    if (m_odgovor < '0' || m_odgovor > '2') return std::nullopt;
    return static_cast<ProveraFajla>(m_odgovor - '0');
  }
  void ubij() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  char m_odgovor = '?';
};

TEST(FajlKompanije, EveryUncleanEndIsNoticedWhileAnotherSessionKeepsTheFileOpen) {
  Kucica kuca;
  const QString baza = QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"));
  {
    Connection c(test::konekcijaFajla(baza));
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing) && test::napraviPraznuKompaniju(c));
  }
  Sesija a(baza);
  Sesija b(baza);
  EXPECT_EQ(a.provera(), ProveraFajla::Ogranicena);
  EXPECT_EQ(b.provera(), ProveraFajla::Ogranicena) << "A is still at work";
  a.ubij();
  Sesija c(baza);
  EXPECT_EQ(c.provera(), ProveraFajla::Potpuna) << "A's crash, while B keeps the file open";
  Sesija d(baza);
  EXPECT_EQ(d.provera(), ProveraFajla::Ogranicena) << "C has checked after A";
  b.ubij();
  c.ubij();
  Sesija e(baza);
  EXPECT_EQ(e.provera(), ProveraFajla::Potpuna) << "B and C crashed; D is still at work";
}

// A session of another user of the computer leaves its mark with the
// file's own rights: whoever may open the file sees that it crashed.
TEST(FajlKompanije, ACrashOfAnotherUsersSessionIsNoticed) {
  if (::geteuid() != 0) GTEST_SKIP() << "sessions of other users need the rights to become them";
  Kucica kuca;
  const QString baza = QDir(kuca.podaci()).filePath(QStringLiteral("firma.db"));
  {
    Connection c(test::konekcijaFajla(baza));
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing) && test::napraviPraznuKompaniju(c));
  }
  // An office's shared folder: every user of the computer may work in it.
  ASSERT_EQ(::chmod(QFile::encodeName(kuca.putanja()).constData(), 0711), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(kuca.podaci()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(baza).constData(), 0666), 0);
  constexpr uid_t kNiko = 65534;
  constexpr uid_t kDrugi = 1;
  Sesija prvi(baza, kNiko);
  ASSERT_EQ(prvi.provera(), ProveraFajla::Ogranicena);
  prvi.ubij();
  Sesija drugi(baza, kDrugi);
  EXPECT_EQ(drugi.provera(), ProveraFajla::Potpuna);
}

// ---------------------------------------------------------------------------
// Settings of the workstation that cannot be read: one question, and the
// office's users stay the office's.

TEST(FajlKompanije, GarbledWorkstationSettingsAskOnceAndChangeNothingUnlessChosen) {
  Kucica kuca;
  const QString ini = QDir(kuca.putanja()).filePath(QStringLiteral("vrklokal.ini"));
  const QByteArray izmesano("[OrsekBaza]\nPutBazePlata=\x81\x98\x90 /srv/plate\n");
  ASSERT_TRUE(test::upisiFajl(ini, izmesano));
  // Start-up's questions go to the script: No first.
  test::SkriptaPitanja pitanja({vbNo});
  ProzoriPokretanja p;
  p.splash = false;
  test::SkriptaPokretanja skripta(&pitanja);
  p.pitanja = &skripta;
  const QStringList pre = QDir(kuca.putanja()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

  EXPECT_FALSE(Pokreni(p));
  ASSERT_EQ(pitanja.pitanja().size(), 1u);
  EXPECT_TRUE(pitanja.pitanja().front().tekst.contains(ini)) << str(pitanja.pitanja().front().tekst);
  EXPECT_TRUE(test::recordedMessages().empty()) << str(test::recordedMessages().front().text);
  EXPECT_EQ(skripta.izbori(), 0);
  EXPECT_EQ(test::procitajFajl(ini), izmesano);
  EXPECT_EQ(QDir(kuca.putanja()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), pre)
      << "no users' database, no settings made";

  // Chosen knowingly: the file is kept aside and start-up goes on as on a new workstation.
  pitanja.zaboravi();
  pitanja.odgovori({vbYes});
  test::vratiGlobalePokretanja();
  EXPECT_FALSE(Pokreni(p));
  EXPECT_EQ(pitanja.pitanja().size(), 1u);
  EXPECT_EQ(test::procitajFajl(ini + QStringLiteral(".ostecen")), izmesano);
  EXPECT_EQ(skripta.izbori(), 1) << "the database is chosen anew";
}

}  // namespace
}  // namespace orsek
