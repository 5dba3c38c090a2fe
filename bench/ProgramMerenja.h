#pragma once

// What every benchmark program shares: a home folder of its own, so that no
// settings of the user are read or written, the Qt application, and the
// engine names the result tables print.

#include "foundation/ConnectionString.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace orsek::bench {

/// The engine's name in a result table.
inline const char* nazivBaze(DbKind kind) { return kind == DbKind::Server ? "PostgreSQL" : "SQLite"; }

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
