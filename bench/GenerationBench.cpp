// How long generating and calculating a new payroll run takes for 1,000 and
// 10,000 active employees, on SQLite and on PostgreSQL, against the floor set
// by the database itself: writing the same number of Obracun lines with one
// prepared statement in one transaction. The generation should stay within
// three times that floor on each engine; the summary at the end says whether
// it does.
#include "ProgramMerenja.h"
#include "PodaciGenerisanja.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/PitanjaObracuna.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Statement.h"
#include "foundation/SystemMessage.h"
#include "foundation/Transaction.h"
#include "ioppd/TabeleIOPPD.h"
#include "support/PostgresCluster.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orsek {
namespace {

using bench::nazivBaze;

constexpr int kBrojObracuna = 1;
constexpr double kCilj = 3.0;  // generation may take at most this many times the plain write

// Messages of the system (the error report) while a benchmark runs: any one
// means something failed.
int gSistemskePoruke = 0;
QString gPoslednjaSistemskaPoruka;

/// Answers the calculation's questions without a window: OK to a message, No
/// to a question, and counts every one, since a clean generation shows none.
class BrojacPitanja : public PitanjaObracuna {
 public:
  int pitaj(const QString& tekst, int stil) override {
    ++m_broj;
    if (m_prvo.isEmpty()) m_prvo = tekst;
    return (stil & 7) == vbYesNo ? vbNo : vbOK;
  }
  int broj() const { return m_broj; }
  const QString& prvo() const { return m_prvo; }
  void obrisi() {
    m_broj = 0;
    m_prvo.clear();
  }

 private:
  int m_broj = 0;
  QString m_prvo;
};

QVariant novac(const Money& m) { return QVariant::fromValue(m); }

/// One payroll database of one engine and size: the rate tables with the
/// rates of 2022, the payment bases 1 and 4, the saved header of run 1 for
/// May 2024, the employees, and the lines of one generation kept in memory
/// for the plain write.
class Priprema {
 public:
  Priprema(DbKind kind, int brojRadnika) : m_kind(kind), m_brojRadnika(brojRadnika) {
    m_tekuci.gTekucaGodina = QStringLiteral("2024");
    m_tekuci.gTekuciMesec = QStringLiteral("05");
  }

  /// Builds the database and runs one generation to warm it up and to keep
  /// its lines; false with the reason in greska().
  bool napravi() {
    if (!otvori()) return false;
    if (!tabele() || !stope() || !zaglavlje() || !radnici()) return neuspeh(m_db->lastErrorText());
    if (!generisi()) return false;
    return zapamtiLinije();
  }

  const QString& greska() const { return m_greska; }
  int brojRadnika() const { return m_brojRadnika; }

  /// Empties run 1 so that the next generation starts from a header without lines.
  bool obrisiLinije() {
    if (!m_db->execute(QStringLiteral("DELETE FROM Obracun WHERE Broj = ?"), {kBrojObracuna}))
      return neuspeh(QStringLiteral("DELETE: ") + m_db->lastErrorText());
    // Dead rows of the earlier rounds would otherwise slow the later ones down
    // on PostgreSQL, for both measurements alike but unevenly.
    if (m_kind == DbKind::Server && !m_db->execute(QStringLiteral("VACUUM Obracun")))
      return neuspeh(QStringLiteral("VACUUM: ") + m_db->lastErrorText());
    return true;
  }

  /// One generation of run 1; false (with the message it showed) when it
  /// failed or told the user anything.
  bool generisi() {
    m_pitanja.obrisi();
    gSistemskePoruke = 0;
    m_upozorenja.clear();
    KontekstGenerisanja kt{*m_db, m_stope, m_tekuci, m_podesavanja, m_pitanja, QDate(2024, 6, 10),
                           QStringLiteral("2024")};
    const bool ok = NapraviObracunRadnika(kt, kBrojObracuna, &m_upozorenja);
    if (!ok) return neuspeh(QStringLiteral("NapraviObracunRadnika returned false: ") + m_pitanja.prvo());
    if (m_pitanja.broj() > 0) return neuspeh(QStringLiteral("the generation showed a message: ") + m_pitanja.prvo());
    if (gSistemskePoruke > 0) return neuspeh(QStringLiteral("a system message was shown: ") + gPoslednjaSistemskaPoruka);
    return true;
  }

  /// The plain write: the lines of the warm-up generation inserted with one
  /// prepared statement in one transaction.
  bool upisiLinije() {
    Transaction transakcija(*m_db);
    if (!transakcija.isActive()) return neuspeh(m_db->lastErrorText());
    Statement upis(*m_db, m_insert);
    for (const QVariantList& red : m_linije)
      if (!upis.execute(red)) return neuspeh(QStringLiteral("INSERT: ") + m_db->lastErrorText());
    if (!transakcija.commit()) return neuspeh(m_db->lastErrorText());
    return true;
  }

  /// True when run 1 holds one line per active employee.
  bool proveriLinije() {
    const std::optional<QVariant> n =
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {kBrojObracuna});
    if (!n || n->toInt() != m_brojRadnika)
      return neuspeh(QStringLiteral("run 1 holds %1 lines instead of %2").arg(n ? n->toInt() : -1).arg(m_brojRadnika));
    return true;
  }

  int brojKolona() const { return m_brojKolona; }
  /// Lines of the warm-up generation with a gross above 0 (most of them: the
  /// benchmark should calculate real pay, not empty lines).
  int brojPlacenih() const { return m_placenih; }
  int brojUpozorenja() const { return static_cast<int>(m_upozorenja.size()); }

 private:
  bool neuspeh(const QString& tekst) {
    m_greska = tekst;
    return false;
  }

  bool otvori() {
    QString cs;
    if (m_kind == DbKind::Server) {
      test::PostgresCluster* cluster = test::PostgresCluster::shared();
      if (cluster == nullptr) return neuspeh(QStringLiteral("PostgreSQL cannot start: ") + test::PostgresCluster::startError());
      const QString ime = QStringLiteral("orsek_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(m_brojRadnika);
      if (!cluster->createDatabase(ime)) return neuspeh(QStringLiteral("CREATE DATABASE ") + ime + QStringLiteral(" failed"));
      cs = cluster->connectionString(ime);
    } else {
      if (!m_folder.isValid()) return neuspeh(QStringLiteral("no temporary folder"));
      cs = QStringLiteral("Provider=SQLite;Data Source=") +
           QDir(m_folder.path()).filePath(QStringLiteral("obracun%1.db").arg(m_brojRadnika));
    }
    m_db = std::make_unique<Connection>(cs);
    if (!m_db->open(OpenMode::CreateIfMissing)) return neuspeh(QStringLiteral("open: ") + m_db->lastErrorText());
    return true;
  }

  bool tabele() {
    for (const QString& sql : {SqlTabeleDoprinosi(m_kind), SqlTabeleDoprinosiSifre(m_kind), SqlTabelePorezGodisnji(m_kind),
                               SqlTabeleIOPPDOsnov(m_kind), SqlTabeleRadnik(m_kind), SqlTabeleObracun0(m_kind),
                               SqlTabeleObracun(m_kind)})
      if (!m_db->execute(sql)) return false;
    return true;
  }

  // The rates of 2022 to September 2024 with payment bases 1 and 4, and
  // the header of run 1 for May 2024.
  bool stope() { return test::upisiStope2022(*m_db) && test::upisiOsnoveIsplate(*m_db); }
  bool zaglavlje() { return UpisiNovoZaglavlje(*m_db, test::zaglavljeMaj2024()); }

  // The active employees "0000".. of every kind the generation tells apart,
  // all with an employment start, and one inactive employee in twenty on top
  // (who gets no line).
  bool radnici() {
    Transaction transakcija(*m_db);
    Statement upis(*m_db, QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Aktivan, Status, "
                                         "Koeficijent, Plata, NetoPlata, NedeljnoRadnoVreme, StazObracunaj, staz_god, "
                                         "staz_mes, staz_dan, DatumZaposlenja) VALUES (?, ?, ?, '003', ?, ?, ?, ?, "
                                         "?, ?, ?, ?, ?, ?, ?)"));
    auto dodaj = [&](const QString& sifra, bool aktivan, int i) {
      int status = 1;
      Money koeficijent = Money::fromUnits(1) + Money::fromRaw(2500) * (i % 9);  // 1.00 .. 3.00
      Money plata;
      Money netoPlata;
      int sati = 40;
      bool stazObracunaj = false;
      switch (i % 10) {
        case 4:
        case 5:  // agreed gross
          plata = Money::fromUnits(800 + 10 * (i % 60));
          koeficijent = Money::fromUnits(1);
          break;
        case 6:  // agreed net
          netoPlata = Money::fromUnits(600 + 5 * (i % 80));
          koeficijent = Money::fromUnits(1);
          break;
        case 7:  // status 2, half time
          status = 2;
          sati = 20;
          break;
        case 8:  // pensioner, every other one with agreed gross
          status = 5;
          if (i % 20 == 8) plata = Money::fromUnits(500 + i % 100);
          break;
        case 9:  // service allowance counted in the gross
          stazObracunaj = true;
          break;
        default:  // by coefficient
          break;
      }
      const QDate zaposlen = QDate(1995 + i % 29, 1 + i % 12, 1 + i % 28);
      return upis.execute({sifra, QStringLiteral("Prezime%1").arg(i), QStringLiteral("Ime%1").arg(i), aktivan, status,
                           novac(koeficijent), novac(plata), novac(netoPlata), sati, stazObracunaj, i % 6, i % 12,
                           i % 30, zaposlen});
    };
    for (int i = 0; i < m_brojRadnika; ++i)
      if (!dodaj(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), true, i)) return false;
    for (int i = 0; i < m_brojRadnika / 20; ++i)
      if (!dodaj(QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')), false, i)) return false;
    return transakcija.commit();
  }

  // Keeps the lines of the warm-up generation with the values bound as the
  // generation binds them (text, flag, whole number or amount), and the
  // INSERT of every column of Obracun.
  bool zapamtiLinije() {
    if (!proveriLinije()) return false;
    Recordset rs;
    if (!rs.open(*m_db, QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? ORDER BY Radnik"), {kBrojObracuna}))
      return neuspeh(m_db->lastErrorText());
    m_brojKolona = rs.fieldCount();
    QStringList kolone;
    QStringList znaci;
    std::vector<int> vrste;  // 0 text, 1 flag, 2 whole number, 3 amount
    for (int i = 0; i < rs.fieldCount(); ++i) {
      const QString ime = rs.fieldName(i);
      if (!isSqlIdentifier(ime)) return neuspeh(QStringLiteral("column name ") + ime);
      kolone << ime;
      znaci << QStringLiteral("?");
      const int tip = rs.fieldType(i).id();
      if (ime.compare(u"Radnik", Qt::CaseInsensitive) == 0 || ime.compare(u"Opstina", Qt::CaseInsensitive) == 0)
        vrste.push_back(0);
      else if (ime.compare(u"StazObracunaj", Qt::CaseInsensitive) == 0)
        vrste.push_back(1);
      else if (tip == QMetaType::Int || tip == QMetaType::LongLong || tip == QMetaType::Short || tip == QMetaType::UInt ||
               tip == QMetaType::ULongLong || tip == QMetaType::UShort)
        vrste.push_back(2);
      else
        vrste.push_back(3);
    }
    m_insert = QStringLiteral("INSERT INTO Obracun (%1) VALUES (%2)").arg(kolone.join(u", "), znaci.join(u", "));
    m_linije.clear();
    m_linije.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      QVariantList red;
      red.reserve(kolone.size());
      for (int i = 0; i < kolone.size(); ++i) {
        const QVariant v = rs.value(i);
        switch (vrste[i]) {
          case 0:
            red << (v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString()));
            break;
          case 1:
            red << QVariant(v.toBool());
            break;
          case 2:
            red << QVariant(v.toInt());
            break;
          default:
            red << novac(Money::fromVariant(v).value_or(Money()));
        }
      }
      if (rs.money(u"Bruto") > Money()) ++m_placenih;
      m_linije.push_back(std::move(red));
    }
    return true;
  }

  DbKind m_kind;
  int m_brojRadnika;
  QTemporaryDir m_folder;
  std::unique_ptr<Connection> m_db;
  Stope m_stope;
  TekuciObracun m_tekuci;
  Podesavanja m_podesavanja = test::podrazumevanaPodesavanja();
  BrojacPitanja m_pitanja;
  QStringList m_upozorenja;
  QString m_insert;
  std::vector<QVariantList> m_linije;
  int m_brojKolona = 0;
  int m_placenih = 0;
  QString m_greska;
};

/// One database per engine and size, shared by its two benchmarks; nullptr
/// with the reason when it could not be built.
std::map<std::pair<int, int>, std::unique_ptr<Priprema>>& pripremljene() {
  static std::map<std::pair<int, int>, std::unique_ptr<Priprema>> baze;
  return baze;
}

Priprema* priprema(DbKind kind, int brojRadnika, QString& greska) {
  auto& baze = pripremljene();
  static std::map<std::pair<int, int>, QString> greske;
  const std::pair<int, int> kljuc{static_cast<int>(kind), brojRadnika};
  if (const auto g = greske.find(kljuc); g != greske.end()) {
    greska = g->second;
    return nullptr;
  }
  auto& baza = baze[kljuc];
  if (!baza) {
    auto nova = std::make_unique<Priprema>(kind, brojRadnika);
    if (!nova->napravi()) {
      greska = greske[kljuc] = nova->greska();
      baze.erase(kljuc);
      return nullptr;
    }
    baza = std::move(nova);
  }
  return baza.get();
}

/// The mean time of one round of each measurement, for the summary.
struct Rezultat {
  double generisanje = -1;  // milliseconds
  double upis = -1;
  QString greska;
};
std::map<std::pair<int, int>, Rezultat>& rezultati() {
  static std::map<std::pair<int, int>, Rezultat> r;
  return r;
}

using Sat = std::chrono::steady_clock;
double sekunde(Sat::time_point od) { return std::chrono::duration<double>(Sat::now() - od).count(); }

void prekini(benchmark::State& state, Rezultat& rezultat, const QString& greska) {
  rezultat.greska = greska;
  state.SkipWithError(greska.toStdString().c_str());
}

// Times `radnja` on a run without lines, round after round, and gives the
// mean time of a round in milliseconds; a negative value when a round failed
// (the benchmark is then skipped with the reason). The lines left by the last
// round are checked as well.
template <typename Radnja>
double meri(benchmark::State& state, Rezultat& rezultat, Priprema& baza, Radnja radnja) {
  double ukupno = 0;
  for (auto _ : state) {
    if (!baza.obrisiLinije()) {
      prekini(state, rezultat, baza.greska());
      return -1;
    }
    const auto pocetak = Sat::now();
    const bool ok = radnja();
    const double s = sekunde(pocetak);
    if (!ok || !baza.proveriLinije()) {
      prekini(state, rezultat, baza.greska());
      return -1;
    }
    state.SetIterationTime(s);
    ukupno += s;
  }
  return ukupno * 1000 / static_cast<double>(state.iterations());
}

void BM_UpisLinija(benchmark::State& state, DbKind kind, int brojRadnika) {
  Rezultat& rezultat = rezultati()[{static_cast<int>(kind), brojRadnika}];
  QString greska;
  Priprema* baza = priprema(kind, brojRadnika, greska);
  if (baza == nullptr) return prekini(state, rezultat, greska);
  const double ms = meri(state, rezultat, *baza, [baza] { return baza->upisiLinije(); });
  if (ms < 0) return;
  rezultat.upis = ms;
  state.counters["lines"] = brojRadnika;
  state.counters["columns"] = baza->brojKolona();
  state.counters["paid"] = baza->brojPlacenih();
  state.SetItemsProcessed(state.iterations() * brojRadnika);
}

void BM_NapraviObracun(benchmark::State& state, DbKind kind, int brojRadnika) {
  Rezultat& rezultat = rezultati()[{static_cast<int>(kind), brojRadnika}];
  QString greska;
  Priprema* baza = priprema(kind, brojRadnika, greska);
  if (baza == nullptr) return prekini(state, rezultat, greska);
  const double ms = meri(state, rezultat, *baza, [baza] { return baza->generisi(); });
  if (ms < 0) return;
  rezultat.generisanje = ms;
  state.counters["lines"] = brojRadnika;
  state.counters["warnings"] = baza->brojUpozorenja();
  if (rezultat.upis > 0) {
    state.counters["baseline_ms"] = rezultat.upis;
    state.counters["ratio"] = rezultat.generisanje / rezultat.upis;
  }
  state.SetItemsProcessed(state.iterations() * brojRadnika);
}

// Prints the table of both times and their ratio; false when the goal is
// missed on a measured pair or a measurement failed (PostgreSQL that cannot
// start only says so).
bool ispisiSazetak(const std::vector<DbKind>& baze, const std::vector<int>& velicine) {
  bool uredu = true;
  std::printf("\nGeneration of a new run against the plain write of its lines (goal: ratio <= %.0f)\n", kCilj);
  std::printf("%-11s %9s %16s %14s %7s  %s\n", "engine", "employees", "generation [ms]", "baseline [ms]", "ratio",
              "result");
  for (DbKind kind : baze) {
    for (int n : velicine) {
      const auto it = rezultati().find({static_cast<int>(kind), n});
      if (it == rezultati().end()) continue;  // filtered out
      const Rezultat& r = it->second;
      if (r.generisanje > 0 && r.upis > 0) {
        const double odnos = r.generisanje / r.upis;
        const bool cilj = odnos <= kCilj;
        uredu = uredu && cilj;
        std::printf("%-11s %9d %16.1f %14.1f %7.2f  %s\n", nazivBaze(kind), n, r.generisanje, r.upis, odnos,
                    cilj ? "ok" : "GOAL MISSED");
      } else {
        const bool bezServera = r.greska.startsWith(QStringLiteral("PostgreSQL cannot start"));
        if (!r.greska.isEmpty() && !bezServera) uredu = false;
        auto ms = [](double v) { return v > 0 ? QString::number(v, 'f', 1) : QStringLiteral("-"); };
        std::printf("%-11s %9d %16s %14s %7s  %s\n", nazivBaze(kind), n, qPrintable(ms(r.generisanje)),
                    qPrintable(ms(r.upis)), "-",
                    r.greska.isEmpty() ? "not measured" : qPrintable(QStringLiteral("skipped: ") + r.greska));
      }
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
    ++gSistemskePoruke;
    gPoslednjaSistemskaPoruka = title + QStringLiteral(": ") + text;
    std::fprintf(stderr, "system message: %s\n", qPrintable(gPoslednjaSistemskaPoruka));
  });

  const std::vector<DbKind> baze{DbKind::Embedded, DbKind::Server};
  const std::vector<int> velicine{1000, 10000};
  for (DbKind kind : baze) {
    for (int n : velicine) {
      // Few rounds: one round of 10,000 lines on PostgreSQL takes seconds.
      const int krugova = n <= 1000 ? 10 : 3;
      const std::string ime = std::string("/") + nazivBaze(kind) + "/" + std::to_string(n);
      bench::RegistrujMerenje("BM_UpisLinija" + ime, krugova, BM_UpisLinija, kind, n);
      bench::RegistrujMerenje("BM_NapraviObracun" + ime, krugova, BM_NapraviObracun, kind, n);
    }
  }

  if (!bench::PokreniMerenja(argc, argv)) return 1;
  const bool uredu = ispisiSazetak(baze, velicine);
  pripremljene().clear();  // the connections close before the server stops
  test::PostgresCluster::stopShared();
  return uredu ? 0 : 1;
}
