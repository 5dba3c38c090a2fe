// How long the employee register takes over 10,000 and 100,000 employees:
// opening it (the rows read into its recordset, the grid and its model
// attached, the columns captioned and widened), against the same SELECT read
// into memory through sqlite3 or libpq, on SQLite and on PostgreSQL; and,
// for comparison only, finding an employee by surname and sorting by a column
// in it. Each round measures both ways one after the other, so a busy machine
// weighs on both alike; the summary gives the least and the median ratio of
// the rounds. Opening should stay within 1.5 times the floor.
#include "BazaMerenja.h"
#include "ProgramMerenja.h"
#include "SirovoCitanje.h"
#include "calculation/Podesavanja.h"
#include "foundation/Money.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "masterdata/prozori/frmRadnici.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace orsek {
namespace {

using bench::nazivBaze;

constexpr int kVelicine[] = {10000, 100000};
constexpr double kCilj = 1.5;

/// A company database of one engine with `radnika` employees, every column
/// of the register filled as the program fills it (some dates left empty).
class Registar : public bench::BazaMerenja {
 public:
  Registar(DbKind kind, int radnika) : BazaMerenja(kind), m_radnika(radnika) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    Transaction t(*m_db);
    Statement upis(*m_db, QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, sr_slovo, JMBG, DatumRodjenja, "
                                         "Adresa, Mesto, Telefon, Opstina, RadnoMesto, Kvalifikacija, Koeficijent, "
                                         "Plata, NetoPlata, StartniOsnovProcenat, NedeljnoRadnoVreme, staz_god, "
                                         "staz_mes, staz_dan, DatumZaposlenja, DatumDo, Status, NacinIsplate, Banka, "
                                         "Partija, TekuciRacun) "
                                         "VALUES (?, ?, ?, 'M', ?, ?, ?, 'Podgorica', ?, '003', '002', 'SSS', ?, ?, ?, "
                                         "0.5, 40, ?, ?, ?, ?, ?, 1, 'T', '510', ?, ?)"));
    for (int i = 1; i <= m_radnika; ++i) {
      const Money plata = Money::fromUnits(800 + i % 900);
      if (!upis.execute({QStringLiteral("%1").arg(i, 4, 36, QLatin1Char('0')).toUpper(),
                         QStringLiteral("Prezime%1").arg((i * 7919) % m_radnika), QStringLiteral("Ime%1").arg(i),
                         QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')), QDate(1960, 1, 1).addDays(i % 15000),
                         QStringLiteral("Ulica %1").arg(i % 300),
                         QStringLiteral("067/%1").arg(i, 6, 10, QLatin1Char('0')),
                         (Money::fromUnits(1) + Money::fromRaw(2500) * (i % 9)).toSqlValue(), plata.toSqlValue(),
                         plata.percent(Money::fromUnits(70)).toSqlValue(), i % 40, i % 12, i % 30,
                         QDate(2010, 1, 1).addDays(i % 5000), i % 10 == 0 ? QVariant(QDate(2025, 12, 31)) : QVariant(),
                         QStringLiteral("%1").arg(i), QStringLiteral("510-%1-77").arg(i, 10, 10, QLatin1Char('0'))}))
        return pad(m_db->lastErrorText());
    }
    if (!t.commit()) return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE Radnik"));
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db);
    // One round of each warms the caches for both alike.
    return select() && otvaranje();
  }

  /// The floor: the register's rows read into memory as they come.
  bool select() {
    return m_sirovo->procitaj(QStringLiteral("SELECT * FROM Radnik ORDER BY Radnik")) == m_radnika ||
           pad(QStringLiteral("the plain SELECT read too few rows"));
  }

  bool otvaranje() {
    frmRadnici r(*m_db, m_podesavanja);
    return r.rs0().recordCount() == m_radnika || pad(QStringLiteral("the register shows too few employees"));
  }

  bool traziSortiraj() {
    if (!m_trazenje) m_trazenje = std::make_unique<frmRadnici>(*m_db, m_podesavanja);
    const QString trazeno = QStringLiteral("Prezime%1").arg(m_radnika - 1);
    m_trazenje->Text1()->setText(trazeno);
    const bool nadjen = m_trazenje->rs0().text(u"Prezime") == trazeno;
    m_trazenje->naslovKliknut(3);
    m_trazenje->Text1()->clear();
    return nadjen || pad(QStringLiteral("the register did not find the employee"));
  }

 private:
  int m_radnika;
  Podesavanja m_podesavanja;
  std::unique_ptr<frmRadnici> m_trazenje;  // goes before the base's connection
  std::unique_ptr<bench::SirovoCitanje> m_sirovo;
};

/// The times of every round, in ms.
struct Krugovi {
  std::vector<double> program;
  std::vector<double> obicno;
  std::vector<double> traziSortiraj;
  QString greska;
};

using Kljuc = std::pair<DbKind, int>;

std::map<Kljuc, Krugovi>& krugovi() {
  static std::map<Kljuc, Krugovi> k;
  return k;
}

// Emptied by main() before the application object and the test databases go.
std::map<Kljuc, std::unique_ptr<Registar>>& registri() {
  static std::map<Kljuc, std::unique_ptr<Registar>> r;
  return r;
}

Registar* registar(const Kljuc& kljuc) {
  auto& r = registri()[kljuc];
  if (!r && krugovi()[kljuc].greska.isEmpty()) {
    r = std::make_unique<Registar>(kljuc.first, kljuc.second);
    if (!r->napravi()) {
      krugovi()[kljuc].greska = r->greska();
      r.reset();
    }
  }
  return r.get();
}

double ms(Registar& r, bool (Registar::*korak)(), bool& ok) {
  const auto pocetak = std::chrono::steady_clock::now();
  ok = ok && (r.*korak)();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pocetak).count();
}

void meri(benchmark::State& state, DbKind kind, int radnika) {
  const Kljuc kljuc{kind, radnika};
  Krugovi& k = krugovi()[kljuc];
  Registar* r = registar(kljuc);
  if (r == nullptr) {
    state.SkipWithError(k.greska.toStdString().c_str());
    return;
  }
  int krug = 0;
  for (auto _ : state) {
    bool ok = true;
    double o = 0;
    double p = 0;
    bench::Naizmenicno(
        krug++, [&] { p = ms(*r, &Registar::otvaranje, ok); }, [&] { o = ms(*r, &Registar::select, ok); });
    const double ts = ms(*r, &Registar::traziSortiraj, ok);
    if (!ok) {
      k.greska = r->greska();
      state.SkipWithError(k.greska.toStdString().c_str());
      return;
    }
    k.obicno.push_back(o);
    k.program.push_back(p);
    k.traziSortiraj.push_back(ts);
    state.SetIterationTime(p / 1000);
  }
}

double medijana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool sazetak() {
  bool uredu = true;
  std::printf("\nOpening the employee register against a plain SELECT, each round both ways (goal: ratio <= %.1f)\n",
              kCilj);
  std::printf("Times: the median round; ratios: program / plain within a round, the least and the median\n");
  std::printf("%-11s %9s %7s %12s %12s %7s %7s %16s  %s\n", "engine", "employees", "rounds", "open [ms]", "select [ms]",
              "min", "median", "find+sort [ms]", "result");
  for (const auto& [kljuc, k] : krugovi()) {
    if (k.program.empty()) {
      std::printf("%-11s %9d skipped: %s\n", nazivBaze(kljuc.first), kljuc.second, qPrintable(k.greska));
      uredu = false;
      continue;
    }
    std::vector<double> odnosi;
    for (size_t i = 0; i < k.program.size(); ++i) odnosi.push_back(k.program[i] / k.obicno[i]);
    const double srednji = medijana(odnosi);
    const bool cilj = srednji <= kCilj;
    uredu = uredu && cilj;
    std::printf("%-11s %9d %7zu %12.1f %12.1f %7.2f %7.2f %16.1f  %s\n", nazivBaze(kljuc.first), kljuc.second,
                k.program.size(), medijana(k.program), medijana(k.obicno),
                *std::min_element(odnosi.begin(), odnosi.end()), srednji, medijana(k.traziSortiraj),
                cilj ? "ok" : "GOAL MISSED");
  }
  std::fflush(stdout);
  return uredu;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  bench::ProgramMerenja program(argc, argv, true);
  test::installRecordingMessageHandler();
  for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
    for (int radnika : kVelicine) {
      bench::RegistrujMerenje(std::string("BM_Registar/") + nazivBaze(kind) + "/" + std::to_string(radnika),
                              radnika > 10000 ? 3 : 5, meri, kind, radnika);
    }
  }
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  const bool uredu = sazetak();
  registri().clear();
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}
