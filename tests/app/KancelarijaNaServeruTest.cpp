// An office that runs Orsek on a PostgreSQL server, step by step as the
// README's section "An office on a PostgreSQL server" tells it: the test reads
// that section's command blocks and runs them as they stand, on a cluster of
// its own laid out as a Debian server's, which asks every role but its
// superuser for a scram-sha-256 password. Only the workstation's block has
// its first line (the server's name and port, which the reader changes too)
// set to this cluster. Then the program starts as ./run.sh starts it (the
// demo maker first, then the start-up), from a home folder that had nothing,
// on two workstations one after the other.
//
// The server's blocks run as root would on Debian, through a `sudo` of the
// test's own first on PATH (written by SudoServera below): `sudo -u postgres`
// runs the tool as the cluster's superuser on the cluster's socket, as peer
// login lets Debian's postgres in; paths under /etc/postgresql/15/main name
// the cluster's configuration and /etc/locale.gen a copy of the machine's;
// locale-gen generates the copy's locales into the folder the server reads
// them from; systemctl and pg_ctlcluster restart or reload the cluster.
#include "GlavniProzorTestPomoc.h"
#include "GlobaliPokretanja.h"
#include "RedProzora.h"
#include "SkriptaPokretanja.h"
#include "app/DemoFirma.h"
#include "app/Pokretanje.h"
#include "app/frmMain.h"
#include "calculation/UcitajStope.h"
#include "database/Arhiviranje.h"
#include "database/prozori/frmBackup.h"
#include "database/prozori/frmFirma.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/LozinkeServera.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Security.h"
#include "foundation/UserStore.h"
#include "support/ModFajla.h"
#include "support/PostgresCluster.h"
#include "support/SkriptaPitanja.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#ifndef ORSEK_README
#error "ORSEK_README must name the README (tests/app/CMakeLists.txt)"
#endif

namespace orsek {
namespace {

// The password file takes ':' and '\\' for its own; the README's block escapes them.
const QString kLozinka = QStringLiteral("Taj:na\\lozinka1");
const QString kLozinkaUPgpass = QStringLiteral("Taj\\:na\\\\lozinka1");
const QString kNazivFirme = QStringLiteral("Kancelarija d.o.o.");
const QString kPIBFirme = QStringLiteral("02345678");

// The shell blocks of the README's section on the server, without the
// indentation of the list they stand in.
QStringList blokoviIzReadmea() {
  QFile f(QStringLiteral(ORSEK_README));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString tekst = QString::fromUtf8(f.readAll());
  const qsizetype pocetak = tekst.indexOf(QStringLiteral("\n## An office on a PostgreSQL server\n"));
  if (pocetak < 0) return {};
  const qsizetype kraj = tekst.indexOf(QStringLiteral("\n## "), pocetak + 1);
  const QString odeljak = tekst.mid(pocetak, kraj < 0 ? -1 : kraj - pocetak);
  QStringList blokovi;
  static const QRegularExpression blok(QStringLiteral("\\n( *)```sh\\n(.*?)\\n\\1```"),
                                       QRegularExpression::DotMatchesEverythingOption);
  for (auto it = blok.globalMatch(odeljak); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const qsizetype uvlaka = m.captured(1).size();
    QStringList linije;
    for (const QString& linija : m.captured(2).split(u'\n')) linije << linija.mid(uvlaka);
    blokovi << linije.join(u'\n');
  }
  return blokovi;
}

// Orsek's folder, where the README's blocks for a workstation are run.
QString folderPrograma() {
  return QFileInfo(QStringLiteral(ORSEK_README)).absolutePath();
}

// A block with its first line, the names the reader puts in, given here.
QString saImenima(const QString& blok, const QString& prvaLinija) {
  const qsizetype kraj = blok.indexOf(u'\n');
  return prvaLinija + blok.mid(kraj);
}

// How a block ended: bash's exit status and what it wrote to stdout and stderr.
struct IshodBloka {
  int kod = -1;
  QString izlaz;
  QString greske;
};

// Runs a block in bash as a user at a terminal would, the input typed in
// `unos`; the process has no terminal of its own, so PostgreSQL's tools read
// the password from it as well. With `strogo` the test's own shell stops at
// the first failure; without it the block runs as typed, and stops only
// where it stops itself.
IshodBloka izvrsiBlok(const QString& blok, const QString& kuca, const QString& unos, const QString& sudoFolder,
                      const QString& radniFolder, bool strogo) {
  QProcess bash;
  QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
  okruzenje.insert(QStringLiteral("HOME"), kuca);
  okruzenje.insert(QStringLiteral("PATH"), sudoFolder + u':' + okruzenje.value(QStringLiteral("PATH")));
  for (const char* ime : {"PGHOST", "PGPORT", "PGUSER", "PGDATABASE", "PGPASSFILE"})
    okruzenje.remove(QString::fromLatin1(ime));
  okruzenje.remove(QStringLiteral("ORSEK_HOME"));
  okruzenje.remove(QStringLiteral("PGPASSWORD"));
  bash.setProcessEnvironment(okruzenje);
  bash.setChildProcessModifier([] { ::setsid(); });
  bash.setWorkingDirectory(radniFolder.isEmpty() ? kuca : radniFolder);
  bash.start(QStringLiteral("/bin/bash"),
             {QStringLiteral("-c"), (strogo ? QStringLiteral("set -euo pipefail\n") : QString()) + blok});
  IshodBloka ishod;
  if (!bash.waitForStarted()) return ishod;
  bash.write(unos.toUtf8());
  bash.closeWriteChannel();
  if (!bash.waitForFinished(120000)) return ishod;
  ishod.kod = bash.exitStatus() == QProcess::NormalExit ? bash.exitCode() : -1;
  ishod.izlaz = QString::fromLocal8Bit(bash.readAllStandardOutput());
  ishod.greske = QString::fromLocal8Bit(bash.readAllStandardError());
  return ishod;
}

// A step of the test: the block must end without an error.
void pokreniBlok(const QString& blok, const QString& kuca, const QString& unos, const QString& sudoFolder,
                 const QString& radniFolder = {}) {
  const IshodBloka ishod = izvrsiBlok(blok, kuca, unos, sudoFolder, radniFolder, true);
  EXPECT_EQ(ishod.kod, 0) << blok.toStdString() << "\n" << ishod.greske.toStdString();
}

// The `sudo` of the test's server (see the head of the file), in a folder
// of its own to be put first on PATH.
class SudoServera {
 public:
  explicit SudoServera(const test::PostgresCluster& klaster) {
    const QDir folder(m_folder.path());
    folder.mkpath(QStringLiteral("etc"));
    QFile::copy(QStringLiteral("/etc/locale.gen"), folder.filePath(QStringLiteral("etc/locale.gen")));
    QFile localeGen(folder.filePath(QStringLiteral("etc/locale.gen")));
    // A machine without Debian's list gets the one line the README looks for.
    if (!localeGen.exists() && localeGen.open(QIODevice::WriteOnly)) localeGen.write("# sr_ME UTF-8\n");
    QStringList pgCtl;
    for (const QString& rec : klaster.toolCommand(QStringLiteral("pg_ctl"))) pgCtl << navodnici(rec);
    const QString skripta = QStringLiteral(R"(#!/bin/bash
set -e
KONF=%1 SOKET=%2 PORT=%3 LOKALI=%4 ETC=%5
PG_CTL=(%6)
if [ "$1" = -u ]; then
  [ "$2" = postgres ] || { echo "sudo: only -u postgres" >&2; exit 1; }
  shift 2
  exec env PGHOST="$SOKET" PGPORT="$PORT" PGUSER=postgres "$@"
fi
ARG=()
for a in "$@"; do
  a=${a//\/etc\/postgresql\/15\/main/$KONF}
  a=${a//\/etc\/locale.gen/$ETC\/locale.gen}
  ARG+=("$a")
done
cluster() { LOCPATH="$LOKALI" "${PG_CTL[@]}" -D "$KONF" -l "$SOKET/log" -w "$1"; }
case "${ARG[0]}" in
  locale-gen)
    while read -r locale charset; do
      if [ -z "$locale" ] || [ "${locale#\#}" != "$locale" ]; then continue; fi
      localedef -i "${locale%%[.@]*}" -c -f "$charset" "$LOKALI/$locale" || :
    done < "$ETC/locale.gen" ;;
  systemctl) [ "${ARG[2]}" = postgresql ] && cluster "${ARG[1]}" ;;
  pg_ctlcluster) [ "${ARG[1]} ${ARG[2]}" = "15 main" ] && cluster "${ARG[3]}" ;;
  *) exec "${ARG[@]}" ;;
esac
)")
                                .arg(navodnici(klaster.configFolder()), navodnici(klaster.socketFolder()))
                                .arg(klaster.port())
                                .arg(navodnici(klaster.localeFolder()),
                                     navodnici(folder.filePath(QStringLiteral("etc"))), pgCtl.join(u' '));
    QFile sudo(folder.filePath(QStringLiteral("sudo")));
    if (sudo.open(QIODevice::WriteOnly)) sudo.write(skripta.toUtf8());
    sudo.close();
    sudo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  /// The folder to put first on PATH.
  QString folder() const { return m_folder.path(); }
  /// The copy of /etc/locale.gen that the blocks change.
  QString localeGen() const { return QDir(m_folder.path()).filePath(QStringLiteral("etc/locale.gen")); }

 private:
  static QString navodnici(const QString& rec) {
    QString r = rec;
    return u'\'' + r.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
  }
  QTemporaryDir m_folder;
};

// A new server prepared by the README's first steps: the locale, the role
// (its password typed twice) and the office's two empty databases.
void pripremiServer(const QStringList& blokovi, const QString& kuca, const SudoServera& sudo) {
  pokreniBlok(blokovi[0], kuca, {}, sudo.folder());
  pokreniBlok(blokovi[1], kuca, kLozinka + u'\n' + kLozinka + u'\n', sudo.folder());
  ASSERT_FALSE(::testing::Test::HasFailure());
}

// Start-up's answers with the login and the first administrator answered as
// Ana, and the main window's questions going to `poruke`.
std::shared_ptr<test::SkriptaPokretanja> skriptaPrijave(PitanjaKorisniku* poruke) {
  auto skripta = std::make_shared<test::SkriptaPokretanja>(poruke);
  const Credentials ana{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};
  skripta->prijava(ana).prviAdministrator(ana);
  return skripta;
}

// The program's globals and the test run's home folder, put back at the end.
class Radionica {
 public:
  Radionica() : m_home(qgetenv("HOME")), m_orsekHome(qgetenv("ORSEK_HOME")) {}
  ~Radionica() {
    zatvori();
    qputenv("HOME", m_home);
    qputenv("ORSEK_HOME", m_orsekHome);
  }
  /// A workstation whose user has never run Orsek: an empty home folder.
  QString novaRadnaStanica() {
    zatvori();
    m_kuce.push_back(std::make_unique<QTemporaryDir>());
    qputenv("HOME", m_kuce.back()->path().toUtf8());
    qunsetenv("ORSEK_HOME");
    return m_kuce.back()->path();
  }
  static void zatvori() {
    test::vratiGlobalePokretanja();
    ZaboraviLozinke();
  }

 private:
  QByteArray m_home;
  QByteArray m_orsekHome;
  std::vector<std::unique_ptr<QTemporaryDir>> m_kuce;
};

TEST(KancelarijaNaServeru, TheReadmeStepsBringEveryWorkstationToTheCompanyOnTheServer) {
  test::PostgresCluster* klaster = test::PostgresCluster::sharedWithPasswords();
  ASSERT_NE(klaster, nullptr) << test::PostgresCluster::startError().toStdString();
  auto admin = std::make_unique<Connection>(klaster->connectionString(QStringLiteral("postgres")));
  ASSERT_TRUE(admin->open()) << admin->lastErrorText().toStdString();
  auto ukloniKancelariju = [&] {
    if (!admin->isOpen()) admin->open();
    for (const char* baza : {"plate_firma", "plate_sistem"})
      admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(baza)));
    admin->execute(QStringLiteral("DROP ROLE IF EXISTS plate"));
  };
  ukloniKancelariju();
  // A user's usual umask: what is made must be private whatever it is.
  test::Umask maska(022);
  Radionica radionica;
  const auto kraj = qScopeGuard([&] {
    Radionica::zatvori();
    ukloniKancelariju();
  });

  const QStringList blokovi = blokoviIzReadmea();
  ASSERT_EQ(blokovi.size(), 5)
      << "the server's locale, role and databases, and network; the workstation's; the restore";
  const QString port = QString::number(klaster->port());
  const QString server = QStringLiteral("SERVER=127.0.0.1 PORT=%1").arg(port);
  SudoServera sudo(*klaster);

  // 1. The server: the Montenegrin locale, generated and seen after a restart.
  pokreniBlok(blokovi[0], radionica.novaRadnaStanica(), {}, sudo.folder());
  ASSERT_FALSE(::testing::Test::HasFailure());
  QFile localeGen(sudo.localeGen());
  ASSERT_TRUE(localeGen.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(localeGen.readAll()).split(u'\n').contains(QStringLiteral("sr_ME UTF-8")));
  EXPECT_TRUE(QFileInfo(QDir(klaster->localeFolder()).filePath(QStringLiteral("sr_ME"))).isDir());
  admin = std::make_unique<Connection>(klaster->connectionString(QStringLiteral("postgres")));
  ASSERT_TRUE(admin->open()) << "the server is back after its restart";

  // The role (its password typed twice) and the two databases, through the superuser's socket.
  pokreniBlok(blokovi[1], radionica.novaRadnaStanica(), kLozinka + u'\n' + kLozinka + u'\n', sudo.folder());
  ASSERT_FALSE(::testing::Test::HasFailure());
  EXPECT_EQ(admin
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_authid WHERE rolname = 'plate' AND rolcanlogin "
                                        "AND rolpassword LIKE 'SCRAM-SHA-256$%'"))
                ->toInt(),
            1);
  EXPECT_EQ(admin
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                                        "WHERE r.rolname = 'plate' AND d.datname IN ('plate_firma', 'plate_sistem') "
                                        "AND pg_encoding_to_char(d.encoding) = 'UTF8' "
                                        "AND d.datcollate = 'sr_ME.UTF-8' AND d.datctype = 'sr_ME.UTF-8'"))
                ->toInt(),
            2);

  // The workstations let in: the configuration in its Debian places, the server restarted.
  pokreniBlok(blokovi[2], radionica.novaRadnaStanica(), {}, sudo.folder());
  ASSERT_FALSE(::testing::Test::HasFailure());
  const QDir konfiguracija(klaster->configFolder());
  EXPECT_TRUE(QFile::exists(konfiguracija.filePath(QStringLiteral("conf.d/kancelarija.conf"))));
  admin = std::make_unique<Connection>(klaster->connectionString(QStringLiteral("postgres")));
  ASSERT_TRUE(admin->open()) << "the server is back after its restart";
  EXPECT_EQ(admin
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_hba_file_rules WHERE 'plate_firma' = ANY(database) "
                                        "AND 'plate' = ANY(user_name) AND auth_method = 'scram-sha-256'"))
                ->toInt(),
            1);
  // The role is asked for its password: a wrong one does not come in.
  Connection pogresna(QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Initial Catalog=plate_firma;"
                                     "User ID=plate")
                          .arg(port));
  pogresna.setPassword(QStringLiteral("Taj:na"));
  EXPECT_FALSE(pogresna.open());

  test::SkriptaProzora poruke;  // every message noted and answered OK; the main window keeps asking it
  struct RadnaStanica {
    const char* opis;
    bool prva;
  };
  for (const RadnaStanica& stanica :
       {RadnaStanica{"the first workstation", true}, RadnaStanica{"another workstation", false}}) {
    SCOPED_TRACE(stanica.opis);
    // 2. The workstation: password file, data folder and settings.
    const QString kuca = radionica.novaRadnaStanica();
    pokreniBlok(saImenima(blokovi[3], server), kuca, kLozinka + u'\n', sudo.folder(), folderPrograma());
    ASSERT_FALSE(::testing::Test::HasFailure());
    QFile pgpass(QDir(kuca).filePath(QStringLiteral(".pgpass")));
    EXPECT_EQ(pgpass.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    ASSERT_TRUE(pgpass.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(pgpass.readAll()),
              QStringLiteral("127.0.0.1:%1:*:plate:%2\n").arg(port, kLozinkaUPgpass));

    // 3. ./run.sh: the demo maker, then the program.
    QString greska;
    ASSERT_TRUE(NapraviDemoFirmu(PodrazumevaniFolderDemoa(), &greska)) << greska.toStdString();
    auto prijava = skriptaPrijave(&poruke);
    ProzoriPokretanja prozori;
    prozori.splash = false;
    prozori.pitanja = prijava.get();
    poruke.obrisi();
    test::RedProzora red;
    if (stanica.prva) {
      red.zatim<frmFirma>([](frmFirma& firma) {
        QLineEdit* naziv = firma.findChild<QLineEdit*>(QStringLiteral("txtFirma0"));
        naziv->setFocus();
        QTest::keyClick(naziv, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(naziv, kNazivFirme);
        QTest::mouseClick(firma.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
      });
    }
    red.pokreni();
    ASSERT_TRUE(Pokreni(prozori)) << poruke.tekstovi().join(u'\n').toStdString();
    EXPECT_TRUE(red.prosli()) << "the employer window of the new company";
    EXPECT_EQ(poruke.tekstovi().filter(QStringLiteral("Nemate ni jedan obracun")).size(), 1)
        << "the company on the server has no run yet";
    EXPECT_FALSE(poruke.tekstovi().contains(kStopeNisuUcitane)) << "it starts with the blank database's rates";

    EXPECT_EQ(prijava->broj(test::Izreceno::Vrsta::PrviAdministrator), stanica.prva ? 1 : 0);
    EXPECT_EQ(prijava->broj(test::Izreceno::Vrsta::Prijava), stanica.prva ? 0 : 1);
    ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
    EXPECT_EQ(gKonekcija->kind(), DbKind::Server);
    EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).catalog(), QStringLiteral("plate_firma"));
    EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).user(), QStringLiteral("plate"));
    ASSERT_NE(gGlavnaForma, nullptr);
    EXPECT_TRUE(gGlavnaForma->ucitan());
    EXPECT_TRUE(gGlavnaForma->isVisible());
    EXPECT_EQ(gGlavnaForma->windowTitle(), QStringLiteral("Orsek - %1 (plate_firma) ").arg(kNazivFirme));
    EXPECT_EQ(gImeKorisnika, QStringLiteral("Ana"));
  }
  // The company and its users are the server's, not a workstation's.
  {
    Connection firma(klaster->connectionString(QStringLiteral("plate_firma")));
    ASSERT_TRUE(firma.open());
    EXPECT_EQ(firma.scalar(QStringLiteral("SELECT Firma FROM Firma"))->toString().trimmed(), kNazivFirme);
    EXPECT_GT(firma.scalar(QStringLiteral("SELECT COUNT(*) FROM Doprinosi"))->toInt(), 0);
  }

  // The office's backup from the System menu of the workstation still running:
  // both databases dumped, each named in the message, its owner's alone.
  test::SkriptaPitanja pitanja({}, {}, vbOK);
  const ProzoriRadneBaze stariProzori = gProzoriRadneBaze;
  const auto vratiProzore = qScopeGuard([&] { gProzoriRadneBaze = stariProzori; });
  gProzoriRadneBaze.arhiviranjeServera = [&pitanja](PitanjaKorisniku&) { ArhivirajRadniServer(pitanja); };
  QAction* snimanje = test::nadjiKomandu(gGlavnaForma->menuBar()->actions(), QStringLiteral("&Snimanje podataka"));
  ASSERT_NE(snimanje, nullptr);
  snimanje->trigger();
  const QStringList porukeArhive = pitanja.tekstovi();
  ASSERT_EQ(porukeArhive.size(), 1);
  const QString arhiva = FolderArhive();
  for (const char* baza : {"plate_firma", "plate_sistem"}) {
    const QString dump = QDir(arhiva).filePath(QLatin1String(baza) + QStringLiteral("_Kopija.dump"));
    EXPECT_TRUE(porukeArhive[0].contains(dump)) << porukeArhive[0].toStdString();
    EXPECT_EQ(
        QFileInfo(dump).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
        QFile::Permissions())
        << baza;
  }
  EXPECT_TRUE(gKonekcija && gKonekcija->isOpen()) << "the company is open again after the backup";
  // What the README's steps, the demo, the first start on the server and the
  // backup made in the user's folder is the user's alone.
  EXPECT_EQ(test::nisuSamoVlasnika(QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(QStringLiteral("vrkpro"))),
            QStringList());
  EXPECT_EQ(test::modFajla(QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(QStringLiteral(".pgpass"))), 0600u);

  // A new server prepared by the README's first steps, the databases dropped
  // as after a loss, and the office restored from the dumps by its block.
  QString greska;
  const std::unique_ptr<test::PostgresCluster> novi = test::PostgresCluster::startWithPasswords(greska);
  ASSERT_NE(novi, nullptr) << greska.toStdString();
  SudoServera sudoNovog(*novi);
  const QString kucaAdministratora = radionica.novaRadnaStanica();
  ASSERT_NO_FATAL_FAILURE(pripremiServer(blokovi, kucaAdministratora, sudoNovog));
  {
    Connection adminNovog(novi->connectionString(QStringLiteral("postgres")));
    ASSERT_TRUE(adminNovog.open());
    for (const char* baza : {"plate_firma", "plate_sistem"})
      ASSERT_TRUE(adminNovog.execute(QStringLiteral("DROP DATABASE %1").arg(QLatin1String(baza))));
  }
  pokreniBlok(blokovi[4], kucaAdministratora, {}, sudoNovog.folder(), arhiva);
  ASSERT_FALSE(::testing::Test::HasFailure());

  // A workstation that names the new server opens the company with its users.
  const QString kuca = radionica.novaRadnaStanica();
  pokreniBlok(saImenima(blokovi[3], QStringLiteral("SERVER=127.0.0.1 PORT=%1").arg(novi->port())), kuca,
              kLozinka + u'\n', sudo.folder(), folderPrograma());
  ASSERT_TRUE(NapraviDemoFirmu(PodrazumevaniFolderDemoa(), &greska)) << greska.toStdString();
  test::SkriptaProzora odgovori;
  auto prijava = skriptaPrijave(&odgovori);
  ProzoriPokretanja prozori;
  prozori.splash = false;
  prozori.pitanja = prijava.get();
  ASSERT_TRUE(Pokreni(prozori)) << odgovori.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(prijava->broj(test::Izreceno::Vrsta::PrviAdministrator), 0) << "the users came back with their database";
  EXPECT_EQ(prijava->broj(test::Izreceno::Vrsta::Prijava), 1);
  EXPECT_EQ(ConnectionString(gKonekcija->connectionString()).port(), novi->port());
  EXPECT_EQ(gGlavnaForma->windowTitle(), QStringLiteral("Orsek - %1 (plate_firma) ").arg(kNazivFirme));
  Radionica::zatvori();
}

// One value of a database of `server`, read as its superuser; empty text
// when the database or the value cannot be read.
QString vrednostUBazi(const test::PostgresCluster& server, const QString& baza, const QString& upit) {
  Connection c(server.connectionString(baza));
  if (!c.open()) return {};
  return c.scalar(upit).value_or(QVariant()).toString().trimmed();
}

// The office's databases on `server` and those the restore makes, by name.
QString bazeKancelarije(const test::PostgresCluster& server) {
  return vrednostUBazi(server, QStringLiteral("postgres"),
                       QStringLiteral("SELECT string_agg(datname, ' ' ORDER BY datname) FROM pg_database "
                                      "WHERE datname LIKE 'plate%'"));
}

QString firmaUBazi(const test::PostgresCluster& server, const QString& baza) {
  return vrednostUBazi(server, baza, QStringLiteral("SELECT Firma FROM Firma"));
}

bool postaviFirmu(const test::PostgresCluster& server, const QString& naziv) {
  Connection c(server.connectionString(QStringLiteral("plate_firma")));
  return c.open() && c.execute(QStringLiteral("UPDATE Firma SET Firma = ?"), {naziv});
}

bool postaviPIB(const test::PostgresCluster& server, const QString& pib) {
  Connection c(server.connectionString(QStringLiteral("plate_firma")));
  return c.open() && c.execute(QStringLiteral("UPDATE Firma SET PIB = ?"), {pib});
}

// Keeps the first half of a file.
bool skrati(const QString& fajl) {
  QFile f(fajl);
  return f.open(QIODevice::ReadWrite) && f.resize(f.size() / 2);
}

// The README's restore block, run as typed into a terminal (no `set -e` of
// the test's shell), stops at the first step that fails: a cut dump, a dump
// that holds no company, a missing dump, an old name taken leave the office
// on the databases it had, nothing renamed. Sound dumps take the office's
// names, both in one step, and the old databases stay beside them.
TEST(KancelarijaNaServeru, TheReadmeRestoreRenamesOnlyAfterBothDumpsAreRestoredWhole) {
  const QStringList blokovi = blokoviIzReadmea();
  ASSERT_EQ(blokovi.size(), 5);
  const QString& vracanje = blokovi[4];
  QString greska;
  const std::unique_ptr<test::PostgresCluster> server = test::PostgresCluster::startWithPasswords(greska);
  ASSERT_NE(server, nullptr) << greska.toStdString();
  SudoServera sudo(*server);
  Radionica radionica;
  const QString kuca = radionica.novaRadnaStanica();
  ASSERT_NO_FATAL_FAILURE(pripremiServer(blokovi, kuca, sudo));

  // The office: the company as the program makes it and its administrator,
  // backed up by the program's own command; then a day's work after it.
  const auto kaoPlate = [&](const char* baza) {
    return QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Initial Catalog=%2;User ID=plate;Password=%3")
        .arg(server->port())
        .arg(QLatin1String(baza), kLozinka);
  };
  {
    Connection firma(kaoPlate("plate_firma"));
    ASSERT_TRUE(firma.open() && test::napraviPraznuKompaniju(firma) &&
                firma.execute(QStringLiteral("UPDATE Firma SET Firma = ?, PIB = ?"), {kNazivFirme, kPIBFirme}))
        << firma.lastErrorText().toStdString();
    Connection sistem(kaoPlate("plate_sistem"));
    ASSERT_TRUE(sistem.open()) << sistem.lastErrorText().toStdString();
    UserStore korisnici(sistem);
    ASSERT_TRUE(korisnici.ensureTables()) << korisnici.errorText().toStdString();
    ASSERT_NE(korisnici.createAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1")), 0);
  }
  IshodArhive kopija = ArhivirajServer({kaoPlate("plate_firma"), kaoPlate("plate_sistem")});
  ASSERT_TRUE(kopija.uspeh) << kopija.greska.toStdString();
  // A sound dump of a database without any company in it.
  {
    Connection admin(server->connectionString(QStringLiteral("postgres")));
    ASSERT_TRUE(admin.open() && admin.execute(QStringLiteral("CREATE DATABASE plate_prazna OWNER plate")));
  }
  kopija = ArhivirajServer({kaoPlate("plate_prazna")});
  ASSERT_TRUE(kopija.uspeh) << kopija.greska.toStdString();
  ASSERT_TRUE(server->dropDatabase(QStringLiteral("plate_prazna")));
  const QDir arhiva(FolderArhive());
  const QString posleKopije = QStringLiteral("Posle kopije d.o.o.");
  ASSERT_TRUE(postaviFirmu(*server, posleKopije));
  const QString kancelarija = QStringLiteral("plate_firma plate_sistem");
  ASSERT_EQ(bazeKancelarije(*server).toStdString(), kancelarija.toStdString());

  // The dumps copied into a folder of their own, with what `kvar` does to them there.
  const auto dumpovi = [&](QTemporaryDir& folder, const std::function<bool(const QDir&)>& kvar) {
    const QDir d(folder.path());
    for (const char* ime : {"plate_firma_Kopija.dump", "plate_sistem_Kopija.dump"})
      if (!QFile::copy(arhiva.filePath(QLatin1String(ime)), d.filePath(QLatin1String(ime)))) return false;
    return !kvar || kvar(d);
  };
  struct Kvar {
    const char* opis;
    std::function<bool(const QDir&)> uradi;
  };
  const std::vector<Kvar> kvarovi = {
      {"the company's dump cut",
       [](const QDir& d) { return skrati(d.filePath(QStringLiteral("plate_firma_Kopija.dump"))); }},
      {"the users' dump cut, after the company's restored",
       [](const QDir& d) { return skrati(d.filePath(QStringLiteral("plate_sistem_Kopija.dump"))); }},
      {"the company's dump of a database without a company",
       [&](const QDir& d) {
         const QString firma = d.filePath(QStringLiteral("plate_firma_Kopija.dump"));
         return QFile::remove(firma) && QFile::copy(arhiva.filePath(QStringLiteral("plate_prazna_Kopija.dump")), firma);
       }},
      {"the users' dump missing",
       [](const QDir& d) { return QFile::remove(d.filePath(QStringLiteral("plate_sistem_Kopija.dump"))); }},
  };
  for (const Kvar& kvar : kvarovi) {
    SCOPED_TRACE(kvar.opis);
    QTemporaryDir folder;
    ASSERT_TRUE(dumpovi(folder, kvar.uradi));
    const IshodBloka ishod = izvrsiBlok(vracanje, kuca, {}, sudo.folder(), folder.path(), false);
    EXPECT_NE(ishod.kod, 0);
    EXPECT_TRUE(ishod.greske.contains(QStringLiteral("The restore stopped: no database was renamed.")))
        << ishod.greske.toStdString();
    EXPECT_EQ(firmaUBazi(*server, QStringLiteral("plate_firma")), posleKopije) << "the office keeps its databases";
    EXPECT_EQ(vrednostUBazi(*server, QStringLiteral("plate_sistem"), QStringLiteral("SELECT Ime FROM secUsers")),
              QStringLiteral("Ana"));
    EXPECT_FALSE(bazeKancelarije(*server).contains(QStringLiteral("_stara"))) << bazeKancelarije(*server).toStdString();
  }

  // The dump of another company than the office's (another PIB): the block
  // names both and renames nothing.
  const QString kopijaFirme = kNazivFirme + QStringLiteral(", PIB ") + kPIBFirme;
  const QString drugiPIB = QStringLiteral("03999999");
  {
    ASSERT_TRUE(postaviPIB(*server, drugiPIB));
    QTemporaryDir folder;
    ASSERT_TRUE(dumpovi(folder, {}));
    const IshodBloka ishod = izvrsiBlok(vracanje, kuca, {}, sudo.folder(), folder.path(), false);
    EXPECT_NE(ishod.kod, 0);
    EXPECT_TRUE(ishod.izlaz.contains(QStringLiteral("plate_firma_Kopija.dump holds the company ") + kopijaFirme))
        << ishod.izlaz.toStdString();
    EXPECT_TRUE(ishod.greske.contains(QStringLiteral("The office works on another company, ") + posleKopije +
                                      QStringLiteral(", PIB ") + drugiPIB))
        << ishod.greske.toStdString();
    EXPECT_TRUE(ishod.greske.contains(QStringLiteral("The restore stopped: no database was renamed.")))
        << ishod.greske.toStdString();
    EXPECT_EQ(firmaUBazi(*server, QStringLiteral("plate_firma")), posleKopije);
    EXPECT_EQ(bazeKancelarije(*server).toStdString(),
              "plate_firma plate_firma_vracena plate_sistem plate_sistem_vracena");
    ASSERT_TRUE(postaviPIB(*server, kPIBFirme));
  }

  // Sound dumps of the office's company, renamed since: the restored
  // databases under the office's names, the old ones beside them, nothing
  // half-restored left, and the company restored named.
  {
    QTemporaryDir folder;
    ASSERT_TRUE(dumpovi(folder, {}));
    const IshodBloka ishod = izvrsiBlok(vracanje, kuca, {}, sudo.folder(), folder.path(), false);
    EXPECT_EQ(ishod.kod, 0) << ishod.greske.toStdString();
    EXPECT_TRUE(
        ishod.izlaz.contains(QStringLiteral("The office works on the restored databases, company ") + kopijaFirme))
        << ishod.izlaz.toStdString();
    EXPECT_EQ(firmaUBazi(*server, QStringLiteral("plate_firma")), kNazivFirme);
    EXPECT_EQ(firmaUBazi(*server, QStringLiteral("plate_firma_stara")), posleKopije);
    EXPECT_EQ(vrednostUBazi(*server, QStringLiteral("plate_sistem"), QStringLiteral("SELECT Ime FROM secUsers")),
              QStringLiteral("Ana"));
    EXPECT_EQ(bazeKancelarije(*server).toStdString(), "plate_firma plate_firma_stara plate_sistem plate_sistem_stara");
  }

  // Another restore while one old name is still taken: neither database is
  // renamed, not even the one whose old name is free.
  {
    ASSERT_TRUE(server->dropDatabase(QStringLiteral("plate_firma_stara")));
    const QString drugiDan = QStringLiteral("Drugi dan d.o.o.");
    ASSERT_TRUE(postaviFirmu(*server, drugiDan));
    QTemporaryDir folder;
    ASSERT_TRUE(dumpovi(folder, {}));
    const IshodBloka ishod = izvrsiBlok(vracanje, kuca, {}, sudo.folder(), folder.path(), false);
    EXPECT_NE(ishod.kod, 0);
    EXPECT_TRUE(ishod.greske.contains(QStringLiteral("plate_sistem_stara"))) << ishod.greske.toStdString();
    EXPECT_EQ(firmaUBazi(*server, QStringLiteral("plate_firma")), drugiDan);
    EXPECT_FALSE(bazeKancelarije(*server).contains(QStringLiteral("plate_firma_stara")))
        << bazeKancelarije(*server).toStdString();
  }

  // Another company's dump put in the office's place once the user says so.
  {
    ASSERT_TRUE(server->dropDatabase(QStringLiteral("plate_sistem_stara")));
    ASSERT_TRUE(postaviPIB(*server, drugiPIB));
    QTemporaryDir folder;
    ASSERT_TRUE(dumpovi(folder, {}));
    const IshodBloka ishod =
        izvrsiBlok(QStringLiteral("export DRUGA_FIRMA=da\n") + vracanje, kuca, {}, sudo.folder(), folder.path(), false);
    EXPECT_EQ(ishod.kod, 0) << ishod.greske.toStdString();
    EXPECT_EQ(firmaUBazi(*server, QStringLiteral("plate_firma")), kNazivFirme);
    EXPECT_EQ(vrednostUBazi(*server, QStringLiteral("plate_firma_stara"), QStringLiteral("SELECT PIB FROM Firma")),
              drugiPIB);
  }
}

}  // namespace
}  // namespace orsek
