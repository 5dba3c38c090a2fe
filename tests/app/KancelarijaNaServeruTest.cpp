// An office that runs Orsek on a PostgreSQL server, step by step as the
// README's section "An office on a PostgreSQL server" tells it: the test reads
// that section's command blocks and runs them as they stand, with only their
// first line (the server's name and port, which the reader changes too) set
// to this test's own cluster. Then the program starts as ./run.sh starts it
// (the demo maker first, then the start-up), from a home folder that had
// nothing, on two workstations one after the other.
//
// The cluster of the tests lets its owner in from the loopback address
// without a password, so the password file is written as the README says but
// the server does not ask for it; the server's own configuration
// (listen_addresses, pg_hba.conf) is the server administrator's and is not run.
#include "GlavniProzorTestPomoc.h"
#include "GlobaliPokretanja.h"
#include "RedProzora.h"
#include "app/DemoFirma.h"
#include "app/Pokretanje.h"
#include "app/frmMain.h"
#include "calculation/UcitajStope.h"
#include "database/frmFirma.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/LoginPrompt.h"
#include "foundation/LozinkeServera.h"
#include "foundation/Paths.h"
#include "foundation/Security.h"
#include "support/PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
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

const QString kLozinka = QStringLiteral("Tajna:lozinka1");
const QString kNazivFirme = QStringLiteral("Kancelarija d.o.o.");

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

// A block with its first line, the names the reader puts in, given here.
QString saImenima(const QString& blok, const QString& prvaLinija) {
  const qsizetype kraj = blok.indexOf(u'\n');
  return prvaLinija + blok.mid(kraj);
}

// Runs a block in bash as a user at a terminal would, the input typed in
// `unos`; the process has no terminal of its own, so PostgreSQL's tools read
// the password from it as well.
void pokreniBlok(const QString& blok, const QString& kuca, const QString& unos) {
  QProcess bash;
  QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
  okruzenje.insert(QStringLiteral("HOME"), kuca);
  okruzenje.remove(QStringLiteral("ORSEK_HOME"));
  okruzenje.remove(QStringLiteral("PGPASSWORD"));
  bash.setProcessEnvironment(okruzenje);
  bash.setChildProcessModifier([] { ::setsid(); });
  bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("set -euo pipefail\n") + blok});
  ASSERT_TRUE(bash.waitForStarted());
  bash.write(unos.toUtf8());
  bash.closeWriteChannel();
  ASSERT_TRUE(bash.waitForFinished(120000));
  EXPECT_EQ(bash.exitCode(), 0) << blok.toStdString() << "\n" << bash.readAllStandardError().toStdString();
}

class SkriptaPrijave : public LoginPrompt {
 public:
  std::optional<Credentials> askLogin(const QString&) override {
    ++prijave;
    return Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};
  }
  std::optional<Credentials> askFirstAdministrator(const QString&) override {
    ++administratori;
    return Credentials{QStringLiteral("Ana"), QStringLiteral("Lozinka1")};
  }
  int prijave = 0;
  int administratori = 0;
};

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
  test::PostgresCluster* klaster = test::PostgresCluster::shared();
  ASSERT_NE(klaster, nullptr) << test::PostgresCluster::startError().toStdString();
  Connection admin(klaster->connectionString(QStringLiteral("postgres")));
  ASSERT_TRUE(admin.open()) << admin.lastErrorText().toStdString();
  auto ukloniKancelariju = [&] {
    for (const char* baza : {"plate_firma", "plate_sistem"})
      admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(baza)));
    admin.execute(QStringLiteral("DROP ROLE IF EXISTS plate"));
  };
  ukloniKancelariju();
  Radionica radionica;
  const auto kraj = qScopeGuard([&] {
    Radionica::zatvori();
    ukloniKancelariju();
  });

  const QStringList blokovi = blokoviIzReadmea();
  ASSERT_EQ(blokovi.size(), 2) << "the server's block and the workstation's";
  const QString port = QString::number(klaster->port());
  const QString server = QStringLiteral("SERVER=127.0.0.1 PORT=%1").arg(port);

  // 1. The server: the role (its password typed twice) and the two databases.
  pokreniBlok(saImenima(blokovi[0], server + QStringLiteral(" ADMIN=orsek")), radionica.novaRadnaStanica(),
              kLozinka + u'\n' + kLozinka + u'\n');
  ASSERT_FALSE(::testing::Test::HasFailure());
  EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_authid WHERE rolname = 'plate' AND rolcanlogin "
                                        "AND rolpassword IS NOT NULL"))
                ->toInt(),
            1);
  EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                                        "WHERE r.rolname = 'plate' AND d.datname IN ('plate_firma', 'plate_sistem')"))
                ->toInt(),
            2);

  struct RadnaStanica {
    const char* opis;
    bool prva;
  };
  for (const RadnaStanica& stanica : {RadnaStanica{"the first workstation", true},
                                      RadnaStanica{"another workstation", false}}) {
    SCOPED_TRACE(stanica.opis);
    // 2. The workstation: password file, data folder and settings.
    const QString kuca = radionica.novaRadnaStanica();
    pokreniBlok(saImenima(blokovi[1], server), kuca, kLozinka + u'\n');
    ASSERT_FALSE(::testing::Test::HasFailure());
    QFile pgpass(QDir(kuca).filePath(QStringLiteral(".pgpass")));
    EXPECT_EQ(pgpass.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    ASSERT_TRUE(pgpass.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(pgpass.readAll()), QStringLiteral("127.0.0.1:%1:*:plate:%2\n").arg(port, kLozinka));

    // 3. ./run.sh: the demo maker, then the program.
    QString greska;
    ASSERT_TRUE(NapraviDemoFirmu(PodrazumevaniFolderDemoa(), &greska)) << greska.toStdString();
    auto prijava = std::make_shared<SkriptaPrijave>();
    ProzoriPokretanja prozori;
    prozori.splash = false;
    prozori.prijava = prijava;
    test::SkriptaProzora poruke;  // every message noted and answered OK
    prozori.pitanjaGlavnogProzora = &poruke;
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
    ASSERT_TRUE(Pokreni(prozori));
    EXPECT_TRUE(red.prosli()) << "the employer window of the new company";
    EXPECT_EQ(poruke.tekstovi().filter(QStringLiteral("Nemate ni jedan obracun")).size(), 1)
        << "the company on the server has no run yet";
    EXPECT_FALSE(poruke.tekstovi().contains(kStopeNisuUcitane)) << "it starts with the blank database's rates";

    EXPECT_EQ(prijava->administratori, stanica.prva ? 1 : 0);
    EXPECT_EQ(prijava->prijave, stanica.prva ? 0 : 1);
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
  Connection firma(klaster->connectionString(QStringLiteral("plate_firma")));
  ASSERT_TRUE(firma.open());
  EXPECT_EQ(firma.scalar(QStringLiteral("SELECT Firma FROM Firma"))->toString().trimmed(), kNazivFirme);
  EXPECT_GT(firma.scalar(QStringLiteral("SELECT COUNT(*) FROM Doprinosi"))->toInt(), 0);
}

}  // namespace
}  // namespace orsek
