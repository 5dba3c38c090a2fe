/*
 * Builds a complete demo company and checks the result from two sides. The first fixture fills a
 * blank database for the engine under test and then reads it back with plain SQL, so its tests
 * depend on the filling alone and not on each other. The second fixture points the program's home
 * at a temporary folder and checks which files, permissions and settings the demo's creation
 * leaves there, on success, on a repeat and on failure. Environment and global variables are
 * shared with the rest of the process, so that fixture sets them before each test and puts them
 * back or clears them afterwards.
 */
#include "app/DemoFirma.h"

#include "app/SastavBaze.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SistemskaBaza.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/BezPitanja.h"
#include "support/DatabaseTest.h"
#include "support/IspisTabele.h"
#include "support/SkriptaPitanja.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace orsek {
namespace {

// ---------------------------------------------------------------------------
// What the demo company holds, on both engines.

class DemoSadrzaj : public test::DatabaseTest {
 protected:
  // The order matters: the tables are registered before the blank database is made, and the demo
  // is filled into that database last. A failed ASSERT here ends the set-up, and the test body is
  // then not run, so no test reads a half-filled company.
  void SetUp() override {
    test::DatabaseTest::SetUp();
    RegistrujTabeleKompanije();
    ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja())) << db().lastErrorText().toStdString();
    Podesavanja p;
    p.gProcBolDo60 = p.gProcBolOd60 = p.gProcPrinudni = p.gProcPlaceno = 100;
    p.gProcRadNocu = p.gProcPrekovr = 140;
    p.gProcDezurstvo = p.gProcPraznik = 150;
    p.gZapocetaGodina = p.gDoKrajaTekucegMeseca = true;
    QString greska;
    ASSERT_TRUE(NapuniDemoFirmu(db(), p, &greska)) << greska.toStdString();
  }

  // Returns the single value of a query as a whole number. A failed query gives 0, which would
  // satisfy a check for zero rows, so the failure is recorded here as well and the test cannot
  // pass on it.
  int broj(const QString& sql, const QVariantList& parametri = {}) {
    const auto v = db().scalar(sql, parametri);
    EXPECT_TRUE(v.has_value()) << sql.toStdString() << ": " << db().lastErrorText().toStdString();
    return v.value_or(QVariant()).toInt();
  }

  // Collects the first column as text. Being a set, the result ignores row order and repeated
  // values, so two queries can be compared directly whatever order the engine returns their rows
  // in.
  std::set<QString> sifre(const QString& sql, const QVariantList& parametri = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), sql, parametri)) << db().lastErrorText().toStdString();
    std::set<QString> s;
    for (; !rs.eof(); rs.moveNext()) s.insert(rs.value(0).toString());
    return s;
  }
};

// The demo's runs (seven months of generation, entered hours, sick and
// maternity leave, allowances and closing) store exactly the lines they always
// stored: the full dump of its runs is compared byte for byte with the one
// kept in zlatni/.
TEST_P(DemoSadrzaj, TheRunsMatchTheirDump) {
  // Both tables are dumped in the order of their identifying columns, because a byte for byte
  // comparison would otherwise depend on the order in which the engine happens to return rows.
  const QString ispis = QStringLiteral("# Obracun\n") +
                        test::ispisTabele(db(), QStringLiteral("Obracun"), QStringLiteral("Broj, Radnik")) +
                        QStringLiteral("# Obracun0\n") +
                        test::ispisTabele(db(), QStringLiteral("Obracun0"), QStringLiteral("Broj"));
  // The two heading lines alone would give a count of 2, so an empty or nearly empty dump stops
  // here, before it is compared.
  ASSERT_GT(ispis.count(u'\n'), 50);
  // Each engine has a stored dump of its own, demo_postgres.txt or demo_sqlite.txt, so a change in
  // the stored lines has to be carried into both.
  const QString baza = kind() == DbKind::Server ? QStringLiteral("postgres") : QStringLiteral("sqlite");
  const QString razlika = test::uporediSaZlatnim(
      ispis, QDir(QStringLiteral(ORSEK_APP_ZLATNI)).filePath(QStringLiteral("demo_%1.txt").arg(baza)));
  EXPECT_TRUE(razlika.isEmpty()) << razlika.toStdString();
}

TEST_P(DemoSadrzaj, RunsAcrossTwoYearsOlderClosedEveryActiveEmployeeCalculated) {
  Recordset runs;
  ASSERT_TRUE(runs.open(db(), QStringLiteral("SELECT Broj, Godina, Zakljucen FROM Obracun0 ORDER BY Broj")));
  ASSERT_GE(runs.recordCount(), 6);
  std::set<QString> godine;
  // The runs are read in ascending order of number, so after the loop this holds the number of the
  // newest run, which the checks on the active employees and the new hire use.
  int poslednji = 0;
  for (; !runs.eof(); runs.moveNext()) {
    godine.insert(runs.text(u"Godina"));
    poslednji = runs.integer(u"Broj");
    const bool zakljucen = runs.value(u"Zakljucen").toBool();
    // Only the last run may be open. With positions counted from 0 and seven runs, 0 to 5 must be
    // closed and 6 must not be.
    EXPECT_EQ(zakljucen, runs.position() < runs.recordCount() - 1) << "run " << poslednji;
    EXPECT_GT(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {poslednji}), 10);
  }
  EXPECT_EQ(godine, (std::set<QString>{QStringLiteral("2024"), QStringLiteral("2025")}));

  // Every line of every run is calculated, and the last run has exactly the active employees.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE NOT (Bruto > 0 AND Neto > 0)")), 0);
  // Comparing whole sets catches both an active employee left out of the last run and an inactive
  // one still paid in it.
  EXPECT_EQ(sifre(QStringLiteral("SELECT Radnik FROM Obracun WHERE Broj = ?"), {poslednji}),
            sifre(QStringLiteral("SELECT Radnik FROM Radnik WHERE Aktivan = ?"), {true}));

  // The leaver: inactive now, his last day set, paid in an older run, and
  // in the month he left for its working days up to his last.
  const std::set<QString> otisli =
      sifre(QStringLiteral("SELECT Radnik FROM Radnik WHERE Aktivan = ? AND DatumDo IS NOT NULL"), {false});
  // This has to be an ASSERT: the checks below dereference begin(), which is not allowed on an
  // empty set.
  ASSERT_EQ(otisli.size(), 1u);
  EXPECT_GT(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Radnik = ?"), {*otisli.begin()}), 0);
  // Leaving on Friday 14 February, he worked 10 of its 20 working days.
  const QString udeoMeseca = QStringLiteral(
      "SELECT COUNT(*) FROM Obracun o INNER JOIN Obracun0 z ON z.Broj = o.Broj WHERE o.Radnik = ? AND "
      "z.Godina = ? AND z.Mesec = ? AND o.Fond * %1 = z.Fond * %2 AND o.VanRadaSati = 0 AND o.Bruto > 0");
  // arg() fills the lowest placeholder first, so %1 becomes 2 and %2 becomes 1: the line's Fond
  // times 2 must equal the run's Fond. At eight hours a day that is 80 * 2 = 160 * 1. Multiplying
  // both sides keeps the comparison free of division and rounding.
  EXPECT_EQ(broj(udeoMeseca.arg(2).arg(1), {*otisli.begin(), QStringLiteral("2025"), QStringLiteral("02")}), 1);

  // The new hire: taken on in the last run's month, paid in it only, for
  // its working days from Monday 7 April on: 18 of 22.
  const std::set<QString> novi = sifre(QStringLiteral("SELECT Radnik FROM Radnik WHERE Status = 2"));
  ASSERT_EQ(novi.size(), 1u);
  // The helper returns run numbers here, as text, hence QString::number on the other side.
  // Equality with a set of one means no earlier run holds a line for the new hire.
  EXPECT_EQ(sifre(QStringLiteral("SELECT Broj FROM Obracun WHERE Radnik = ?"), {*novi.begin()}),
            (std::set<QString>{QString::number(poslednji)}));
  // Here the line's Fond times 22 must equal the run's Fond times 18. At eight hours a day, 144 *
  // 22 and 176 * 18 both give 3168.
  EXPECT_EQ(broj(udeoMeseca.arg(22).arg(18), {*novi.begin(), QStringLiteral("2025"), QStringLiteral("04")}), 1);
}

TEST_P(DemoSadrzaj, CoversTheCasesOfTheCalculation) {
  // A row is a name for the failure message and a query that must count at least one record. The
  // last cases separate the ways pay is agreed: a gross with no net, a net with no gross, or
  // neither and a coefficient above 1. To require another case of the demo, add a row.
  const struct {
    const char* opis;
    const char* upit;
  } slucajevi[] = {
      {"sick leave up to 60 days", "SELECT COUNT(*) FROM Obracun WHERE BolovanjeDo60 > 0"},
      {"sick leave over 60 days", "SELECT COUNT(*) FROM Obracun WHERE BolovanjeOd60 > 0"},
      {"maternity leave", "SELECT COUNT(*) FROM Obracun WHERE Porodilje > 0"},
      {"annual leave", "SELECT COUNT(*) FROM Obracun WHERE Godisnji > 0"},
      {"night work", "SELECT COUNT(*) FROM Obracun WHERE DodatakRadNocu > 0"},
      {"Sunday work", "SELECT COUNT(*) FROM Obracun WHERE DodatakRadNedeljom > 0"},
      {"overtime", "SELECT COUNT(*) FROM Obracun WHERE DodatakPrekovremeni > 0 AND Dodaci > 0"},
      {"meal allowance", "SELECT COUNT(*) FROM Obracun WHERE TopliObrok > 0 AND BrutoTopliObrok > TopliObrok"},
      {"travel allowance", "SELECT COUNT(*) FROM Obracun WHERE BrutoPutniTroskovi > NetoPutniTroskovi"},
      {"telephone allowance", "SELECT COUNT(*) FROM Obracun WHERE BrutoTelefon > Telefon AND Telefon > 0"},
      {"pensioner", "SELECT COUNT(*) FROM Obracun WHERE Status = 5"},
      {"new hire", "SELECT COUNT(*) FROM Obracun WHERE Status = 2"},
      {"part time", "SELECT COUNT(*) FROM Radnik WHERE NedeljnoRadnoVreme < 40"},
      {"agreed gross", "SELECT COUNT(*) FROM Radnik WHERE Plata > 0 AND NetoPlata = 0"},
      {"agreed net", "SELECT COUNT(*) FROM Radnik WHERE NetoPlata > 0 AND Plata = 0"},
      {"by coefficient", "SELECT COUNT(*) FROM Radnik WHERE Plata = 0 AND NetoPlata = 0 AND Koeficijent > 1"},
      {"length of service", "SELECT COUNT(*) FROM Obracun WHERE StazIznos > 0"},
  };
  // The check is an EXPECT, so the loop goes on and one run of the test names every case the demo
  // lacks.
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    EXPECT_GT(broj(QString::fromLatin1(s.upit)), 0);
  }
  EXPECT_GE(broj(QStringLiteral("SELECT COUNT(DISTINCT Opstina) FROM Radnik")), 3);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Radnik r WHERE NOT EXISTS "
                                "(SELECT 1 FROM Opstine o WHERE o.Opstina = r.Opstina)")),
            0)
      << "every municipality is one of the blank database";
  Recordset firma;
  ASSERT_TRUE(firma.open(db(), QStringLiteral("SELECT Firma, Mesto, PIB FROM Firma")));
  ASSERT_EQ(firma.recordCount(), 1);
  EXPECT_EQ(firma.text(u"Firma"), QStringLiteral("Demo d.o.o."));
  EXPECT_EQ(firma.text(u"Mesto"), QStringLiteral("Podgorica"));
  EXPECT_FALSE(firma.text(u"PIB").trimmed().isEmpty());
}

// Recapitulated from its lines, every run of the demo (sick leave up to and
// over 60 days and maternity leave among them) puts the whole tax of its lines
// on the tax rows, the leave's share on its groups, and the surtax on the
// whole tax.
TEST_P(DemoSadrzaj, EveryRunRecapitulatedFromItsLinesKeepsTheTaxAndSurtaxOfItsLines) {
  Recordset runs;
  ASSERT_TRUE(runs.open(db(), QStringLiteral("SELECT Broj, Godina, Mesec FROM Obracun0 ORDER BY Broj")));
  const Money stopaPrireza = Money::fromUnits(13);
  Podesavanja p;
  int saBolovanjem = 0;
  for (; !runs.eof(); runs.moveNext()) {
    // Inside the loop this number hides the fixture's broj() method, so the sums below go through
    // the local lambdas instead.
    const int broj = runs.integer(u"Broj");
    SCOPED_TRACE("run " + std::to_string(broj));
    TekuciObracun tekuci;
    tekuci.gTekuciBroj = broj;
    tekuci.gTekucaGodina = runs.text(u"Godina");
    tekuci.gTekuciMesec = runs.text(u"Mesec");
    const KontekstRekapitulacije k{db(), tekuci, p, Money::fromUnits(9)};
    // The recapitulation works on the run named in the context. The queries on Doprinosi below
    // name no run, so their sums match only if the table holds this run's rows and none from the
    // previous pass; they must therefore be read before the next pass begins.
    ASSERT_TRUE(RekapitulacijaIzObracuna(k).uspeh) << db().lastErrorText().toStdString();

    // SUM over no lines is NULL in SQL, as for the new hires in the runs before the last. A value
    // that cannot be read as an amount counts as zero, while a failed query is recorded as a
    // failure.
    auto zbir = [&](const QString& sql) {
      const auto v = db().scalar(sql, {broj});
      EXPECT_TRUE(v.has_value()) << db().lastErrorText().toStdString();
      return Money::fromVariant(v.value_or(QVariant())).value_or(Money());
    };
    // A new hire's tax is recapitulated on group 170, as her lines owe it:
    // less the tax they count as paid.
    const Money porezLinija =
        zbir(QStringLiteral("SELECT SUM(Porez - UPlacenPorez) FROM Obracun WHERE Broj = ? AND Status <> 2"));
    const Money porezNovih =
        zbir(QStringLiteral("SELECT SUM(Porez - UPlacenPorez) FROM Obracun WHERE Broj = ? AND Status = 2"));
    // The code and the condition are spliced into the SQL text, not bound as parameters, so pass
    // only literals written in this test.
    const auto redovi = [&](const char* sifra, const char* uslov) {
      const auto v = db().scalar(QStringLiteral("SELECT SUM(Iznos) FROM Doprinosi WHERE Doprinos = '%1' AND %2")
                                     .arg(QLatin1String(sifra), QLatin1String(uslov)));
      EXPECT_TRUE(v.has_value()) << db().lastErrorText().toStdString();
      return Money::fromVariant(v.value_or(QVariant())).value_or(Money());
    };
    // The leave groups are included in this sum, so tax moved to a leave group must have been
    // taken off the ordinary rows, or the total would exceed that of the lines.
    EXPECT_EQ(redovi("001", "Opstina <> '170'"), porezLinija);
    EXPECT_EQ(redovi("001", "Opstina = '170'"), porezNovih);
    // Each surtax row is rounded to the cent once.
    const Money razlika = redovi("507", "Opstina <> '170'") - porezLinija.percent(stopaPrireza);
    // Rounding row by row can differ from rounding the total: two rows with 10.05 of tax give 1.31
    // + 1.31 = 2.62, while 13 percent of 20.10 is 2.613. The larger of the difference and its
    // negative is its absolute value.
    EXPECT_LE(std::max(razlika, -razlika), *Money::parse(u"0.02")) << razlika.toPlainText().toStdString();
    if (!redovi("001", "Opstina IN ('150', '160', '164')").isZero()) ++saBolovanjem;
  }
  // At least three runs must put tax on a leave group; without this the sums above could agree
  // although no leave had reached those groups.
  EXPECT_GT(saBolovanjem, 2) << "the demo's leave reaches the leave groups";
}

ORSEK_ON_EVERY_DATABASE(DemoSadrzaj);

// ---------------------------------------------------------------------------
// The demo's folder, files and settings.

class DemoFolder : public ::testing::Test {
 protected:
  // The home is redirected before anything asks for a path, so the local settings and the default
  // demo folder fall inside the temporary folder. gPutBaze is cleared because a global keeps its
  // value from one test to the next.
  void SetUp() override {
    ASSERT_TRUE(m_kuca.isValid());
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    gPutBaze.clear();
  }
  // The global system connection may still refer to a file in the temporary folder, so it is
  // dropped here, before the fixture's destruction removes that folder.
  void TearDown() override {
    qputenv("ORSEK_HOME", m_staraKuca);
    gSysKonekcija.reset();
    gPutBaze.clear();
  }

  static QString lokalno(const QString& sekcija, const QString& kljuc) {
    return LokalIni(QStringLiteral("GET"), sekcija, kljuc);
  }

  // Every file under the home folder with its permissions and a hash of its content.
  std::map<QString, QString> snimak() const {
    // Keys are paths relative to the home, so a file added or removed changes the map as surely as
    // one altered. The walk goes one level down: entries of the home itself, then the files in
    // each of its folders. Folders are recorded by permissions alone.
    std::map<QString, QString> s;
    QDir kuca(m_kuca.path());
    const auto dodaj = [&](const QFileInfo& f) {
      QFile fajl(f.filePath());
      EXPECT_TRUE(fajl.open(QIODevice::ReadOnly));
      s[kuca.relativeFilePath(f.filePath())] =
          QString::number(f.permissions().toInt()) + u' ' +
          QString::fromLatin1(QCryptographicHash::hash(fajl.readAll(), QCryptographicHash::Sha1).toHex());
    };
    for (const QFileInfo& f : kuca.entryInfoList(QDir::Files | QDir::Hidden)) dodaj(f);
    for (const QFileInfo& d : kuca.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
      s[kuca.relativeFilePath(d.filePath())] = QString::number(d.permissions().toInt());
      for (const QFileInfo& f : QDir(d.filePath()).entryInfoList(QDir::Files | QDir::Hidden)) dodaj(f);
    }
    return s;
  }

  QTemporaryDir m_kuca;
  // This initializer runs when the fixture is constructed, before SetUp overwrites the variable,
  // so it holds the value from outside the test.
  QByteArray m_staraKuca = qgetenv("ORSEK_HOME");
};

TEST_F(DemoFolder, MakesTheDataFolderAndSettingsOnceAndTheFirstStartAsksNothingAboutTheSystemDatabase) {
  const QString folder = PodrazumevaniFolderDemoa();
  EXPECT_EQ(folder, QDir(m_kuca.path()).filePath(QStringLiteral("podaci")));
  QString greska;
  ASSERT_TRUE(NapraviDemoFirmu(folder, &greska)) << greska.toStdString();

  const QString demo = QDir(folder).filePath(kImeDemoBaze);
  const QString sistem = QDir(folder).filePath(kImeDemoSistemskeBaze);
  // The mask keeps Qt's owner, group and other bits and drops the 0x0700 ones, which describe the
  // current user. What remains must be 0x7000, that is 0700 in Unix terms: nobody but the owner
  // may enter the folder.
  EXPECT_EQ(QFileInfo(folder).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (const QString& fajl : {demo, sistem}) {
    ASSERT_TRUE(QFileInfo::exists(fajl)) << fajl.toStdString();
    // The same mask must leave 0x6000 for each file, or 0600 in Unix terms.
    EXPECT_EQ(QFileInfo(fajl).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner) << fajl.toStdString();
  }
  EXPECT_TRUE(QDir(m_kuca.path()).entryList({QStringLiteral(".demo-*")}, QDir::AllEntries | QDir::Hidden).isEmpty())
      << "no building folder is left behind";
  EXPECT_EQ(gPutBaze, QString()) << "the program's data folder is as it was";

  EXPECT_EQ(lokalno(QStringLiteral("OrsekBaza"), QStringLiteral("PutBazePlata")), folder);
  EXPECT_EQ(lokalno(QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata")), demo);
  EXPECT_EQ(ConnectionString(lokalno(QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza"))).dataSource(), sistem);
  // No questions answered: a question asked would store "no system database".
  test::SkriptaPitanja nikoNePita({}, {}, 0);
  EXPECT_FALSE(GetVrkSysConnString(nikoNePita).isEmpty());
  // Any system connection the call left open is dropped here, and the demo's own is closed below,
  // so that neither is open while the files are hashed.
  gSysKonekcija.reset();

  Connection baza(QStringLiteral("Provider=SQLite;Data Source=") + demo);
  ASSERT_TRUE(baza.open());
  EXPECT_GT(baza.scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun")).value_or(QVariant()).toInt(), 0);
  baza.close();

  const auto pre = snimak();
  ASSERT_TRUE(NapraviDemoFirmu(folder, &greska)) << greska.toStdString();
  EXPECT_EQ(snimak(), pre) << "a second call changes nothing";
}

TEST_F(DemoFolder, AnExistingDataFolderKeepsItsFilesAndSettingsNamingAnotherDatabaseStay) {
  const QString folder = QDir(m_kuca.path()).filePath(QStringLiteral("firme"));
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    // The inner block ends the life of the QFile, which flushes and closes it, so the settings are
    // on disk before the demo is made in the same folder.
    QFile ini(QDir(folder).filePath(QStringLiteral("vrk.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PROCENTI]\nProcRadNocu=130\n");
  }
  // This entry must exist before the call: the test is that the demo leaves a database name it
  // finds already set.
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata"),
           QStringLiteral("/srv/firma.db"));

  QString greska;
  ASSERT_TRUE(NapraviDemoFirmu(folder, &greska)) << greska.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(kImeDemoBaze)));
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(kImeDemoSistemskeBaze)));
  EXPECT_EQ(IniVrk(QStringLiteral("GET"), QStringLiteral("PROCENTI"), QStringLiteral("ProcRadNocu"), {},
                   QDir(folder).filePath(QStringLiteral("vrk.ini"))),
            QStringLiteral("130"));
  EXPECT_EQ(lokalno(QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata")), QStringLiteral("/srv/firma.db"));
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".demo-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(DemoFolder, AFailureLeavesNoDemoAndNoSettings) {
  // The data folder's place lies under a file: nothing can be made there.
  const QString fajl = QDir(m_kuca.path()).filePath(QStringLiteral("fajl"));
  {
    // Opening for writing is enough to create the empty file. A path below a regular file cannot
    // be created even by root, so the failure does not depend on who runs the test.
    QFile f(fajl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString greska;
  EXPECT_FALSE(NapraviDemoFirmu(QDir(fajl).filePath(QStringLiteral("podaci")), &greska));
  EXPECT_FALSE(greska.isEmpty());
  // After a failure both settings must still be unset, or the next start would look for databases
  // that were not made.
  EXPECT_TRUE(lokalno(QStringLiteral("OrsekBaza"), QStringLiteral("ImeBazePlata")).isEmpty());
  EXPECT_TRUE(lokalno(QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza")).isEmpty());
}

}  // namespace
}  // namespace orsek
