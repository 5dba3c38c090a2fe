// How fast amounts add up and are read and written: a payroll run sums
// every line of every payslip, so these are the paths that take the time.
// Each is set against its floor in plain C++ on the amounts' raw 64-bit
// counts of ten-thousandths: the sum with an overflow check, the percentage
// by one 128-bit product and one rounded division, the digits of a text read
// by hand, and the digits written with std::to_chars into a text. Each round
// measures both ways, taking turns going first; the goal is at most twice
// the floor, and the process ends with 1 when a goal is missed.
#include "ProgramMerenja.h"
#include "foundation/Money.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orsek {
namespace {

constexpr double kCilj = 2;
constexpr int kIznosa = 100000;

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

const std::vector<Money>& iznosi() {
  static const std::vector<Money> a = sampleAmounts(kIznosa);
  return a;
}

const std::vector<QString>& tekstovi() {
  static const std::vector<QString> t = [] {
    std::vector<QString> v;
    for (const Money& amount : iznosi()) v.push_back(amount.toSqlText());
    return v;
  }();
  return t;
}

std::int64_t zbirIliPrekoracenje(std::int64_t a, std::int64_t b) {
  std::int64_t z = 0;
  if (__builtin_add_overflow(a, b, &z)) throw MoneyOverflow("sum");
  return z;
}

// The plain ways.
std::int64_t obicanZbir() {
  std::int64_t z = 0;
  for (const Money& m : iznosi()) z = zbirIliPrekoracenje(z, m.raw());
  return z;
}

std::int64_t obicanProcenat(std::int64_t stopa) {
  std::int64_t z = 0;
  constexpr __int128 delilac = __int128{100} * Money::kScale;
  for (const Money& m : iznosi()) {
    const __int128 p = static_cast<__int128>(m.raw()) * stopa;
    __int128 k = p / delilac;
    const __int128 ostatak = p % delilac;
    const __int128 dvostruk = 2 * (ostatak < 0 ? -ostatak : ostatak);
    if (dvostruk > delilac || (dvostruk == delilac && (k % 2) != 0)) k += p < 0 ? -1 : 1;
    z = zbirIliPrekoracenje(z, static_cast<std::int64_t>(k));
  }
  return z;
}

std::int64_t obicnoCitanje() {
  std::int64_t z = 0;
  for (const QString& t : tekstovi()) {
    const char16_t* c = reinterpret_cast<const char16_t*>(t.constData());
    const qsizetype n = t.size();
    qsizetype i = 0;
    const bool minus = n > 0 && c[0] == u'-';
    if (minus) ++i;
    std::int64_t cifre = 0;
    int decimala = -1;
    for (; i < n; ++i) {
      if (c[i] == u'.') {
        decimala = 0;
        continue;
      }
      cifre = cifre * 10 + (c[i] - u'0');
      if (decimala >= 0) ++decimala;
    }
    for (int d = decimala < 0 ? 0 : decimala; d < Money::kDecimals; ++d) cifre *= 10;
    z = zbirIliPrekoracenje(z, minus ? -cifre : cifre);
  }
  return z;
}

qsizetype obicanTekst() {
  qsizetype znakova = 0;
  for (const Money& m : iznosi()) {
    char tekst[32];
    const std::int64_t raw = m.raw();
    const std::uint64_t apsolutno = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    char* p = tekst;
    if (raw < 0) *p++ = '-';
    p = std::to_chars(p, tekst + sizeof tekst, apsolutno / Money::kScale).ptr;
    *p++ = '.';
    const std::uint64_t deo = apsolutno % Money::kScale;
    for (std::uint64_t t = Money::kScale / 10; t > 0; t /= 10) *p++ = static_cast<char>('0' + deo / t % 10);
    const QString s = QString::fromLatin1(tekst, p - tekst);
    znakova += s.size();
  }
  return znakova;
}

// The program's ways.
Money zbir() {
  Money z;
  for (const Money& m : iznosi()) z += m;
  return z;
}

Money procenat(Money stopa) {
  Money z;
  for (const Money& m : iznosi()) z += m.percent(stopa);
  return z;
}

Money citanje() {
  Money z;
  for (const QString& t : tekstovi()) z += *Money::parse(t);
  return z;
}

qsizetype tekst() {
  qsizetype znakova = 0;
  for (const Money& m : iznosi()) znakova += m.toSqlText().size();
  return znakova;
}

enum class Korak { Zbir, Procenat, Citanje, Tekst };
const char* ime(Korak k) {
  switch (k) {
    case Korak::Zbir: return "sum";
    case Korak::Procenat: return "percent and sum";
    case Korak::Citanje: return "parse and sum";
    case Korak::Tekst: return "SQL text";
  }
  return "";
}

/// The mean times of each step, in ms: the program's and the floor's.
std::map<Korak, std::pair<double, double>>& mere() {
  static std::map<Korak, std::pair<double, double>> m;
  return m;
}

template <typename F>
double ms(F posao) {
  QElapsedTimer sat;
  sat.start();
  benchmark::DoNotOptimize(posao());
  return static_cast<double>(sat.nsecsElapsed()) / 1e6;
}

void meri(benchmark::State& state, Korak korak) {
  const Money stopa = *Money::parse(u"20.5");
  double ukupno[2] = {0, 0};
  int krug = 0;
  for (auto _ : state) {
    double t[2] = {0, 0};
    const auto program = [&] {
      switch (korak) {
        case Korak::Zbir: t[0] = ms(zbir); break;
        case Korak::Procenat: t[0] = ms([&] { return procenat(stopa); }); break;
        case Korak::Citanje: t[0] = ms(citanje); break;
        case Korak::Tekst: t[0] = ms(tekst); break;
      }
    };
    const auto obicno = [&] {
      switch (korak) {
        case Korak::Zbir: t[1] = ms(obicanZbir); break;
        case Korak::Procenat: t[1] = ms([&] { return obicanProcenat(stopa.raw()); }); break;
        case Korak::Citanje: t[1] = ms(obicnoCitanje); break;
        case Korak::Tekst: t[1] = ms(obicanTekst); break;
      }
    };
    bench::Naizmenicno(krug++, program, obicno);
    state.SetIterationTime(t[0] / 1000);
    ukupno[0] += t[0];
    ukupno[1] += t[1];
  }
  const auto n = static_cast<double>(state.iterations());
  mere()[korak] = {ukupno[0] / n, ukupno[1] / n};
  state.counters["plain_ms"] = ukupno[1] / n;
  state.counters["ratio"] = ukupno[0] / ukupno[1];
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  for (Korak k : {Korak::Zbir, Korak::Procenat, Korak::Citanje, Korak::Tekst})
    bench::RegistrujMerenje(std::string("BM_MoneyAndPlain/") + ime(k), 20, meri, k);
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  bool uredu = mere().size() == 4;
  std::printf("\nMoney over %d amounts against plain 64-bit arithmetic (goal: ratio <= %.0f)\n", kIznosa, kCilj);
  std::printf("%-16s %12s %12s %7s  %s\n", "step", "program [ms]", "plain [ms]", "ratio", "result");
  for (const auto& [k, m] : mere()) {
    const bool cilj = m.second > 0 && m.first / m.second <= kCilj;
    uredu = uredu && cilj;
    std::printf("%-16s %12.3f %12.3f %7.2f  %s\n", ime(k), m.first, m.second, m.first / m.second,
                cilj ? "ok" : "GOAL MISSED");
  }
  std::fflush(stdout);
  return uredu ? 0 : 1;
}
