// What the opening of a large company file costs and how long the first
// write after it waits, against the floor of `PRAGMA quick_check` of the same
// file through plain sqlite3: the least work that reads every page, which the
// opening's check of the file's pages must do before any write may go in.
//
// The company is made once through the program (the blank company database,
// ORSEK_BENCH_RADNIKA employees (default 10000; 10000 and 100000 are the
// sizes an office reports, run by hand or by bench/merenja.sh, never in CI),
// the lines of run 1) and then grown to ORSEK_BENCH_MB megabytes (10^6 bytes;
// default 1000; 0 leaves it as made) of closed months by copying its runs,
// through sqlite3. The file is kept between runs in ORSEK_BENCH_FOLDER
// (default: a folder in the system's temporary folder). It is read whole once
// before the rounds, so that every round finds it in the system's cache.
//
// Each opening is a process of its own (--dete=citanje or --dete=bez and the
// file; one before the rounds, not measured, so that a file just made has
// had its first opening): the connection opened, the company checked as start-up checks it,
// the main window's data loaded (the migrations' probes, the rates, the run
// headers and the last run's lines); then the first write a user makes, the
// hours of the first line of the last run typed into the grid (a line edit,
// which takes the write lock at its begin and waits for the pages' check).
// It prints the milliseconds to the end of the opening and to the end of the
// write. The rounds (ORSEK_BENCH_KRUGOVA, default 3) take turns with the
// floor, each going first in every other round.
//
// The machine is loaded for the rounds' length, as an office's computer busy
// with other programs is: ORSEK_BENCH_OPTERECENJE threads (default: one per
// core; 0 measures an idle machine) spin at the normal priority, beside the
// openings and the floor alike.
//
// Goals, as ratios of the medians to the floor: the opening at most 1 (the
// window does not wait for the check) and the first write at most 1.5 (it
// waits for the check, and little more, on a loaded machine too). Beside
// them, as information, the opening and the first write with the check's
// result known beforehand, as the opening was when it read only the header
// and the catalogue.
#include "PodaciGenerisanja.h"
#include "ProgramMerenja.h"
#include "app/frmMain.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/StrazaUpisa.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace orsek {
namespace {

using Sat = std::chrono::steady_clock;

constexpr int kPodrazumevanoRadnika = 10000;

double ms(Sat::time_point od) {
  return std::chrono::duration<double, std::milli>(Sat::now() - od).count();
}

QString konekcija(const QString& fajl) {
  return QStringLiteral("Provider=SQLite;Data Source=") + fajl;
}

/// Answers every question of the main window with No.
class BezPitanja : public PitanjaKorisniku {
 public:
  using PitanjaKorisniku::pitaj;
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbNo; }
};

// One opening in this process, as start-up opens: the company checked, then
// the main window's data loaded. Prints "opening write" in milliseconds.
int jednoOtvaranje(const QString& fajl, bool citanje) {
  if (!citanje) ZapamtiNalazStrana(fajl, {NalazStrana::Stanje::Ispravan, {}});
  const auto pocetak = Sat::now();
  gKonekcijaString = konekcija(fajl);
  gTipKonekcije = static_cast<int>(DbKind::Embedded);
  gKonekcija = std::make_unique<Connection>(gKonekcijaString);
  const auto zatvori = qScopeGuard([] { gKonekcija.reset(); });
  BezPitanja pitanja;
  frmMain prozor;
  prozor.postaviPitanja(&pitanja);
  prozor.zavrsiProgram = [] {};
  if (!gKonekcija->open() || !ProveriBazuKompanije(*gKonekcija).isEmpty() || !prozor.ucitaj()) {
    std::fprintf(stderr, "the opening failed: %s\n", qPrintable(gKonekcija->lastErrorText()));
    return 3;
  }
  const double otvaranje = ms(pocetak);
  {
    IzmenaObracuna izmena(*gKonekcija, 1);
    if (!izmena.transakcija().isActive() ||
        !gKonekcija->execute(QStringLiteral("UPDATE Obracun SET GodisnjiSati = 8 WHERE Broj = 1 AND Radnik = "
                                            "(SELECT MIN(Radnik) FROM Obracun WHERE Broj = 1)")) ||
        !izmena.transakcija().commit()) {
      std::fprintf(stderr, "%s\n", qPrintable(gKonekcija->lastErrorText()));
      return 5;
    }
  }
  const double upis = ms(pocetak);
  std::printf("%.1f %.1f\n", otvaranje, upis);
  std::fflush(stdout);
  return 0;
}

bool izvrsi(sqlite3* db, const QString& sql) {
  char* greska = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &greska) == SQLITE_OK) return true;
  std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), greska);
  sqlite3_free(greska);
  return false;
}

QStringList kolone(sqlite3* db, const char* tabela) {
  QStringList imena;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(tabela)).toUtf8().constData(), -1,
                     &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    imena << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
  sqlite3_finalize(s);
  return imena;
}

// The runs and their lines copied under new numbers until the file has `mb` megabytes.
bool uvecaj(const QString& fajl, qint64 mb) {
  sqlite3* db = nullptr;
  if (sqlite3_open(fajl.toUtf8().constData(), &db) != SQLITE_OK) return false;
  bool ok = true;
  while (ok && bench::megabajtaIzBajtova(static_cast<double>(QFileInfo(fajl).size())) < static_cast<double>(mb)) {
    ok = izvrsi(db, QStringLiteral("BEGIN"));
    for (const char* tabela : {"Obracun0", "Obracun"}) {
      QStringList ostale = kolone(db, tabela);
      ostale.removeAll(QStringLiteral("Broj"));
      const QString spisak = ostale.join(QStringLiteral(", "));
      ok = ok &&
           izvrsi(db, QStringLiteral("INSERT INTO %1 (Broj, %2) SELECT Broj + (SELECT MAX(Broj) FROM Obracun0), %2 "
                                     "FROM %1")
                          .arg(QLatin1String(tabela), spisak));
    }
    ok = ok && izvrsi(db, QStringLiteral("COMMIT"));
  }
  sqlite3_close(db);
  return ok;
}

QString pripremi() {
  const QString folder = qEnvironmentVariableIsSet("ORSEK_BENCH_FOLDER")
                             ? qEnvironmentVariable("ORSEK_BENCH_FOLDER")
                             : QDir::temp().filePath(QStringLiteral("orsek-opening-bench"));
  const qint64 mb = qEnvironmentVariableIsSet("ORSEK_BENCH_MB") ? qEnvironmentVariableIntValue("ORSEK_BENCH_MB") : 1000;
  const int radnika = bench::CeoIzOkruzenja("ORSEK_BENCH_RADNIKA", kPodrazumevanoRadnika);
  QDir().mkpath(folder);
  const QString fajl = QDir(folder).filePath(QStringLiteral("firma%1r%2mb.db").arg(radnika).arg(mb));
  if (QFile::exists(fajl)) return fajl;
  // A file is kept only once it is whole: it is made under another name.
  const QString novi = fajl + QStringLiteral(".novi");
  QFile::remove(novi);
  {
    Connection db(konekcija(novi));
    if (!db.open(OpenMode::CreateIfMissing) || !test::napraviPraznuKompaniju(db) ||
        !test::napuniKompanijuMaj2024(db, radnika)) {
      std::fprintf(stderr, "%s\n", qPrintable(db.lastErrorText()));
      return {};
    }
  }
  if (!uvecaj(novi, mb) || !QFile::rename(novi, fajl)) return {};
  return fajl;
}

double medijana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Threads that keep the machine's processors busy at the normal priority
// for as long as the object lives.
class Opterecenje {
 public:
  explicit Opterecenje(int niti) {
    for (int i = 0; i < niti; ++i)
      m_niti.emplace_back([this] {
        unsigned long long n = 0;
        while (!m_kraj.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(++n);
      });
  }
  ~Opterecenje() {
    m_kraj = true;
    for (std::thread& t : m_niti) t.join();
  }
  Opterecenje(const Opterecenje&) = delete;
  Opterecenje& operator=(const Opterecenje&) = delete;

 private:
  std::atomic<bool> m_kraj{false};
  std::vector<std::thread> m_niti;
};

/// The machine's load average of the last minute, as the system tells it.
double opterecenjeMasine() {
  double prosek[1] = {0};
  return ::getloadavg(prosek, 1) == 1 ? prosek[0] : -1;
}

constexpr double kCiljOtvaranja = 1.0;
constexpr double kCiljUpisa = 1.5;

/// The milliseconds of the rounds: the opening and the first write (with the
/// pages read beside the opening, and with their result known beforehand),
/// and the floor.
struct Rezultati {
  std::vector<double> otvaranje;
  std::vector<double> upis;
  std::vector<double> otvaranjeBez;
  std::vector<double> upisBez;
  std::vector<double> provera;
  QString greska;
};

Rezultati& rezultati() {
  static Rezultati r;
  return r;
}

/// `PRAGMA quick_check` of the file through plain sqlite3, in milliseconds; -1 when it fails.
double brzaProvera(const QString& fajl) {
  const auto pocetak = Sat::now();
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(fajl.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  sqlite3_stmt* s = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_step(s) == SQLITE_ROW &&
       qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ok ? ms(pocetak) : -1;
}

/// One opening in a process of its own; false with the reason in `greska`.
bool otvaranjeUProcesu(const QString& program, const QString& fajl, bool citanje, double& otvaranje, double& upis,
                       QString& greska) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, {citanje ? QStringLiteral("--dete=citanje") : QStringLiteral("--dete=bez"), fajl});
  if (!p.waitForFinished(1800000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    greska = QStringLiteral("an opening failed (exit %1)").arg(p.exitCode());
    return false;
  }
  const QList<QByteArray> delovi = p.readAllStandardOutput().simplified().split(' ');
  if (delovi.size() < 2) {
    greska = QStringLiteral("an opening printed no times");
    return false;
  }
  otvaranje = delovi[0].toDouble();
  upis = delovi[1].toDouble();
  return true;
}

/// The opening and its first write, taking turns with the floor round by
/// round; the benchmark's time is the opening's, the rest its counters.
void BM_OtvaranjeIPrviUpis(benchmark::State& state, QString program, QString fajl) {
  Rezultati& r = rezultati();
  int krug = 0;
  for (auto _ : state) {
    double otvaranje = 0;
    double upis = 0;
    double otvaranjeBez = 0;
    double upisBez = 0;
    double provera = 0;
    bool ok = true;
    bench::Naizmenicno(
        krug++,
        [&] {
          ok = ok && otvaranjeUProcesu(program, fajl, true, otvaranje, upis, r.greska) &&
               otvaranjeUProcesu(program, fajl, false, otvaranjeBez, upisBez, r.greska);
        },
        [&] {
          provera = brzaProvera(fajl);
          if (provera < 0 && r.greska.isEmpty()) r.greska = QStringLiteral("PRAGMA quick_check failed");
          ok = ok && provera >= 0;
        });
    if (!ok) {
      state.SkipWithError(r.greska.toStdString().c_str());
      return;
    }
    state.SetIterationTime(otvaranje / 1000);
    r.otvaranje.push_back(otvaranje);
    r.upis.push_back(upis);
    r.otvaranjeBez.push_back(otvaranjeBez);
    r.upisBez.push_back(upisBez);
    r.provera.push_back(provera);
  }
  state.counters["first_write_ms"] = medijana(r.upis);
  state.counters["quick_check_ms"] = medijana(r.provera);
  state.counters["opening_ratio"] = medijana(r.otvaranje) / medijana(r.provera);
  state.counters["first_write_ratio"] = medijana(r.upis) / medijana(r.provera);
}

/// The summary: one line per step as the other benchmarks print theirs
/// (engine, step, program, floor, ratio, result), the information after it.
bool ispisi(const QString& fajl, int radnika, int niti, double opterecenje) {
  const Rezultati& r = rezultati();
  std::printf("\n%s: %d employees, %.0f MB\n", qPrintable(fajl), radnika,
              bench::megabajtaIzBajtova(static_cast<double>(QFileInfo(fajl).size())));
  std::printf("the machine loaded with %d busy threads at the normal priority; load average at the end %.1f\n", niti,
              opterecenje);
  if (r.provera.empty()) {
    std::printf("%-11s %-34s skipped: %s\n", "SQLite", "opening", qPrintable(r.greska));
    return false;
  }
  std::printf("%-11s %-34s %12s %16s %7s  %s\n", "engine", "step", "program [ms]", "quick_check [ms]", "ratio",
              "result");
  const double provera = medijana(r.provera);
  bool uredu = true;
  const auto red = [&](const char* korak, const std::vector<double>& mere, double cilj) {
    const double odnos = medijana(mere) / provera;
    uredu = uredu && odnos <= cilj;
    std::printf("%-11s %-34s %12.1f %16.1f %7.2f  %s\n", "SQLite", korak, medijana(mere), provera, odnos,
                odnos <= cilj ? "ok" : "GOAL MISSED");
  };
  red("opening", r.otvaranje, kCiljOtvaranja);
  red("first write after the opening", r.upis, kCiljUpisa);
  std::printf("the check's result known beforehand: opening %.1f ms, first write %.1f ms\n", medijana(r.otvaranjeBez),
              medijana(r.upisBez));
  std::fflush(stdout);
  return uredu;
}

int merenja(int& argc, char** argv) {
  const QString fajl = pripremi();
  if (fajl.isEmpty()) return 2;
  {
    QFile f(fajl);
    if (f.open(QIODevice::ReadOnly))
      while (!f.read(1 << 24).isEmpty()) {
      }
  }
  // A file just made takes the program's one-time changes at its first
  // opening, whose write then waits for the pages' check; an office's file
  // had them long before. One opening, not measured, makes them.
  {
    double otvaranje = 0;
    double upis = 0;
    QString greska;
    if (!otvaranjeUProcesu(QString::fromLocal8Bit(argv[0]), fajl, false, otvaranje, upis, greska)) {
      std::fprintf(stderr, "%s\n", qPrintable(greska));
      return 2;
    }
  }
  const int radnika = bench::CeoIzOkruzenja("ORSEK_BENCH_RADNIKA", kPodrazumevanoRadnika);
  const int niti = qEnvironmentVariableIsSet("ORSEK_BENCH_OPTERECENJE")
                       ? std::max(0, qEnvironmentVariableIntValue("ORSEK_BENCH_OPTERECENJE"))
                       : static_cast<int>(std::thread::hardware_concurrency());
  bench::RegistrujMerenje("BM_OtvaranjeIPrviUpis/SQLite/" + std::to_string(radnika),
                          bench::CeoIzOkruzenja("ORSEK_BENCH_KRUGOVA", 3), BM_OtvaranjeIPrviUpis,
                          QString::fromLocal8Bit(argv[0]), fajl);
  double opterecenje = 0;
  {
    const Opterecenje masina(niti);
    if (!bench::PokreniMerenja(argc, argv)) return 2;
    opterecenje = opterecenjeMasine();
  }
  return ispisi(fajl, radnika, niti, opterecenje) ? 0 : 1;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  const bool dete = argc == 3 && qstrncmp(argv[1], "--dete=", 7) == 0;
  orsek::bench::ProgramMerenja aplikacija(argc, argv, dete);
  if (dete) return orsek::jednoOtvaranje(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1] + 7, "citanje") == 0);
  return orsek::merenja(argc, argv);
}
