// How fast amounts add up and are read and written: a payroll run sums
// every line of every payslip, so these are the paths that take the time.
// Each is set against its floor in plain C++ on the amounts' raw 64-bit
// counts of ten-thousandths, doing the least work that gives what the
// program's callers get:
// - the sum: one scalar addition with an overflow check each, since an
//   amount must never wrap and the check of every addition in turn is what
//   keeps the loop from being vectorised;
// - the percentage: one 128-bit product, one division rounded half to even,
//   a check that it fits in 64 bits, and the checked addition;
// - reading: the same grammar with the same result or refusal (blanks around,
//   a sign, digits with an optional point, an optional exponent, decimals
//   past the fourth rounded half to even, nothing that does not fit), the
//   usual shape in one pass over the UTF-16 text and any other spelled out;
// - the SQL text: the digits written with std::to_chars into a stack buffer,
//   then one QString, the object the program's callers bind.
// Before measuring, the floors' results are held to the program's (and the
// reading floor's to the program's on a table of edge texts); a difference
// ends the process with 1. Each round measures both ways, taking turns going
// first; the goal is at most twice the floor, and the process ends with 1
// when a goal is missed.
#include "ProgramMerenja.h"
#include "foundation/Money.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <random>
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
    if (k > INT64_MAX || k < INT64_MIN) throw MoneyOverflow("percent");
    z = zbirIliPrekoracenje(z, static_cast<std::int64_t>(k));
  }
  return z;
}

constexpr std::uint64_t kStepen[] = {1, 10, 100, 1000, 10000};

// Any spelling other than the usual one: the significant digits written out,
// then cut at the fourth decimal and rounded half to even in 128 bits.
std::optional<std::int64_t> procitajOpsti(const char16_t* c, qsizetype i, qsizetype n, bool minus) {
  std::string cifre;  // significant, leading zeros dropped
  std::int64_t decimala = 0;
  bool ima = false, tacka = false;
  for (; i < n; ++i) {
    if (c[i] >= u'0' && c[i] <= u'9') {
      ima = true;
      if (!cifre.empty() || c[i] != u'0') cifre.push_back(static_cast<char>(c[i]));
      decimala += tacka;
    } else if (c[i] == u'.' && !tacka) {
      tacka = true;
    } else {
      break;
    }
  }
  if (!ima) return std::nullopt;
  std::int64_t eksponent = 0;
  if (i < n && (c[i] == u'e' || c[i] == u'E')) {
    const bool negativan = ++i < n && c[i] == u'-';
    if (i < n && (c[i] == u'-' || c[i] == u'+')) ++i;
    const qsizetype pocetak = i;
    for (; i < n && c[i] >= u'0' && c[i] <= u'9'; ++i)
      eksponent = std::min<std::int64_t>(eksponent * 10 + (c[i] - u'0'), 1000000);
    if (i == pocetak) return std::nullopt;
    if (negativan) eksponent = -eksponent;
  }
  if (i != n) return std::nullopt;
  if (cifre.empty()) return 0;
  // cifre * 10^pomak ten-thousandths; with more than 19 digits before the cut nothing fits.
  const std::int64_t pomak = eksponent - decimala + Money::kDecimals;
  const auto duzina = static_cast<std::int64_t>(cifre.size());
  const std::int64_t zadrzano = std::min(duzina, duzina + pomak);
  if (zadrzano > 19 || (pomak > 0 && duzina + pomak > 19)) return std::nullopt;
  __int128 iznos = 0;
  for (std::int64_t k = 0; k < zadrzano; ++k) iznos = iznos * 10 + (cifre[static_cast<std::size_t>(k)] - '0');
  for (std::int64_t k = 0; k < pomak; ++k) iznos *= 10;
  if (zadrzano >= 0 && zadrzano < duzina) {
    const char prva = cifre[static_cast<std::size_t>(zadrzano)];
    const bool ostatak = cifre.find_first_not_of('0', static_cast<std::size_t>(zadrzano) + 1) != std::string::npos;
    if (prva > '5' || (prva == '5' && (ostatak || iznos % 2 != 0))) ++iznos;
  }
  if (minus) iznos = -iznos;
  if (iznos > INT64_MAX || iznos < INT64_MIN) return std::nullopt;
  return static_cast<std::int64_t>(iznos);
}

// The usual spelling, a sign and at most fifteen whole digits with at most
// four decimals, in one pass; anything else goes to procitajOpsti().
std::optional<std::int64_t> procitaj(QStringView tekst) {
  const char16_t* c = tekst.utf16();
  qsizetype i = 0;
  qsizetype n = tekst.size();
  while (i < n && QChar::isSpace(c[i])) ++i;
  while (n > i && QChar::isSpace(c[n - 1])) --n;
  bool minus = false;
  if (i < n && (c[i] == u'-' || c[i] == u'+')) minus = c[i++] == u'-';
  const qsizetype posleZnaka = i;
  std::uint64_t cifre = 0;
  int brojCifara = 0;
  int decimala = -1;
  for (; i < n; ++i) {
    const unsigned d = static_cast<unsigned>(c[i] - u'0');
    if (d < 10) {
      cifre = cifre * 10 + d;
      ++brojCifara;
      if (decimala >= 0) ++decimala;
    } else if (c[i] == u'.' && decimala < 0) {
      decimala = 0;
    } else {
      break;
    }
  }
  if (decimala < 0) decimala = 0;
  if (i != n || brojCifara == 0 || decimala > Money::kDecimals || brojCifara - decimala > 15)
    return procitajOpsti(c, posleZnaka, n, minus);
  const std::uint64_t iznos = cifre * kStepen[Money::kDecimals - decimala];
  if (iznos > static_cast<std::uint64_t>(INT64_MAX) + minus) return std::nullopt;
  return static_cast<std::int64_t>(minus ? 0 - iznos : iznos);
}

std::int64_t obicnoCitanje() {
  std::int64_t z = 0;
  for (const QString& t : tekstovi()) z = zbirIliPrekoracenje(z, *procitaj(t));
  return z;
}

QString obicanTekstIznosa(std::int64_t raw) {
  char tekst[32];
  const std::uint64_t apsolutno = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  char* p = tekst;
  if (raw < 0) *p++ = '-';
  p = std::to_chars(p, tekst + sizeof tekst, apsolutno / Money::kScale).ptr;
  *p++ = '.';
  const std::uint64_t deo = apsolutno % Money::kScale;
  for (std::uint64_t t = Money::kScale / 10; t > 0; t /= 10) *p++ = static_cast<char>('0' + deo / t % 10);
  return QString::fromLatin1(tekst, p - tekst);
}

qsizetype obicanTekst() {
  qsizetype znakova = 0;
  for (const Money& m : iznosi()) znakova += obicanTekstIznosa(m.raw()).size();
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

// Texts at the edges of what the program reads, and many made at random from
// the characters of its grammar.
std::vector<QString> rubniTekstovi() {
  std::vector<QString> t;
  for (const char16_t* rubni : {u"",
                                u" ",
                                u"-",
                                u"+",
                                u".",
                                u"e5",
                                u"1e",
                                u"1E-",
                                u"--1",
                                u"1.2.3",
                                u"1,5",
                                u"5.",
                                u".5",
                                u"+7",
                                u"\u00a0 12.34\t\u2003",
                                u"0E999999999999",
                                u"7E-999999999999",
                                u"1.5E-3",
                                u"12345E-8",
                                u"0.00005",
                                u"0.00015",
                                u"0.000250000000000000000001",
                                u"9999.99995",
                                u"0.0002500000000000000000000001",
                                u"12345678901234567890123E-19",
                                u"000000000000000000000000012.5",
                                u"922337203685477.5807",
                                u"922337203685477.5808",
                                u"-922337203685477.5808",
                                u"-922337203685477.58085",
                                u"-922337203685477.58095",
                                u"922337203685477.58069",
                                u"999999999999999.9999",
                                u"1000000000000000",
                                u"92233720368547758070000000000E-14",
                                u"1E15",
                                u"12345678901234567890"})
    t.push_back(QString::fromUtf16(rubni));
  std::mt19937_64 slucaj(50);
  constexpr char16_t znaci[] = u"0123456789000000000099999555..eE+- \t";
  for (int k = 0; k < 200000; ++k) {
    QString s;
    const auto duzina = 1 + slucaj() % 26;
    for (std::uint64_t j = 0; j < duzina; ++j) s += QChar(znaci[slucaj() % (std::size(znaci) - 1)]);
    t.push_back(s);
  }
  return t;
}

// Whether every floor gives what the program gives; prints each difference.
bool obicnoDajeIsto() {
  const Money stopa = *Money::parse(u"20.5");
  bool isto = true;
  const auto proveri = [&isto](bool uslov, const char* sta, const QString& ulaz = {}) {
    if (uslov) return;
    isto = false;
    std::printf("the floor differs from the program: %s %s\n", sta, qPrintable(ulaz));
  };
  proveri(zbir().raw() == obicanZbir(), "sum");
  proveri(procenat(stopa).raw() == obicanProcenat(stopa.raw()), "percent and sum");
  proveri(citanje().raw() == obicnoCitanje(), "parse and sum");
  for (const Money& m : iznosi()) proveri(m.toSqlText() == obicanTekstIznosa(m.raw()), "SQL text of", m.toSqlText());
  for (const QString& t : rubniTekstovi()) {
    const std::optional<Money> program = Money::parse(t);
    const std::optional<std::int64_t> obicno = procitaj(t);
    proveri(program.has_value() == obicno.has_value() && (!program || program->raw() == *obicno), "reading", t);
  }
  return isto;
}

enum class Korak { Zbir, Procenat, Citanje, Tekst };
const char* ime(Korak k) {
  switch (k) {
    case Korak::Zbir:
      return "sum";
    case Korak::Procenat:
      return "percent and sum";
    case Korak::Citanje:
      return "parse and sum";
    case Korak::Tekst:
      return "SQL text";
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
        case Korak::Zbir:
          t[0] = ms(zbir);
          break;
        case Korak::Procenat:
          t[0] = ms([&] { return procenat(stopa); });
          break;
        case Korak::Citanje:
          t[0] = ms(citanje);
          break;
        case Korak::Tekst:
          t[0] = ms(tekst);
          break;
      }
    };
    const auto obicno = [&] {
      switch (korak) {
        case Korak::Zbir:
          t[1] = ms(obicanZbir);
          break;
        case Korak::Procenat:
          t[1] = ms([&] { return obicanProcenat(stopa.raw()); });
          break;
        case Korak::Citanje:
          t[1] = ms(obicnoCitanje);
          break;
        case Korak::Tekst:
          t[1] = ms(obicanTekst);
          break;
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
  if (!obicnoDajeIsto()) return 1;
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
