#pragma once

// What the benchmarks that set a step of the program against the plain
// statements doing the same share: one database per engine, made once and
// kept for every measurement, each step measured both ways in alternating
// rounds, and the mean time of each way, for the summary that prints the
// ratios at the end.
//
// `Baza` is made from a DbKind and offers napravi() (false with greska()),
// pripremi(korak) (what a step works on, not measured), program(korak) and
// obicno(korak), each false with greska() on a failure.

#include "ProgramMerenja.h"
#include "foundation/ConnectionString.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace orsek::bench {

template <class Baza, class Korak>
class MerenjeProtivObicnog {
 public:
  /// The mean times of one step, in ms (-1 when not measured), or why it was skipped.
  struct Mera {
    double program = -1;
    double obicno = -1;
    QString greska;
  };

  static std::map<std::pair<DbKind, Korak>, Mera>& mere() {
    static std::map<std::pair<DbKind, Korak>, Mera> m;
    return m;
  }

  /// The database of the engine, made on the first call; nullptr with the
  /// reason when it cannot be made (asked again, the same reason).
  static Baza* baza(DbKind kind, QString& greska) { return baze().baza(kind, greska); }

  /// Measures one step both ways, round by round, each after the same
  /// preparation, so that a change of the machine's load between rounds falls
  /// on both alike; the two take turns going first (Naizmenicno). The benchmark's own
  /// time is the program's; the plain time and the ratio are its counters.
  static void meri(benchmark::State& state, DbKind kind, Korak korak) {
    Mera& mera = mere()[{kind, korak}];
    QString greska;
    Baza* b = baza(kind, greska);
    double ukupno[2] = {0, 0};
    int broj = 0;
    for (auto _ : state) {
      double krug[2] = {0, 0};
      bool ok = b != nullptr;
      const auto jednom = [&](bool programom) { ok = ok && jedanPut(*b, korak, programom, krug[programom ? 0 : 1]); };
      Naizmenicno(
          broj++, [&] { jednom(true); }, [&] { jednom(false); });
      if (!ok) {
        mera.greska = b == nullptr ? greska : b->greska();
        state.SkipWithError(mera.greska.toStdString().c_str());
        return;
      }
      state.SetIterationTime(krug[0]);
      ukupno[0] += krug[0];
      ukupno[1] += krug[1];
    }
    const auto krugova = static_cast<double>(state.iterations());
    mera.program = ukupno[0] * 1000 / krugova;
    mera.obicno = ukupno[1] * 1000 / krugova;
    state.counters["plain_ms"] = mera.obicno;
    state.counters["ratio"] = mera.program / mera.obicno;
  }

  /// Registers every step on both engines, ten rounds each
  /// (ORSEK_BENCH_KRUGOVA for another count), named
  /// "BM_ProgramAndPlain/<engine>/<step>".
  static void registruj(std::initializer_list<Korak> koraci, const char* (*ime)(Korak)) {
    const int zadato = qEnvironmentVariableIntValue("ORSEK_BENCH_KRUGOVA");
    const int krugova = zadato > 0 ? zadato : 10;
    for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
      for (Korak korak : koraci) {
        const std::string naziv = std::string("BM_ProgramAndPlain/") + nazivBaze(kind) + "/" + ime(korak);
        RegistrujMerenje(naziv, krugova, meri, kind, korak);
      }
    }
  }

  /// Prints every step's time the program's way and the plain way with their
  /// ratio and whether it met the goal: the program's time under `granicaMs`
  /// and, when `najviseOdnos` is above 0, a ratio of at most that. True when
  /// every step was measured and met it. The two time columns are headed
  /// `naslovProgram` and `naslovObicno`.
  static bool ispisi(const char* naslovKoraka, const char* (*ime)(Korak), double granicaMs, double najviseOdnos = 0,
                     const char* naslovProgram = "program [ms]", const char* naslovObicno = "plain [ms]") {
    bool uredu = true;
    std::printf("%-11s %-14s %12s %12s %7s  %s\n", "engine", naslovKoraka, naslovProgram, naslovObicno, "ratio",
                "result");
    for (const auto& [kljuc, m] : mere()) {
      const auto& [kind, korak] = kljuc;
      if (m.program > 0 && m.obicno > 0) {
        const double odnos = m.program / m.obicno;
        const bool cilj = m.program < granicaMs && (najviseOdnos <= 0 || odnos <= najviseOdnos);
        uredu = uredu && cilj;
        std::printf("%-11s %-14s %12.1f %12.1f %7.2f  %s\n", nazivBaze(kind), ime(korak), m.program, m.obicno, odnos,
                    cilj ? "ok" : "GOAL MISSED");
      } else {
        uredu = false;
        std::printf("%-11s %-14s %12s %12s %7s  skipped: %s\n", nazivBaze(kind), ime(korak), "-", "-", "-",
                    qPrintable(m.greska));
      }
    }
    std::fflush(stdout);
    return uredu;
  }

  /// Drops the databases (before the test databases are removed).
  static void ocisti() { baze().clear(); }

  /// The whole run of a benchmark program: registers the steps, measures
  /// them, prints the summary `sazetak` and clears up; with `prozori` in a
  /// widget application, for steps that open windows. The exit code: 0 when
  /// the summary says every goal was met.
  static int pokreni(int& argc, char** argv, std::initializer_list<Korak> koraci, const char* (*ime)(Korak),
                     bool (*sazetak)(), bool prozori = false) {
    ProgramMerenja program(argc, argv, prozori);
    test::installRecordingMessageHandler();
    registruj(koraci, ime);
    if (!PokreniMerenja(argc, argv)) return 1;
    const bool uredu = sazetak();
    ocisti();
    test::dropTestDatabases();
    test::shutDownSharedServices();
    return uredu ? 0 : 1;
  }

 private:
  /// The step prepared (not timed) and done once, the program's way or the
  /// plain one; its time in seconds in `s`. False when either fails.
  static bool jedanPut(Baza& b, Korak korak, bool programom, double& s) {
    if (!b.pripremi(korak)) return false;
    const auto pocetak = std::chrono::steady_clock::now();
    const bool ok = programom ? b.program(korak) : b.obicno(korak);
    s = std::chrono::duration<double>(std::chrono::steady_clock::now() - pocetak).count();
    return ok;
  }

  static BazePoMotoru<Baza>& baze() {
    static BazePoMotoru<Baza> b;
    return b;
  }
};

}  // namespace orsek::bench
