#pragma once

// What the benchmarks that set a step of the program against the plain
// statements doing the same share: one database per engine, made once and
// kept for every measurement, and the mean time of each step both ways, for
// the summary that prints the ratios at the end.
//
// `Baza` is made from a DbKind and offers napravi() (false with greska()),
// pripremi(korak) (what a step works on, not measured), program(korak) and
// obicno(korak), each false with greska() on a failure.

#include "ProgramMerenja.h"
#include "foundation/ConnectionString.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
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
  static Baza* baza(DbKind kind, QString& greska) {
    static std::map<DbKind, QString> greske;
    if (greske.count(kind) != 0) {
      greska = greske[kind];
      return nullptr;
    }
    auto& b = baze()[kind];
    if (!b) {
      b = std::make_unique<Baza>(kind);
      if (!b->napravi()) {
        greska = greske[kind] = b->greska();
        b.reset();
        return nullptr;
      }
    }
    return b.get();
  }

  /// Measures one step, the program's way or the plain one, with manual time.
  static void meri(benchmark::State& state, DbKind kind, Korak korak, bool programom) {
    Mera& mera = mere()[{kind, korak}];
    QString greska;
    Baza* b = baza(kind, greska);
    double ukupno = 0;
    for (auto _ : state) {
      if (b == nullptr || !b->pripremi(korak)) {
        mera.greska = b == nullptr ? greska : b->greska();
        state.SkipWithError(mera.greska.toStdString().c_str());
        return;
      }
      const auto pocetak = std::chrono::steady_clock::now();
      const bool ok = programom ? b->program(korak) : b->obicno(korak);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - pocetak).count();
      if (!ok) {
        mera.greska = b->greska();
        state.SkipWithError(mera.greska.toStdString().c_str());
        return;
      }
      state.SetIterationTime(s);
      ukupno += s;
    }
    (programom ? mera.program : mera.obicno) = ukupno * 1000 / static_cast<double>(state.iterations());
  }

  /// Registers every step on both engines, the plain way and the program's,
  /// ten iterations each, named "BM_Plain/<engine>/<step>" and "BM_Program/...".
  static void registruj(std::initializer_list<Korak> koraci, const char* (*ime)(Korak)) {
    for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
      for (Korak korak : koraci) {
        for (bool programom : {false, true}) {
          const std::string naziv = std::string(programom ? "BM_Program/" : "BM_Plain/") + nazivBaze(kind) + "/" +
                                    ime(korak);
          benchmark::RegisterBenchmark(naziv.c_str(), meri, kind, korak, programom)
              ->UseManualTime()
              ->Unit(benchmark::kMillisecond)
              ->Iterations(10);
        }
      }
    }
  }

  /// Drops the databases (before the test databases are removed).
  static void ocisti() { baze().clear(); }

 private:
  static std::map<DbKind, std::unique_ptr<Baza>>& baze() {
    static std::map<DbKind, std::unique_ptr<Baza>> b;
    return b;
  }
};

}  // namespace orsek::bench
