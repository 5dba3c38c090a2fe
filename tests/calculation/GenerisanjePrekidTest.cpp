// A generation of a run's lines killed in the middle (power cut, killed
// program) must leave either no line of the run or all of them, together with
// the employment starts it fills in. A child process generates run 1 and is
// killed with SIGKILL at points spread over its working time.

#include "StopeBazaPomoc.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/ConnectionString.h"
#include "foundation/SqlDialect.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

#ifndef ORSEK_GENERATION_CHILD
#error "ORSEK_GENERATION_CHILD must name the child program (tests/calculation/CMakeLists.txt)"
#endif

namespace orsek {
namespace {

using test::iznos;

// Enough employees that a generation takes a few hundred milliseconds (some
// 150 on SQLite, 350 on the server here); the
// kill points are fractions of a measured complete generation, so a slower
// machine only stretches them.
constexpr int kRadnika = 1000;
// Pages of the child's SQLite cache in the rounds that spill: fewer than the
// employee table has, so the employment-start updates already overwrite pages
// of the database file.
constexpr int kMaliKes = 16;
// How long the test goes on killing when the planned kill points all missed
// the writes.
constexpr qint64 kBudzetDodatnihMs = 120000;
// The marker of the employees that have no employment start.
const QString kBezPocetka = QStringLiteral("BezPocetka");

// How one run of the child ended.
struct Ishod {
  bool zavrsio = false;  // it said "done": the commit had returned
  qint64 ms = 0;         // from "start" to its end
  QString izlaz;
  QString greske;
};

// What the database holds of run 1 after a round.
struct Stanje {
  int linije = -1;
  int pocetci = -1;  // employment starts filled in among those that had none
};

class GenerisanjePrekid : public test::StopeBaza {
 protected:
  void SetUp() override {
    test::StopeBaza::SetUp();
    if (HasFatalFailure()) return;
    for (const QString& sql : {SqlTabeleRadnik(kind()), SqlTabeleObracun0(kind()), SqlTabeleObracun(kind())})
      ASSERT_TRUE(db().execute(sql)) << db().lastErrorText().toStdString();
    stope2022();
    ASSERT_TRUE(test::upisiOsnoveIsplate(db())) << db().lastErrorText().toStdString();
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), test::zaglavljeMaj2024())) << db().lastErrorText().toStdString();
    napuniRadnike();
  }

  // kRadnika employees of the usual kinds: by coefficient, agreed gross, half
  // time, a few inactive (no line), and every fifth without employment start,
  // spread over the whole list so that the updates run all through the loop.
  void napuniRadnike() {
    Transaction t(db());
    ASSERT_TRUE(t.isActive());
    Statement upis(db(), QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Aktivan, Status, Koeficijent, Plata, "
                                        "NetoPlata, NedeljnoRadnoVreme, StazObracunaj, DatumZaposlenja) VALUES (?, ?, "
                                        "?, ?, ?, ?, ?, ?, ?, ?)"));
    const QVariant nemaDatuma(QMetaType::fromType<QDate>());
    const QVariant nemaIznosa;
    const QVariant da = logicko(true);
    const QVariant ne = logicko(false);
    for (int i = 1; i <= kRadnika; ++i) {
      const bool aktivan = i % 13 != 0;
      const bool bezPocetka = i % 5 == 0;
      const bool ugovoren = i % 7 == 0;
      const bool polaVremena = i % 11 == 0;
      ASSERT_TRUE(upis.execute({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                                bezPocetka ? kBezPocetka : QStringLiteral("Radnik"), aktivan ? da : ne,
                                polaVremena ? 2 : 1, QVariant::fromValue(iznos(polaVremena ? "1.2" : "1.5")),
                                ugovoren ? QVariant::fromValue(iznos("1000")) : nemaIznosa,
                                ugovoren ? QVariant::fromValue(iznos("0")) : nemaIznosa, polaVremena ? 20 : 40,
                                ugovoren ? da : ne, bezPocetka ? nemaDatuma : QVariant(QDate(2020, 3, 1))}))
          << db().lastErrorText().toStdString();
      if (aktivan) ++m_aktivnih;
      if (aktivan && bezPocetka) ++m_bezPocetka;  // an inactive one gets neither line nor start
    }
    ASSERT_TRUE(t.commit()) << db().lastErrorText().toStdString();
  }

  // A flag as the column stores it (an integer on SQLite, a boolean on the server).
  QVariant logicko(bool v) const { return kind() == DbKind::Server ? QVariant(v) : QVariant(v ? 1 : 0); }

  // Runs the child; waits for its "start", then kills it after `kasnjenje`
  // milliseconds, or lets it finish when there is none. `maliKes` gives the
  // child an SQLite page cache small enough to spill before the commit.
  Ishod pokreni(std::optional<int> kasnjenje, bool maliKes = false) {
    Ishod ishod;
    // The test's own connection holds no transaction (nor, on SQLite, a lock)
    // while the child works; it stays open all the while.
    EXPECT_EQ(db().transactionDepth(), 0);
    QProcess dete;
    QStringList argumenti{connectionString()};
    if (maliKes) argumenti << QString::number(kMaliKes);
    dete.start(QStringLiteral(ORSEK_GENERATION_CHILD), argumenti);
    if (!dete.waitForStarted(10000)) {
      ADD_FAILURE() << "the child did not start: " << dete.errorString().toStdString();
      return ishod;
    }
    QElapsedTimer sat;
    sat.start();
    QByteArray izlaz;
    while (!izlaz.contains("start\n") && sat.elapsed() < 20000) {
      if (dete.state() == QProcess::NotRunning) break;
      dete.waitForReadyRead(100);
      izlaz += dete.readAllStandardOutput();
    }
    if (!izlaz.contains("start\n")) {
      dete.kill();
      dete.waitForFinished(10000);
      ADD_FAILURE() << "the child never said start: " << dete.readAllStandardError().toStdString();
      return ishod;
    }
    sat.restart();
    if (kasnjenje) {
      if (*kasnjenje > 0) dete.waitForFinished(*kasnjenje);
      dete.kill();  // SIGKILL: no handler, no rollback of its own
    }
    if (dete.state() != QProcess::NotRunning && !dete.waitForFinished(120000)) ADD_FAILURE() << "the child did not end";
    ishod.ms = sat.elapsed();
    izlaz += dete.readAllStandardOutput();
    ishod.izlaz = QString::fromLocal8Bit(izlaz);
    ishod.greske = QString::fromLocal8Bit(dete.readAllStandardError());
    ishod.zavrsio = izlaz.contains("done\n");
    if (izlaz.contains("failed\n") || (!kasnjenje && dete.exitCode() != 0))
      ADD_FAILURE() << "the generation failed: " << ishod.greske.toStdString();
    return ishod;
  }

  Stanje stanje(Connection& c) {
    Stanje s;
    const auto linije = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 1"));
    const auto pocetci = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Radnik WHERE Prezime = ? AND DatumZaposlenja "
                                                 "IS NOT NULL"),
                                  {kBezPocetka});
    EXPECT_TRUE(linije && pocetci) << c.lastErrorText().toStdString();
    if (linije && pocetci) s = {linije->toInt(), pocetci->toInt()};
    return s;
  }

  // Server only: waits until no other session is connected to the test
  // database. The count does not need it (an uncommitted transaction is never
  // visible to another session), but until the killed session has ended a
  // COMMIT it sent just before the kill may still land, its row locks still
  // hold the employees the reset updates, and its counters are not yet in the
  // statistics.
  void sacekajDrugeSesije() {
    QElapsedTimer sat;
    sat.start();
    for (;;) {
      const auto drugih = db().scalar(QStringLiteral(
          "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
          "AND backend_type = 'client backend'"));
      ASSERT_TRUE(drugih) << db().lastErrorText().toStdString();
      if (drugih->toInt() == 0) return;
      ASSERT_LT(sat.elapsed(), 120000) << "the killed session did not end";
      QThread::msleep(5);
    }
  }

  // Server only: lines ever inserted into Obracun, committed or not (the
  // statistics count rolled-back inserts too). Only the child inserts lines.
  qint64 umetnutoLinija() {
    const auto n = db().scalar(
        QStringLiteral("SELECT COALESCE(SUM(n_tup_ins), 0) FROM pg_stat_user_tables WHERE relname = 'obracun'"));
    EXPECT_TRUE(n) << db().lastErrorText().toStdString();
    return n ? n->toLongLong() : 0;
  }

  // Takes back a complete generation.
  void vrati() {
    Transaction t(db());
    ASSERT_TRUE(t.isActive()) << db().lastErrorText().toStdString();
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obracun WHERE Broj = 1")))
        << db().lastErrorText().toStdString();
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = NULL WHERE Prezime = ?"), {kBezPocetka}))
        << db().lastErrorText().toStdString();
    ASSERT_TRUE(t.commit()) << db().lastErrorText().toStdString();
  }

  QString fajl() const { return ConnectionString(connectionString()).dataSource(); }

  // SQLite only: the state of the rollback journal. A journal is hot (its
  // header carries the magic) once the writer synced it before overwriting
  // pages of the database file; until then the file itself is untouched and
  // a journal left behind is ignored.
  enum class Zurnal { Nema, Hladan, Vruc };
  Zurnal zurnal() const {
    QFile f(fajl() + QStringLiteral("-journal"));
    if (!f.exists()) return Zurnal::Nema;
    if (!f.open(QIODevice::ReadOnly)) return Zurnal::Hladan;
    static const QByteArray kMagija = QByteArray::fromHex("d9d505f920a163d7");
    return f.read(8) == kMagija ? Zurnal::Vruc : Zurnal::Hladan;
  }
  static const char* naziv(Zurnal z) { return z == Zurnal::Vruc ? "hot" : z == Zurnal::Hladan ? "cold" : "none"; }

  int m_aktivnih = 0;
  int m_bezPocetka = 0;  // active employees without employment start
};

TEST_P(GenerisanjePrekid, AKilledGenerationLeavesAllLinesOrNone) {
  ASSERT_GT(m_aktivnih, 0);
  ASSERT_GT(m_bezPocetka, 0);
  const bool server = kind() == DbKind::Server;

  // A complete generation first: what "all" is, and how long it takes here.
  const Ishod cela = pokreni(std::nullopt, !server);
  ASSERT_TRUE(cela.zavrsio) << cela.izlaz.toStdString() << cela.greske.toStdString();
  if (server) sacekajDrugeSesije();
  const Stanje s = stanje(db());
  ASSERT_EQ(s.linije, m_aktivnih);
  ASSERT_EQ(s.pocetci, m_bezPocetka);
  EXPECT_EQ(
      kaoDatum(
          db().scalar(QStringLiteral("SELECT DatumZaposlenja FROM Radnik WHERE Radnik = '0005'")).value_or(QVariant())),
      QDate(2024, 5, 1));
  vrati();
  const qint64 t = std::max<qint64>(cela.ms, 1);

  // Kill points over the whole generation as fractions of the complete one;
  // the last ones may come after the commit. The server spends the second
  // half of the run on the lines' round trips; SQLite writes them in a short
  // burst just before the commit, so its kill points crowd there. On SQLite
  // every other round spills pages into the file before the commit.
  struct Krug {
    int kasnjenje;
    bool maliKes;
  };
  const std::vector<double> udeli = server ? std::vector<double>{0.0, 0.1, 0.3, 0.5, 0.7, 0.85, 0.95, 1.05}
                                           : std::vector<double>{0.0,  0.1,  0.3,  0.5,  0.65, 0.8,  0.86, 0.9,
                                                                 0.93, 0.95, 0.96, 0.97, 0.98, 0.99, 1.01, 1.05};
  std::vector<Krug> krugovi;
  for (const double udeo : udeli)
    krugovi.push_back({static_cast<int>(udeo * static_cast<double>(t)), !server && krugovi.size() % 2 == 0});
  // Killed before it said "done"; of those, killed with its writes already in
  // the database's hands (a journal on SQLite, lines inserted on the server),
  // and on SQLite with pages of the file already overwritten.
  int prekinutih = 0;
  int prekinutihUPisanju = 0;
  int vrucih = 0;
  std::cout << (server ? "PostgreSQL" : "SQLite") << ": " << m_aktivnih << " lines, complete generation " << cela.ms
            << " ms" << std::endl;
  // What one round showed about where the kill landed.
  struct Pogodak {
    bool prekasno = false;  // the run's lines were committed
    bool upisivao = false;  // the database held writes of the child when it died
    bool vruc = false;      // SQLite: pages of the file were overwritten already
  };
  int krug = 0;
  auto ubij = [&](const Krug& k, Pogodak& pogodak) {
    ++krug;
    SCOPED_TRACE(::testing::Message() << "round " << krug << ", kill after " << k.kasnjenje << " of " << t << " ms");
    const qint64 velicinaPre = server ? 0 : QFileInfo(fajl()).size();
    const qint64 umetnutoPre = server ? umetnutoLinija() : 0;
    const Ishod ishod = pokreni(k.kasnjenje, k.maliKes);
    if (HasFatalFailure()) return;

    // What the killed child left behind, before anyone reads the database.
    bool upisivao = false;
    QString trag;
    if (server) {
      sacekajDrugeSesije();
      if (HasFatalFailure()) return;
      const qint64 umetnuto = umetnutoLinija() - umetnutoPre;
      upisivao = umetnuto > 0;
      trag = QStringLiteral("%1 lines had been inserted").arg(umetnuto);
    } else {
      const Zurnal z = zurnal();
      upisivao = z != Zurnal::Nema;
      pogodak.vruc = z == Zurnal::Vruc && !ishod.zavrsio;
      if (pogodak.vruc) ++vrucih;
      trag = QStringLiteral("%1cache, journal %2, file %3 -> %4 bytes")
                 .arg(k.maliKes ? QStringLiteral("small ") : QString(), QLatin1String(naziv(z)))
                 .arg(velicinaPre)
                 .arg(QFileInfo(fajl()).size());
    }
    pogodak.upisivao = upisivao && !ishod.zavrsio;

    // The test's own connection (idle all the while) and a fresh one see the
    // same: on SQLite whichever reads first rolls the hot journal back.
    Connection sveza(connectionString());
    ASSERT_TRUE(sveza.open()) << sveza.lastErrorText().toStdString();
    const bool svezaPrva = krug % 2 == 0;
    const Stanje prvo = svezaPrva ? stanje(sveza) : stanje(db());
    const Stanje drugo = svezaPrva ? stanje(db()) : stanje(sveza);
    sveza.close();
    EXPECT_EQ(prvo.linije, drugo.linije);
    EXPECT_EQ(prvo.pocetci, drugo.pocetci);
    const Stanje s = prvo;
    pogodak.prekasno = ishod.zavrsio || s.linije != 0;

    std::cout << "  kill after " << k.kasnjenje << " ms: " << (ishod.zavrsio ? "done" : "killed") << ", ended after "
              << ishod.ms << " ms, " << s.linije << " lines, " << s.pocetci << " starts; " << trag.toStdString()
              << std::endl;
    ASSERT_TRUE(s.linije == 0 || s.linije == m_aktivnih) << "part of the run was left: " << s.linije << " lines";
    ASSERT_EQ(s.pocetci, s.linije == 0 ? 0 : m_bezPocetka) << "employment starts out of step with the lines";
    if (ishod.zavrsio) {
      EXPECT_EQ(s.linije, m_aktivnih) << "a generation that said done lost its lines";
    }
    if (!server) {
      EXPECT_NE(zurnal(), Zurnal::Vruc) << "the hot journal was not rolled back";
      if (s.linije == 0) {
        EXPECT_EQ(QFileInfo(fajl()).size(), velicinaPre) << "the file keeps pages of the killed transaction";
      }
    }
    if (!ishod.zavrsio) {
      ++prekinutih;
      if (upisivao && s.linije == 0) ++prekinutihUPisanju;
    }
    if (s.linije != 0) vrati();
  };
  for (const Krug& k : krugovi) {
    Pogodak pogodak;
    ubij(k, pogodak);
    if (HasFatalFailure()) return;
  }

  // On a busy machine the planned points may all miss the writes (the
  // complete generation measured above ran at another pace). Then the kills
  // go on, aimed between the latest point that came too early and the
  // earliest that came too late, until one lands in the writes (on SQLite
  // with pages of the file overwritten) or the time budget is spent.
  auto pogodio = [&] { return prekinutih >= 1 && prekinutihUPisanju >= 1 && (server || vrucih >= 1); };
  double rano = server ? 0.3 : 0.8;  // fractions of the complete generation
  double kasno = 1.1;
  QElapsedTimer budzet;
  budzet.start();
  while (!pogodio() && budzet.elapsed() < kBudzetDodatnihMs) {
    const double udeo = (rano + kasno) / 2;
    Pogodak pogodak;
    ubij({static_cast<int>(udeo * static_cast<double>(t)), !server}, pogodak);
    if (HasFatalFailure()) return;
    if (pogodak.prekasno)
      kasno = udeo;
    else if (!pogodak.upisivao || (!server && !pogodak.vruc))
      rano = udeo;
    // The pace changes under load: a window narrowed to nothing opens again.
    if (kasno - rano < 0.02) {
      rano = std::max(0.0, rano - 0.1);
      kasno += 0.1;
    }
  }

  // Not passed by chance: some kills found the child at work, writes and all,
  // and those writes were taken back.
  EXPECT_GE(prekinutih, 1);
  EXPECT_GE(prekinutihUPisanju, 1);
  if (!server) {
    EXPECT_GE(vrucih, 1) << "no kill left a hot journal to roll back";
    const auto provera = db().scalar(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(provera);
    EXPECT_EQ(provera->toString(), QStringLiteral("ok"));
  }
}

// Two workstations generate the same run at once: one writes every line, the
// other writes nothing and says that the run is being made elsewhere, not
// what the database said about its key.
TEST_P(GenerisanjePrekid, TwoGenerationsAtOnceLeaveOneRunAndSayWhy) {
  const QByteArray poruka = "poruka: " + kObracunNapravljenDrugde.toLocal8Bit() + '\n';
  // Rounds in which one child ended before the other had begun (a busy
  // machine) show only the one after the other; they are done again.
  constexpr int kKrugova = 10;
  bool zajedno = false;
  for (int krug = 0; krug < kKrugova && !zajedno; ++krug) {
    SCOPED_TRACE(::testing::Message() << "round " << krug + 1);
    struct Dete {
      QProcess proces;
      QByteArray izlaz;
      qint64 pocetak = -1;
      qint64 kraj = -1;
    };
    Dete deca[2];
    QElapsedTimer sat;
    sat.start();
    for (Dete& d : deca) d.proces.start(QStringLiteral(ORSEK_GENERATION_CHILD), {connectionString()});
    while (sat.elapsed() < 120000 && (deca[0].kraj < 0 || deca[1].kraj < 0)) {
      for (Dete& d : deca) {
        if (d.kraj >= 0) continue;
        d.proces.waitForReadyRead(5);
        d.izlaz += d.proces.readAllStandardOutput();
        if (d.pocetak < 0 && d.izlaz.contains("start\n")) d.pocetak = sat.elapsed();
        if (d.izlaz.contains("done\n") || d.izlaz.contains("failed\n") || d.proces.state() == QProcess::NotRunning)
          d.kraj = sat.elapsed();
      }
    }
    for (Dete& d : deca) {
      if (!d.proces.waitForFinished(120000)) d.proces.kill();
      d.izlaz += d.proces.readAllStandardOutput();
    }
    const QByteArray greske0 = deca[0].proces.readAllStandardError();
    const QByteArray greske1 = deca[1].proces.readAllStandardError();
    ASSERT_TRUE(deca[0].pocetak >= 0 && deca[1].pocetak >= 0) << greske0.toStdString() << greske1.toStdString();
    zajedno = deca[0].pocetak < deca[1].kraj && deca[1].pocetak < deca[0].kraj;

    const int uspelo = deca[0].izlaz.contains("done\n") + deca[1].izlaz.contains("done\n");
    ASSERT_EQ(uspelo, 1) << deca[0].izlaz.toStdString() << greske0.toStdString() << deca[1].izlaz.toStdString()
                         << greske1.toStdString();
    const QByteArray& greskeDrugog = deca[0].izlaz.contains("done\n") ? greske1 : greske0;
    EXPECT_EQ(greskeDrugog.toStdString(), poruka.toStdString());

    if (kind() == DbKind::Server) sacekajDrugeSesije();
    const Stanje s = stanje(db());
    EXPECT_EQ(s.linije, m_aktivnih);
    EXPECT_EQ(s.pocetci, m_bezPocetka);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT Radnik) FROM Obracun WHERE Broj = 1"))->toInt(),
              m_aktivnih);
    if (HasFailure()) return;
    vrati();
  }
  EXPECT_TRUE(zajedno) << "the two generations never ran at the same time";
}

ORSEK_ON_EVERY_DATABASE(GenerisanjePrekid);

}  // namespace
}  // namespace orsek
