// How long generating and calculating a new payroll run takes for 1,000,
// 10,000 and 100,000 active employees, on SQLite and on PostgreSQL, against
// the floor set by the database itself: the same Obracun lines inserted with
// the engine's own C interface (sqlite3, libpq), one prepared statement in one
// transaction (on PostgreSQL every line sent in one pipeline, its answers read
// at its end). The generation should stay within two times that floor on each
// engine; the summary at the end says whether it does, and shows the write of
// the same lines through our own Statement as well. The PostgreSQL cluster runs
// with the durability of a real server (fsync, synchronous commit and full-page
// writes on).
//
// With --peak-memory=N the program instead generates one run of N employees on
// SQLite (--peak-memory-server=N: on PostgreSQL) and prints the peak memory of
// the generation in this process (the high-water mark of the resident set,
// reset just before it) and of the whole process.
#include "PodaciGenerisanja.h"
#include "ProgramMerenja.h"
#include "RazmakKoraka.h"
#include "SiroviUpis.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/StopePoGodinama.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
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
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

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
constexpr double kCilj = 2.0;  // generation may take at most this many times the raw insert

// Messages of the system (the error report) while a benchmark runs: any one
// means something failed.
int gSistemskePoruke = 0;
QString gPoslednjaSistemskaPoruka;

/// Answers the calculation's questions without a window: OK to a message, No
/// to a question, and counts every one, since a clean generation shows none.
class BrojacPitanja : public PitanjaKorisniku {
 public:
  int pitaj(const QString& tekst, int stil, const QString&, const QString&) override {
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

QVariant novac(const Money& m) {
  return QVariant::fromValue(m);
}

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
  bool napravi(bool zapamti = true) {
    if (!otvori()) return false;
    if (!tabele() || !stope() || !zaglavlje() || !radnici()) return neuspeh(m_db->lastErrorText());
    // The warm-up told to a receiver that notes the longest stretch without a safe point.
    bench::RazmakKoraka razmak;
    if (!generisi(&razmak)) return false;
    razmak.kraj();
    bench::NajduziRazmaci()[std::string(nazivBaze(m_kind)) + " generation, " + std::to_string(m_brojRadnika) +
                            " employees"] = razmak;
    return !zapamti || zapamtiLinije();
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
  bool generisi(Napredak* napredak = nullptr) {
    m_pitanja.obrisi();
    gSistemskePoruke = 0;
    m_upozorenja.clear();
    KontekstGenerisanja kt{
        *m_db, m_stope, m_tekuci, m_podesavanja, m_pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
    const bool ok = NapraviObracunRadnika(kt, kBrojObracuna, &m_upozorenja, napredak);
    if (!ok) return neuspeh(QStringLiteral("NapraviObracunRadnika returned false: ") + m_pitanja.prvo());
    if (m_pitanja.broj() > 0) return neuspeh(QStringLiteral("the generation showed a message: ") + m_pitanja.prvo());
    if (gSistemskePoruke > 0)
      return neuspeh(QStringLiteral("a system message was shown: ") + gPoslednjaSistemskaPoruka);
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

  /// The floor: the lines of the warm-up generation inserted through the
  /// engine's own C interface.
  bool upisiSirovo() {
    const std::string greska = m_kind == DbKind::Server
                                   ? m_siroviPostgres->upisi(QStringLiteral("Obracun"), m_kolone, m_sirovi)
                                   : m_siroviSqlite->upisi(QStringLiteral("Obracun"), m_kolone, m_sirovi);
    if (!greska.empty()) return neuspeh(QStringLiteral("raw INSERT: ") + QString::fromStdString(greska));
    return true;
  }

  /// The durability settings the server runs with, for the summary.
  QString trajnost() {
    QStringList s;
    for (const char* ime : {"fsync", "synchronous_commit", "full_page_writes", "wal_level"})
      s << QString::fromLatin1(ime) + u'=' +
               m_db->scalar(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(ime)})
                   .value_or(QVariant())
                   .toString();
    return s.join(u", ");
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
      if (cluster == nullptr)
        return neuspeh(QStringLiteral("PostgreSQL cannot start: ") + test::PostgresCluster::startError());
      const QString ime =
          QStringLiteral("orsek_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(m_brojRadnika);
      if (!cluster->createDatabase(ime))
        return neuspeh(QStringLiteral("CREATE DATABASE ") + ime + QStringLiteral(" failed"));
      cs = cluster->connectionString(ime);
      m_pgKonekcija =
          QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=orsek").arg(cluster->port()).arg(ime).toStdString();
    } else {
      if (!m_folder.isValid()) return neuspeh(QStringLiteral("no temporary folder"));
      m_fajl = QDir(m_folder.path()).filePath(QStringLiteral("obracun%1.db").arg(m_brojRadnika));
      cs = QStringLiteral("Provider=SQLite;Data Source=") + m_fajl;
    }
    m_db = std::make_unique<Connection>(cs);
    if (!m_db->open(OpenMode::CreateIfMissing)) return neuspeh(QStringLiteral("open: ") + m_db->lastErrorText());
    return true;
  }

  bool tabele() {
    for (const QString& sql :
         {SqlTabeleDoprinosi(m_kind), SqlTabeleDoprinosiSifre(m_kind), SqlTabelePorezGodisnji(m_kind),
          SqlTabeleIOPPDOsnov(m_kind), SqlTabeleRadnik(m_kind), SqlTabeleObracun0(m_kind), SqlTabeleObracun(m_kind)})
      if (!m_db->execute(sql)) return false;
    return true;
  }

  // The rates of 2022 to September 2024 with payment bases 1 and 4, and
  // the header of run 1 for May 2024.
  bool stope() { return test::upisiStope2022(*m_db) && test::upisiOsnoveIsplate(*m_db); }
  bool zaglavlje() { return UpisiNovoZaglavlje(*m_db, test::zaglavljeMaj2024()); }

  bool radnici() { return test::upisiRadnikeSvihVrsta(*m_db, m_brojRadnika); }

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
      else if (tip == QMetaType::Int || tip == QMetaType::LongLong || tip == QMetaType::Short ||
               tip == QMetaType::UInt || tip == QMetaType::ULongLong || tip == QMetaType::UShort)
        vrste.push_back(2);
      else
        vrste.push_back(3);
    }
    m_insert = QStringLiteral("INSERT INTO Obracun (%1) VALUES (%2)").arg(kolone.join(u", "), znaci.join(u", "));
    m_kolone = kolone;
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
      m_sirovi.push_back(sirovRed(red));
      m_linije.push_back(std::move(red));
    }
    // The raw connection is opened once, outside the timed rounds, as the program's own is.
    if (m_kind == DbKind::Server)
      m_siroviPostgres = std::make_unique<bench::SiroviPostgres>(m_pgKonekcija);
    else
      m_siroviSqlite = std::make_unique<bench::SiroviSqlite>(m_fajl);
    return true;
  }

  // A line as the raw insert binds it: amounts as numbers on SQLite, every
  // value as the server's text on PostgreSQL.
  static bench::SiroviRed sirovRed(const QVariantList& red) {
    using V = bench::SirovaVrednost::Vrsta;
    bench::SiroviRed sirov(static_cast<size_t>(red.size()));
    for (int i = 0; i < red.size(); ++i) {
      const QVariant& v = red[i];
      bench::SirovaVrednost& s = sirov[static_cast<size_t>(i)];
      if (v.isNull()) continue;
      if (v.metaType() == QMetaType::fromType<Money>()) {
        const Money m = v.value<Money>();
        s.vrsta = V::Iznos;
        s.tekst = m.toSqlText().toStdString();
        s.broj = static_cast<double>(m.raw()) / 10000.0;
      } else if (v.metaType().id() == QMetaType::Bool) {
        s.vrsta = V::Ceo;
        s.ceo = v.toBool() ? 1 : 0;
        s.tekst = v.toBool() ? "t" : "f";
      } else if (v.metaType().id() == QMetaType::Int) {
        s.vrsta = V::Ceo;
        s.ceo = v.toInt();
        s.tekst = std::to_string(s.ceo);
      } else {
        s.vrsta = V::Tekst;
        s.tekst = v.toString().toStdString();
      }
    }
    return sirov;
  }

  DbKind m_kind;
  int m_brojRadnika;
  QString m_fajl;
  std::string m_pgKonekcija;
  QStringList m_kolone;
  std::vector<bench::SiroviRed> m_sirovi;
  std::unique_ptr<bench::SiroviSqlite> m_siroviSqlite;
  std::unique_ptr<bench::SiroviPostgres> m_siroviPostgres;
  QTemporaryDir m_folder;
  std::unique_ptr<Connection> m_db;
  StopePoGodinama m_stope;  // the rates of the run's year, read from the stored rows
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
  double sirovo = -1;
  QString greska;
};
std::map<std::pair<int, int>, Rezultat>& rezultati() {
  static std::map<std::pair<int, int>, Rezultat> r;
  return r;
}

using Sat = std::chrono::steady_clock;
double sekunde(Sat::time_point od) {
  return std::chrono::duration<double>(Sat::now() - od).count();
}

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

// Times one write of the warm-up generation's lines (`upis` of the prepared
// database) and keeps its mean in `polje` of the engine's and size's result.
void meriUpis(benchmark::State& state, DbKind kind, int brojRadnika, double Rezultat::*polje,
              bool (Priprema::*upis)()) {
  Rezultat& rezultat = rezultati()[{static_cast<int>(kind), brojRadnika}];
  QString greska;
  Priprema* baza = priprema(kind, brojRadnika, greska);
  if (baza == nullptr) return prekini(state, rezultat, greska);
  const double ms = meri(state, rezultat, *baza, [baza, upis] { return (baza->*upis)(); });
  if (ms < 0) return;
  rezultat.*polje = ms;
  state.counters["lines"] = brojRadnika;
  state.counters["columns"] = baza->brojKolona();
  state.counters["paid"] = baza->brojPlacenih();
  state.SetItemsProcessed(state.iterations() * brojRadnika);
}

void BM_UpisLinija(benchmark::State& state, DbKind kind, int brojRadnika) {
  meriUpis(state, kind, brojRadnika, &Rezultat::upis, &Priprema::upisiLinije);
}

void BM_SiroviUpis(benchmark::State& state, DbKind kind, int brojRadnika) {
  meriUpis(state, kind, brojRadnika, &Rezultat::sirovo, &Priprema::upisiSirovo);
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
  if (rezultat.sirovo > 0) {
    state.counters["raw_ms"] = rezultat.sirovo;
    state.counters["ratio"] = rezultat.generisanje / rezultat.sirovo;
  }
  state.SetItemsProcessed(state.iterations() * brojRadnika);
}

// Prints the table of the three times and the ratio of the generation to the
// raw insert; false when the goal is missed on a measured pair or a
// measurement failed (PostgreSQL that cannot start only says so).
bool ispisiSazetak(const std::vector<DbKind>& baze, const std::vector<int>& velicine) {
  bool uredu = true;
  auto ms = [](double v) { return v > 0 ? QString::number(v, 'f', 1) : QStringLiteral("-"); };
  std::printf("\nGeneration of a new run against the raw C-interface insert of its lines (goal: ratio <= %.0f)\n",
              kCilj);
  std::printf("%-11s %9s %16s %9s %14s %12s %9s  %s\n", "engine", "employees", "generation [ms]", "raw [ms]",
              "Statement [ms]", "gen / raw", "St / raw", "result");
  for (DbKind kind : baze) {
    for (int n : velicine) {
      const auto it = rezultati().find({static_cast<int>(kind), n});
      if (it == rezultati().end()) continue;  // filtered out
      const Rezultat& r = it->second;
      const QString odnosUpisa =
          r.upis > 0 && r.sirovo > 0 ? QString::number(r.upis / r.sirovo, 'f', 2) : QStringLiteral("-");
      if (r.generisanje > 0 && r.sirovo > 0) {
        const double odnos = r.generisanje / r.sirovo;
        const bool cilj = odnos <= kCilj;
        uredu = uredu && cilj;
        std::printf("%-11s %9d %16.1f %9.1f %14s %12.2f %9s  %s\n", nazivBaze(kind), n, r.generisanje, r.sirovo,
                    qPrintable(ms(r.upis)), odnos, qPrintable(odnosUpisa), cilj ? "ok" : "GOAL MISSED");
      } else {
        const bool bezServera = r.greska.startsWith(QStringLiteral("PostgreSQL cannot start"));
        if (!r.greska.isEmpty() && !bezServera) uredu = false;
        std::printf("%-11s %9d %16s %9s %14s %12s %9s  %s\n", nazivBaze(kind), n, qPrintable(ms(r.generisanje)),
                    qPrintable(ms(r.sirovo)), qPrintable(ms(r.upis)), "-", qPrintable(odnosUpisa),
                    r.greska.isEmpty() ? "not measured" : qPrintable(QStringLiteral("skipped: ") + r.greska));
      }
    }
  }
  for (const auto& [kljuc, baza] : pripremljene()) {
    if (kljuc.first == static_cast<int>(DbKind::Server)) {
      std::printf("PostgreSQL cluster: %s\n", qPrintable(baza->trajnost()));
      break;
    }
  }
  std::fflush(stdout);
  return uredu;
}

// A line of /proc/self/status in kibibytes (its "kB"; "VmHWM", "VmRSS"); -1 when absent.
long statusKb(const char* kljuc) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& red : f.readAll().split('\n'))
    if (red.startsWith(kljuc)) return red.mid(red.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
  return -1;
}

// One generation of `brojRadnika` employees on the engine, with the peak of
// its resident memory: the high-water mark is reset (clear_refs 5) after the
// database is made, the warm-up lines deleted and the freed heap given back,
// so it shows what the generation itself holds.
int meriMemoriju(DbKind kind, int brojRadnika) {
  Priprema baza(kind, brojRadnika);
  if (!baza.napravi(false) || !baza.obrisiLinije()) {
    std::fprintf(stderr, "%s\n", qPrintable(baza.greska()));
    return 1;
  }
  // The heap the making of the database freed goes back to the system first,
  // so that the mark starts from what is really held.
  malloc_trim(0);
  const long pre = statusKb("VmRSS");
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  const bool resetovan = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
  reset.close();
  const auto pocetak = Sat::now();
  if (!baza.generisi() || !baza.proveriLinije()) {
    std::fprintf(stderr, "%s\n", qPrintable(baza.greska()));
    return 1;
  }
  const double s = sekunde(pocetak);
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  std::printf("Generation of %d employees on %s: %.1f ms\n", brojRadnika, nazivBaze(kind), s * 1000);
  std::printf("resident before: %.1f MB, peak during the generation (VmHWM%s): %.1f MB, growth %.1f MB\n",
              bench::megabajta(pre), resetovan ? " reset before it" : ", NOT reset",
              bench::megabajta(statusKb("VmHWM")), bench::megabajta(statusKb("VmHWM") - pre));
  std::printf("peak of the whole process (ru_maxrss, with the making of the database): %.1f MB\n",
              bench::megabajta(r.ru_maxrss));
  return 0;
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

  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg.startsWith("--peak-memory=")) return meriMemoriju(DbKind::Embedded, arg.mid(14).toInt());
    if (arg.startsWith("--peak-memory-server=")) {
      test::PostgresCluster::useServerDurability();
      const int kod = meriMemoriju(DbKind::Server, arg.mid(21).toInt());
      test::PostgresCluster::stopShared();
      return kod;
    }
  }

  // A real server's durability: the raw insert and the generation both wait
  // for their commit to reach the disk.
  test::PostgresCluster::useServerDurability();
  const std::vector<DbKind> baze{DbKind::Embedded, DbKind::Server};
  const std::vector<int> velicine{1000, 10000, 100000};
  for (DbKind kind : baze) {
    for (int n : velicine) {
      // Few rounds: one round of 10,000 lines on PostgreSQL takes seconds, of
      // 100,000 tens of seconds (run the program again for more samples).
      const int krugova = n <= 1000 ? 10 : n <= 10000 ? 3 : 1;
      const std::string ime = std::string("/") + nazivBaze(kind) + "/" + std::to_string(n);
      bench::RegistrujMerenje("BM_SiroviUpis" + ime, krugova, BM_SiroviUpis, kind, n);
      bench::RegistrujMerenje("BM_UpisLinija" + ime, krugova, BM_UpisLinija, kind, n);
      bench::RegistrujMerenje("BM_NapraviObracun" + ime, krugova, BM_NapraviObracun, kind, n);
    }
  }

  if (!bench::PokreniMerenja(argc, argv)) return 1;
  const bool uredu = ispisiSazetak(baze, velicine);
  bench::IspisiRazmake();
  pripremljene().clear();  // the connections close before the server stops
  test::PostgresCluster::stopShared();
  return uredu ? 0 : 1;
}
