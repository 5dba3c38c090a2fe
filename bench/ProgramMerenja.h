#pragma once

// What every benchmark program shares: a home folder of its own, so that no
// settings of the user are read or written, the Qt application, and the
// engine names the result tables print.

#include "foundation/ConnectionString.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orsek::bench {

/// The engine's name in a result table.
inline const char* nazivBaze(DbKind kind) {
  return kind == DbKind::Server ? "PostgreSQL" : "SQLite";
}

/// Megabytes (10^6 bytes, the MB every benchmark prints) of a size in bytes.
inline double megabajtaIzBajtova(double bajta) {
  return bajta / 1e6;
}

/// Megabytes (10^6 bytes) of a size the system gives in kibibytes (the kB of
/// /proc and of getrusage), as the memory goals are set.
inline double megabajta(double kibibajta) {
  return megabajtaIzBajtova(kibibajta * 1024.0);
}

/// The whole number the environment variable `ime` holds when it is above
/// 0, else `podrazumevano`.
inline int CeoIzOkruzenja(const char* ime, int podrazumevano) {
  const int n = qEnvironmentVariableIntValue(ime);
  return n > 0 ? n : podrazumevano;
}

/// How many lines the run of a benchmark has: ORSEK_BENCH_LINIJA when set
/// (e.g. 100000), else 10,000.
inline int BrojLinijaMerenja() {
  const int n = qEnvironmentVariableIntValue("ORSEK_BENCH_LINIJA");
  return n > 0 ? n : 10000;
}

/// The program a benchmark runs in: ORSEK_HOME points into a temporary folder
/// before the application is made, and both live as long as this object. With
/// `prozori` it is a widget application on the offscreen platform, for
/// benchmarks that open windows.
class ProgramMerenja {
 public:
  ProgramMerenja(int& argc, char** argv, bool prozori = false)
      : m_kuca(postaviKucu()), m_app(napravi(argc, argv, prozori)) {}

 private:
  static QString postaviKucu() {
    static QTemporaryDir kuca;
    qputenv("ORSEK_HOME", kuca.path().toUtf8());
    return kuca.path();
  }

  static std::unique_ptr<QCoreApplication> napravi(int& argc, char** argv, bool prozori) {
    if (!prozori) return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }

  QString m_kuca;
  std::unique_ptr<QCoreApplication> m_app;
};

/// One database per engine for a whole benchmark program, made on first use
/// by `Baza::napravi()`; one that could not be made is not tried again and
/// gives its reason (`Baza::greska()`) each time.
template <typename Baza>
class BazePoMotoru {
 public:
  Baza* baza(DbKind kind, QString& greska) {
    if (m_greske.count(kind) != 0) {
      greska = m_greske[kind];
      return nullptr;
    }
    auto& b = m_baze[kind];
    if (!b) {
      b = std::make_unique<Baza>(kind);
      if (!b->napravi()) {
        greska = m_greske[kind] = b->greska();
        b.reset();
        return nullptr;
      }
    }
    return b.get();
  }
  void clear() { m_baze.clear(); }

 private:
  std::map<DbKind, std::unique_ptr<Baza>> m_baze;
  std::map<DbKind, QString> m_greske;
};

/// The floor of the benchmarks that open rows: every row of an executed
/// query read into memory as it comes, as a program keeping its result would.
inline std::vector<QVariantList> RedoviUMemoriji(QSqlQuery& q) {
  std::vector<QVariantList> redovi;
  const int kolona = q.record().count();
  while (q.next()) {
    QVariantList red;
    red.reserve(kolona);
    for (int i = 0; i < kolona; ++i) red.append(q.value(i));
    redovi.push_back(std::move(red));
  }
  return redovi;
}

/// Runs the two ways of round `krug` (counted from 0): the program's first in
/// the even rounds, the plain one first in the odd ones, so that neither
/// always finds the caches the other left, nor always the machine the other
/// warmed.
template <typename Program, typename Obicno>
void Naizmenicno(int krug, Program program, Obicno obicno) {
  if (krug % 2 == 0) {
    program();
    obicno();
  } else {
    obicno();
    program();
  }
}

/// Times `korak` by hand over the benchmark's iterations and returns the
/// mean in milliseconds. A step that fails skips the benchmark with the text
/// of `greska()` (kept in `razlog`) and gives -1.
template <typename Korak, typename Greska>
double meriRucno(benchmark::State& state, Korak korak, Greska greska, QString& razlog) {
  double ukupno = 0;
  for (auto _ : state) {
    const auto pocetak = std::chrono::steady_clock::now();
    const bool ok = korak();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - pocetak).count();
    if (!ok) {
      razlog = greska();
      state.SkipWithError(razlog.toStdString().c_str());
      return -1;
    }
    state.SetIterationTime(s);
    ukupno += s;
  }
  return ukupno * 1000 / static_cast<double>(state.iterations());
}

/// Registers a benchmark that times itself (manual time), reported in
/// milliseconds, run `krugova` times.
template <class Funkcija, class... Argumenti>
void RegistrujMerenje(const std::string& ime, int krugova, Funkcija funkcija, Argumenti... argumenti) {
  benchmark::RegisterBenchmark(ime.c_str(), funkcija, argumenti...)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(krugova);
}

/// Runs the registered benchmarks with the command line's options; false for
/// an option Google Benchmark does not know (nothing ran then).
inline bool PokreniMerenja(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace orsek::bench
