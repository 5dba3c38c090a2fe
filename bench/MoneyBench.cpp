// How fast amounts add up and are read and written: a payroll run sums
// every line of every payslip, so these are the paths that take the time.
#include "foundation/Money.h"

#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <vector>

namespace orsek {
namespace {

// Amounts of varied size and sign, built without going through text so the
// summing benchmarks measure only the additions.
std::vector<Money> sampleAmounts(std::size_t count) {
  std::vector<Money> amounts;
  amounts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto raw = static_cast<std::int64_t>((i * 7919) % 100000000);
    amounts.push_back(Money::fromRaw(i % 3 == 0 ? -raw : raw));
  }
  return amounts;
}

void BM_Sum(benchmark::State& state) {
  const std::vector<Money> amounts = sampleAmounts(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Money total;
    for (const Money& amount : amounts) total += amount;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sum)->Arg(1000)->Arg(100000);

void BM_PercentAndSum(benchmark::State& state) {
  const std::vector<Money> amounts = sampleAmounts(static_cast<std::size_t>(state.range(0)));
  const Money rate = *Money::parse(u"20.5");
  for (auto _ : state) {
    Money total;
    for (const Money& amount : amounts) total += amount.percent(rate);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PercentAndSum)->Arg(100000);

void BM_ParseAndSum(benchmark::State& state) {
  std::vector<QString> texts;
  for (const Money& amount : sampleAmounts(static_cast<std::size_t>(state.range(0)))) {
    texts.push_back(amount.toSqlText());
  }
  for (auto _ : state) {
    Money total;
    for (const QString& text : texts) total += *Money::parse(text);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseAndSum)->Arg(10000);

void BM_SqlText(benchmark::State& state) {
  const std::vector<Money> amounts = sampleAmounts(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (const Money& amount : amounts) benchmark::DoNotOptimize(amount.toSqlText());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SqlText)->Arg(10000);

}  // namespace
}  // namespace orsek

BENCHMARK_MAIN();
