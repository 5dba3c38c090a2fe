// How long the employee register takes over 5,000 employees: opening it (the
// rows read into its recordset, the grid and its model attached, the columns
// captioned), and finding an employee by surname and sorting by a column in
// it, on SQLite and on PostgreSQL, against the same SELECT read into memory
// through sqlite3 or libpq. Opening should stay within twice that floor; the summary at
// the end says whether it does.
#include "ProgramMerenja.h"
#include "SirovoCitanje.h"
#include "app/SastavBaze.h"
#include "calculation/Podesavanja.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "masterdata/frmRadnici.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace orsek {
namespace {

using bench::nazivBaze;

constexpr int kRadnika = 5000;
constexpr double kCilj = 2.0;

/// What is measured, each in its own benchmark.
enum class Merenje { Select, Otvaranje, TraziSortiraj };

struct Vremena {
  std::map<Merenje, double> ms;
  QString greska;
};

/// A company database of one engine with 5,000 employees.
struct Registar {
  QTemporaryDir folder;
  std::unique_ptr<Connection> db;
  Podesavanja podesavanja;
  std::unique_ptr<frmRadnici> trazenje;  // goes before its connection
  std::unique_ptr<bench::SirovoCitanje> sirovo;
  QString greska;

  bool napravi(DbKind kind) {
    const QString cs = test::newDatabase(kind, folder.path(), greska);
    if (cs.isEmpty()) return false;
    db = std::make_unique<Connection>(cs);
    RegistrujTabeleKompanije();
    if (!db->open() || !NapraviPraznuBazu(*db)) return pad();
    Transaction t(*db);
    Statement upis(*db, QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG, Opstina, RadnoMesto, "
                                       "Kvalifikacija, Plata, NedeljnoRadnoVreme, Status, DatumZaposlenja) "
                                       "VALUES (?, ?, ?, ?, '003', '002', 'SSS', ?, 40, 1, ?)"));
    for (int i = 1; i <= kRadnika; ++i) {
      if (!upis.execute({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("Prezime%1").arg((i * 7919) % kRadnika), QStringLiteral("Ime%1").arg(i),
                         QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')), QStringLiteral("%1.00").arg(800 + i % 900),
                         QDate(2010, 1, 1).addDays(i)}))
        return pad();
    }
    if (!t.commit()) return pad();
    sirovo = std::make_unique<bench::SirovoCitanje>(*db);
    // One round of each warms the caches for both alike.
    return select() && otvaranje();
  }
  bool pad() {
    greska = db->lastErrorText();
    return false;
  }

  /// The floor: the register's rows read into memory as they come.
  bool select() { return sirovo->procitaj(QStringLiteral("SELECT * FROM Radnik ORDER BY Radnik")) == kRadnika; }

  bool otvaranje() {
    frmRadnici r(*db, podesavanja);
    return r.rs0().recordCount() == kRadnika;
  }

  bool traziSortiraj() {
    if (!trazenje) trazenje = std::make_unique<frmRadnici>(*db, podesavanja);
    frmRadnici* r = trazenje.get();
    r->Text1()->setText(QStringLiteral("Prezime4999"));
    const bool nadjen = r->rs0().text(u"Prezime") == QStringLiteral("Prezime4999");
    r->naslovKliknut(3);
    r->Text1()->clear();
    return nadjen;
  }
};

std::map<DbKind, Vremena>& vremena() {
  static std::map<DbKind, Vremena> v;
  return v;
}

// Emptied by main() before the application object and the test databases go.
std::map<DbKind, std::unique_ptr<Registar>>& registri() {
  static std::map<DbKind, std::unique_ptr<Registar>> r;
  return r;
}

Registar* registar(DbKind kind) {
  auto& r = registri()[kind];
  if (!r) {
    r = std::make_unique<Registar>();
    if (!r->napravi(kind)) vremena()[kind].greska = r->greska;
  }
  return vremena()[kind].greska.isEmpty() ? r.get() : nullptr;
}

void meri(benchmark::State& state, DbKind kind, Merenje merenje) {
  Registar* r = registar(kind);
  if (r == nullptr) {
    state.SkipWithError(vremena()[kind].greska.toStdString().c_str());
    return;
  }
  double ukupno = 0;
  for (auto _ : state) {
    const auto pocetak = std::chrono::steady_clock::now();
    const bool ok = merenje == Merenje::Select      ? r->select()
                    : merenje == Merenje::Otvaranje ? r->otvaranje()
                                                    : r->traziSortiraj();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - pocetak).count();
    if (!ok) {
      state.SkipWithError("the register did not show every employee");
      return;
    }
    state.SetIterationTime(s);
    ukupno += s;
  }
  vremena()[kind].ms[merenje] = ukupno * 1000 / static_cast<double>(state.iterations());
}

bool sazetak() {
  bool uredu = true;
  std::printf("\nOpening the employee register over %d employees against a plain SELECT (goal: ratio <= %.0f)\n",
              kRadnika, kCilj);
  std::printf("%-11s %12s %12s %7s %16s  %s\n", "engine", "open [ms]", "select [ms]", "ratio", "find+sort [ms]",
              "result");
  for (const auto& [kind, v] : vremena()) {
    if (!v.greska.isEmpty() || v.ms.size() < 3) {
      std::printf("%-11s skipped: %s\n", nazivBaze(kind), qPrintable(v.greska));
      uredu = false;
      continue;
    }
    const double odnos = v.ms.at(Merenje::Otvaranje) / v.ms.at(Merenje::Select);
    uredu = uredu && odnos <= kCilj;
    std::printf("%-11s %12.1f %12.1f %7.2f %16.1f  %s\n", nazivBaze(kind), v.ms.at(Merenje::Otvaranje),
                v.ms.at(Merenje::Select), odnos, v.ms.at(Merenje::TraziSortiraj), odnos <= kCilj ? "ok" : "GOAL MISSED");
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
    for (const auto& [merenje, ime] : {std::pair{Merenje::Select, "BM_Select"}, {Merenje::Otvaranje, "BM_Registar"},
                                       {Merenje::TraziSortiraj, "BM_TraziSortiraj"}}) {
      bench::RegistrujMerenje(std::string(ime) + "/" + nazivBaze(kind), 10, meri, kind, merenje);
    }
  }
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  const bool uredu = sazetak();
  registri().clear();
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}
