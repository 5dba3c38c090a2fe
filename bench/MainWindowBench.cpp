// How long the main window takes to show a run of 10,000 lines: its lines
// model opening the run (one query, every line and column in memory, the
// grid's columns resolved) against a plain SELECT of the same lines into
// memory, on SQLite and on PostgreSQL. The model should stay within twice
// that floor; the summary at the end says whether it does.
#include "ProgramMerenja.h"
#include "app/LinijeObracunaModel.h"
#include "app/OkruzenjeObracuna.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/SastavBaze.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "foundation/Statement.h"
#include "foundation/SystemMessage.h"
#include "foundation/Transaction.h"
#include "support/PostgresCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace orsek {
namespace {

using bench::nazivBaze;

constexpr int kBrojLinija = 10000;
constexpr double kCilj = 2.0;

class BezPitanja : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbNo; }
};

/// A company database of one engine made by the program's blank-database
/// builder, with 10,000 employees and one run holding a line for each.
class Baza {
 public:
  explicit Baza(DbKind kind) : m_kind(kind) {}

  bool napravi() {
    QString cs;
    if (m_kind == DbKind::Server) {
      test::PostgresCluster* cluster = test::PostgresCluster::shared();
      if (cluster == nullptr) return neuspeh(QStringLiteral("PostgreSQL cannot start: ") + test::PostgresCluster::startError());
      const QString ime = QStringLiteral("orsek_glavni_%1").arg(QCoreApplication::applicationPid());
      if (!cluster->createDatabase(ime)) return neuspeh(QStringLiteral("CREATE DATABASE failed"));
      cs = cluster->connectionString(ime);
    } else {
      cs = QStringLiteral("Provider=SQLite;Data Source=") + QDir(m_folder.path()).filePath(QStringLiteral("glavni.db"));
    }
    m_db = std::make_unique<Connection>(cs);
    if (!m_db->open(OpenMode::CreateIfMissing)) return neuspeh(m_db->lastErrorText());
    RegistrujTabeleKompanije();
    if (!NapraviPraznuBazu(*m_db)) return neuspeh(m_db->lastErrorText());
    NovoZaglavlje z;
    z.Broj = 1;
    z.Godina = z.UGodini = QStringLiteral("2024");
    z.Mesec = z.UMesecu = QStringLiteral("05");
    z.Od = QDate(2024, 5, 1);
    z.Do = QDate(2024, 5, 31);
    z.Datum = z.DatumIsplate = QDate(2024, 6, 10);
    z.Osnovica = z.Minimalac = Money::fromUnits(90);
    z.Fond = 176;
    if (!UpisiNovoZaglavlje(*m_db, z)) return neuspeh(m_db->lastErrorText());
    Transaction t(*m_db);
    Statement radnik(*m_db, QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Koeficijent) "
                                           "VALUES (?, ?, ?, '003', ?)"));
    Statement linija(*m_db, QStringLiteral(
                                "INSERT INTO Obracun (Broj, Radnik, Opstina, Koeficijent, Fond, Osnovica, "
                                "RedovanRadSati, RedovanRad, Bruto, Ukupno, Porez, PIO, PioIznos, Doprinosi, Neto) "
                                "VALUES (1, ?, '003', ?, 176, ?, 176, ?, ?, ?, ?, 10, ?, ?, ?)"));
    for (int i = 0; i < kBrojLinija; ++i) {

      const QString kod = QStringLiteral("%1").arg(i, 4, 36, QLatin1Char('0')).toUpper();
      const Money koef = Money::fromUnits(1) + Money::fromRaw(2500) * (i % 9);
      const Money bruto = Money::fromUnits(90).multiplied(koef) * 8;
      const Money porez = bruto.percent(Money::fromUnits(9));
      const Money pio = bruto.percent(Money::fromUnits(10));
      if (!radnik.execute({kod, QStringLiteral("Prezime%1").arg(i), QStringLiteral("Ime%1").arg(i), koef.toSqlValue()}) ||
          !linija.execute({kod, koef.toSqlValue(), bruto.toSqlValue(), bruto.toSqlValue(), bruto.toSqlValue(),
                           bruto.toSqlValue(), porez.toSqlValue(), pio.toSqlValue(), pio.toSqlValue(),
                           (bruto - porez - pio).toSqlValue()}))
        return neuspeh(m_db->lastErrorText());

    }
    if (!t.commit()) return neuspeh(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    // One round of each warms the caches for both alike.
    return select() && model();
  }

  /// The main window's way: the lines model opens the run.
  bool model() {
    const bool ok = m_model.otvori(*m_db, 1, 1) && m_model.rowCount() == kBrojLinija;
    return ok || neuspeh(QStringLiteral("the model holds %1 lines").arg(m_model.rowCount()));
  }

  /// The floor: the same query read into memory as it comes.
  bool select() {
    QSqlQuery q = m_db->newQuery();
    q.setForwardOnly(true);
    if (!q.prepare(UpitLinijaObracuna())) return neuspeh(m_db->lastErrorText());
    m_db->bindAll(q, {1});
    if (!q.exec()) return neuspeh(QStringLiteral("SELECT failed"));
    const std::vector<QVariantList> redovi = bench::RedoviUMemoriji(q);
    return static_cast<int>(redovi.size()) == kBrojLinija || neuspeh(QStringLiteral("the SELECT read too few lines"));
  }

  const QString& greska() const { return m_greska; }

 private:
  bool neuspeh(const QString& tekst) {
    m_greska = tekst;
    return false;
  }

  DbKind m_kind;
  QTemporaryDir m_folder;
  std::unique_ptr<Connection> m_db;
  Podesavanja m_podesavanja;
  Stope m_stope;
  TekuciObracun m_tekuci;
  BezPitanja m_pitanja;
  LinijeObracunaModel m_model{OkruzenjeObracuna{m_podesavanja, m_stope, m_tekuci, m_pitanja}};
  QString m_greska;
};

std::map<DbKind, std::unique_ptr<Baza>>& baze() {
  static std::map<DbKind, std::unique_ptr<Baza>> b;
  return b;
}

Baza* baza(DbKind kind, QString& greska) {
  static std::map<DbKind, QString> greske;
  if (auto g = greske.find(kind); g != greske.end()) {
    greska = g->second;
    return nullptr;
  }
  auto& b = baze()[kind];
  if (!b) {
    auto nova = std::make_unique<Baza>(kind);
    if (!nova->napravi()) {
      greska = greske[kind] = nova->greska();
      baze().erase(kind);
      return nullptr;
    }
    b = std::move(nova);
  }
  return b.get();
}

struct Rezultat {
  double model = -1;
  double select = -1;
  QString greska;
};
std::map<DbKind, Rezultat>& rezultati() {
  static std::map<DbKind, Rezultat> r;
  return r;
}

template <bool (Baza::*Radnja)()>
void meri(benchmark::State& state, DbKind kind, double Rezultat::*cilj) {
  Rezultat& rezultat = rezultati()[kind];
  QString greska;
  Baza* b = baza(kind, greska);
  if (b == nullptr) {
    rezultat.greska = greska;
    state.SkipWithError(greska.toStdString().c_str());
    return;
  }
  double ukupno = 0;
  for (auto _ : state) {
    const auto pocetak = std::chrono::steady_clock::now();
    const bool ok = (b->*Radnja)();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - pocetak).count();
    if (!ok) {
      rezultat.greska = b->greska();
      state.SkipWithError(b->greska().toStdString().c_str());
      return;
    }
    state.SetIterationTime(s);
    ukupno += s;
  }
  rezultat.*cilj = ukupno * 1000 / static_cast<double>(state.iterations());
  state.counters["lines"] = kBrojLinija;
}

void BM_Select(benchmark::State& state, DbKind kind) { meri<&Baza::select>(state, kind, &Rezultat::select); }
void BM_ModelLinija(benchmark::State& state, DbKind kind) { meri<&Baza::model>(state, kind, &Rezultat::model); }

bool ispisiSazetak() {
  bool uredu = true;
  std::printf("\nOpening a run of %d lines in the main window's model against a plain SELECT (goal: ratio <= %.0f)\n",
              kBrojLinija, kCilj);
  std::printf("%-11s %12s %12s %7s  %s\n", "engine", "model [ms]", "select [ms]", "ratio", "result");
  for (const auto& [kind, r] : rezultati()) {
    if (r.model > 0 && r.select > 0) {
      const double odnos = r.model / r.select;
      uredu = uredu && odnos <= kCilj;
      std::printf("%-11s %12.1f %12.1f %7.2f  %s\n", nazivBaze(kind), r.model, r.select, odnos,
                  odnos <= kCilj ? "ok" : "GOAL MISSED");
    } else {
      const bool bezServera = r.greska.startsWith(QStringLiteral("PostgreSQL cannot start"));
      if (!bezServera) uredu = false;
      std::printf("%-11s %12s %12s %7s  skipped: %s\n", nazivBaze(kind), "-", "-", "-", qPrintable(r.greska));
    }
  }
  std::fflush(stdout);
  return uredu;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  bench::ProgramMerenja program(argc, argv);
  setSystemMessageHandler([](MessageIcon, const QString& title, const QString& text) {
    std::fprintf(stderr, "system message: %s: %s\n", qPrintable(title), qPrintable(text));
  });
  for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
    const std::string ime = std::string("/") + nazivBaze(kind);
    bench::RegistrujMerenje("BM_Select" + ime, 10, BM_Select, kind);
    bench::RegistrujMerenje("BM_ModelLinija" + ime, 10, BM_ModelLinija, kind);
  }
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  const bool uredu = ispisiSazetak();
  baze().clear();
  test::PostgresCluster::stopShared();
  return uredu ? 0 : 1;
}
