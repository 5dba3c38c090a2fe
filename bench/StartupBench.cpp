// How long start-up takes to the painted main window of a company of 100,000
// employees (ORSEK_BENCH_RADNIKA for another count) whose current run is
// closed, on SQLite and on PostgreSQL, and how much memory the program then
// holds; against a plain Qt window: a QTableView over a plain model filled
// through sqlite3 or libpq with the same rows and columns (the main window's
// lines query), painted the same way.
//
// Each start is a process of its own, so that its time and its resident
// memory are its alone: the program started with --dete=program or
// --dete=obicno and the company's connection string measures one start from
// its main() to the painted window and prints the time and VmRSS and VmHWM
// of /proc/self/status. The rounds start the plain window and the program one
// after the other; the summary gives the least and the median ratio.
//
// The company is made once through the program (the blank company database,
// the rates, the employees, the generation of run 1, which is then closed).
// The SQLite file is kept between runs in ORSEK_BENCH_FOLDER (default: a
// folder in the system's temporary folder); the PostgreSQL database lives on
// the benchmark's own cluster and is made anew each run.
#include "BazaMerenja.h"
#include "PodaciGenerisanja.h"
#include "ProgramMerenja.h"
#include "app/GridObracuna.h"
#include "app/LinijeObracunaModel.h"
#include "app/frmMain.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/PitanjaObracuna.h"
#include "calculation/Stope.h"
#include "dialogs/UgradnjaProzora.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "support/TestEnvironment.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableView>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orsek {
namespace {

using Sat = std::chrono::steady_clock;

const int kRadnika = [] {
  const int n = qEnvironmentVariableIntValue("ORSEK_BENCH_RADNIKA");
  return n > 0 ? n : 100000;
}();
constexpr int kKrugova = 3;
constexpr double kCilj = 2.0;
constexpr double kNajviseMb = 150;
constexpr int kSirina = 1280;
constexpr int kVisina = 800;

/// The resident memory of this process now and at its peak, in MB.
std::pair<double, double> memorija() {
  QFile f(QStringLiteral("/proc/self/status"));
  double rss = -1;
  double hwm = -1;
  if (!f.open(QIODevice::ReadOnly)) return {rss, hwm};
  for (const QByteArray& red : f.readAll().split('\n')) {
    const QList<QByteArray> delovi = red.simplified().split(' ');
    if (delovi.size() < 2) continue;
    if (delovi[0] == "VmRSS:") rss = bench::megabajta(delovi[1].toDouble());
    if (delovi[0] == "VmHWM:") hwm = bench::megabajta(delovi[1].toDouble());
  }
  return {rss, hwm};
}

/// The plain model: every value's text in one buffer, as it came.
class ObicanModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = {}) const override { return m_redova; }
  int columnCount(const QModelIndex& = {}) const override { return m_kolona; }
  QVariant data(const QModelIndex& i, int uloga) const override {
    if (uloga != Qt::DisplayRole || !i.isValid()) return {};
    const size_t c = static_cast<size_t>(i.row()) * static_cast<size_t>(m_kolona) + static_cast<size_t>(i.column());
    return QString::fromUtf8(m_tekst.data() + m_pocetak[c], m_pocetak[c + 1] - m_pocetak[c]);
  }
  QVariant headerData(int s, Qt::Orientation o, int uloga) const override {
    if (uloga != Qt::DisplayRole) return {};
    return o == Qt::Horizontal ? m_naslovi.value(s) : QVariant(s + 1);
  }

  /// The rows of run `broj`, through sqlite3 or libpq; false on failure.
  bool procitaj(const ConnectionString& cs, int broj) {
    return cs.kind() == DbKind::Server ? izPostgresa(cs, broj) : izSqlite(cs, broj);
  }

 private:
  void dodaj(const char* t, size_t n) {
    m_tekst.append(t, n);
    m_pocetak.push_back(static_cast<qsizetype>(m_tekst.size()));
  }

  bool izSqlite(const ConnectionString& cs, int broj) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(cs.dataSource().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return false;
    }
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db, UpitLinijaObracuna().toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_bind_int(s, 1, broj);
      m_kolona = sqlite3_column_count(s);
      for (int k = 0; k < m_kolona; ++k) m_naslovi << QString::fromUtf8(sqlite3_column_name(s, k));
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int k = 0; k < m_kolona; ++k)
          dodaj(reinterpret_cast<const char*>(sqlite3_column_text(s, k)),
                static_cast<size_t>(sqlite3_column_bytes(s, k)));
        ++m_redova;
      }
      ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
  }

  bool izPostgresa(const ConnectionString& cs, int broj) {
    const std::string info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                 .arg(cs.host())
                                 .arg(cs.port())
                                 .arg(cs.catalog(), cs.user())
                                 .toStdString();
    PGconn* pg = PQconnectdb(info.c_str());
    bool ok = PQstatus(pg) == CONNECTION_OK;
    if (ok) {
      QString upit;
      for (const QChar c : UpitLinijaObracuna()) upit += c == u'?' ? QStringLiteral("$1") : QString(c);
      const std::string parametar = std::to_string(broj);
      const char* vrednosti[] = {parametar.c_str()};
      PGresult* r = PQexecParams(pg, upit.toUtf8().constData(), 1, nullptr, vrednosti, nullptr, nullptr, 0);
      ok = PQresultStatus(r) == PGRES_TUPLES_OK;
      if (ok) {
        m_kolona = PQnfields(r);
        for (int k = 0; k < m_kolona; ++k) m_naslovi << QString::fromUtf8(PQfname(r, k));
        m_redova = PQntuples(r);
        for (int red = 0; red < m_redova; ++red)
          for (int k = 0; k < m_kolona; ++k) dodaj(PQgetvalue(r, red, k), static_cast<size_t>(PQgetlength(r, red, k)));
      }
      PQclear(r);
    }
    PQfinish(pg);
    return ok;
  }

  int m_redova = 0;
  int m_kolona = 0;
  QStringList m_naslovi;
  std::string m_tekst;
  std::vector<qsizetype> m_pocetak{0};
};

/// Answers every question of the main window with OK or No.
class BezPitanja : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbNo; }
};

/// One start in this process: the plain window or the program's main window,
/// from main() to the window painted. Prints "ms rss hwm rows".
int jedanStart(int argc, char** argv, Sat::time_point pocetak, bool program, const QString& konekcija) {
  bench::ProgramMerenja aplikacija(argc, argv, true);
  int redova = -1;
  QImage slika;
  if (program) {
    gKonekcijaString = konekcija;
    gTipKonekcije = static_cast<int>(ConnectionString(konekcija).kind());
    gKonekcija = std::make_unique<Connection>(konekcija);
    if (!gKonekcija->open()) {
      std::fprintf(stderr, "%s\n", qPrintable(gKonekcija->lastErrorText()));
      return 3;
    }
    BezPitanja pitanja;
    auto prozor = std::make_unique<frmMain>();
    prozor->postaviPitanja(&pitanja);
    prozor->zavrsiProgram = [] {};
    if (!prozor->ucitaj()) return 4;
    prozor->resize(kSirina, kVisina);
    prozor->show();
    slika = prozor->grab().toImage();
    if (auto* grid = prozor->findChild<GridObracuna*>()) redova = grid->grid().model()->rowCount();
    const double ms = std::chrono::duration<double, std::milli>(Sat::now() - pocetak).count();
    const auto [rss, hwm] = memorija();
    std::printf("%.1f %.1f %.1f %d\n", ms, rss, hwm, redova);
    std::fflush(stdout);
    prozor.reset();
    gKonekcija.reset();
    return 0;
  }
  ObicanModel model;
  if (!model.procitaj(ConnectionString(konekcija), 1)) return 3;
  QTableView prozor;
  prozor.setModel(&model);
  prozor.resize(kSirina, kVisina);
  prozor.show();
  slika = prozor.grab().toImage();
  const double ms = std::chrono::duration<double, std::milli>(Sat::now() - pocetak).count();
  const auto [rss, hwm] = memorija();
  std::printf("%.1f %.1f %.1f %d\n", ms, rss, hwm, model.rowCount());
  std::fflush(stdout);
  return 0;
}

/// The company database of one engine: made once through the program.
class Firma : public bench::BazaMerenja {
 public:
  explicit Firma(DbKind kind) : BazaMerenja(kind) {}

  /// The company's connection string; empty with the reason in greska().
  QString napravi() {
    if (m_kind == DbKind::Embedded) {
      const QString folder = qEnvironmentVariableIsSet("ORSEK_BENCH_FOLDER")
                                 ? qEnvironmentVariable("ORSEK_BENCH_FOLDER")
                                 : QDir::temp().filePath(QStringLiteral("orsek-startup-bench"));
      QDir().mkpath(folder);
      const QString fajl = QDir(folder).filePath(QStringLiteral("firma%1.db").arg(kRadnika));
      const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + fajl;
      // A file is kept only once the company is whole: it is made under another name.
      if (QFile::exists(fajl)) return cs;
      const QString privremeni = fajl + QStringLiteral(".novi");
      QFile::remove(privremeni);
      m_db = std::make_unique<Connection>(QStringLiteral("Provider=SQLite;Data Source=") + privremeni);
      if (!m_db->open(OpenMode::CreateIfMissing) || !napuni()) return {};
      m_db.reset();
      if (QFile::rename(privremeni, fajl)) return cs;
      pad(QStringLiteral("cannot name ") + fajl);
      return {};
    }
    QString greska;
    const QString cs = test::newDatabase(m_kind, m_folder.path(), greska);
    if (cs.isEmpty()) {
      pad(greska);
      return {};
    }
    m_db = std::make_unique<Connection>(cs);
    if (!m_db->open() || !napuni()) return {};
    m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    m_db.reset();
    return cs;
  }

 private:
  class BezPitanjaObracuna : public PitanjaObracuna {
   public:
    int pitaj(const QString&, int stil) override { return (stil & 7) == vbYesNo ? vbNo : vbOK; }
  };

  bool napuni() {
    RegistrujTabeleKompanije();
    // The blank company brings rates of its own; the generation takes those of 2022.
    if (!NapraviPraznuBazu(*m_db)) return pad(m_db->lastErrorText());
    for (const char* tabela : {"Doprinosi", "IOPPDOsnov", "PorezGodisnji"})
      if (!m_db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabela))) return pad(m_db->lastErrorText());
    if (!test::upisiStope2022(*m_db) || !test::upisiOsnoveIsplate(*m_db) ||
        !UpisiNovoZaglavlje(*m_db, test::zaglavljeMaj2024()) || !test::upisiRadnikeSvihVrsta(*m_db, kRadnika))
      return pad(m_db->lastErrorText());
    Stope stope;
    TekuciObracun tekuci;
    tekuci.gTekucaGodina = QStringLiteral("2024");
    tekuci.gTekuciMesec = QStringLiteral("05");
    Podesavanja podesavanja = test::podrazumevanaPodesavanja();
    BezPitanjaObracuna pitanja;
    KontekstGenerisanja kt{*m_db, stope, tekuci, podesavanja, pitanja, QDate(2024, 6, 10), QStringLiteral("2024")};
    if (!NapraviObracunRadnika(kt, 1)) return pad(QStringLiteral("the generation failed: ") + m_db->lastErrorText());
    // Closed as the run menu closes it: the run's flag, which the window reads.
    if (!m_db->execute(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = 1"), {true}))
      return pad(m_db->lastErrorText());
    return true;
  }
};

/// One round's result of a start: time in ms, resident memory now and at its peak in MB.
struct Start {
  double ms = 0;
  double rss = 0;
  double hwm = 0;
};

bool pokreniDete(const QString& program, const QString& vrsta, const QString& cs, Start& s, QString& greska) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, {QStringLiteral("--dete=") + vrsta, cs});
  const bool zavrseno = p.waitForFinished(600000);
  if (p.error() == QProcess::FailedToStart) {
    // QProcess's own child reports a failed exec with 255: the start never ran.
    greska = QStringLiteral("the %1 start could not run: %2").arg(vrsta, p.errorString());
    return false;
  }
  if (!zavrseno || p.exitStatus() == QProcess::CrashExit) {
    greska = zavrseno ? QStringLiteral("the %1 start crashed with signal %2").arg(vrsta).arg(p.exitCode())
                      : QStringLiteral("the %1 start did not end: %2").arg(vrsta, p.errorString());
    return false;
  }
  if (p.exitCode() != 0) {
    greska = QStringLiteral("the %1 start ended with %2").arg(vrsta).arg(p.exitCode());
    return false;
  }
  const QStringList d = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(u' ');
  if (d.size() < 4 || d[3].toInt() != kRadnika) {
    greska = QStringLiteral("the %1 start showed %2 rows").arg(vrsta, d.value(3));
    return false;
  }
  s = {d[0].toDouble(), d[1].toDouble(), d[2].toDouble()};
  return true;
}

double medijana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int merenja(int argc, char** argv) {
  bench::ProgramMerenja aplikacija(argc, argv);
  test::installRecordingMessageHandler();
  const QString ovaj = QCoreApplication::applicationFilePath();
  bool uredu = true;
  std::printf(
      "Start-up to the painted main window of a company of %d employees with a closed run, against a plain\n"
      "QTableView over the same rows read through sqlite3/libpq; each start a process of its own\n"
      "(goal: ratio <= %.0f, resident memory < %.0f MB)\n",
      kRadnika, kCilj, kNajviseMb);
  std::printf("%-11s %7s %12s %12s %7s %7s %10s %10s %10s  %s\n", "engine", "rounds", "program [ms]", "plain [ms]",
              "min", "median", "RSS [MB]", "HWM [MB]", "plain RSS", "result");
  std::fflush(stdout);
  for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
    Firma firma(kind);
    const QString cs = firma.napravi();
    if (cs.isEmpty()) {
      std::printf("%-11s skipped: %s\n", bench::nazivBaze(kind), qPrintable(firma.greska()));
      uredu = false;
      continue;
    }
    std::vector<Start> programa;
    std::vector<Start> obicnih;
    QString greska;
    // One start of each first, so that both find the file in the system's cache.
    Start zagrevanje;
    bool ok = pokreniDete(ovaj, QStringLiteral("obicno"), cs, zagrevanje, greska) &&
              pokreniDete(ovaj, QStringLiteral("program"), cs, zagrevanje, greska);
    for (int k = 0; ok && k < kKrugova; ++k) {
      Start o;
      Start p;
      bench::Naizmenicno(
          k, [&] { ok = ok && pokreniDete(ovaj, QStringLiteral("program"), cs, p, greska); },
          [&] { ok = ok && pokreniDete(ovaj, QStringLiteral("obicno"), cs, o, greska); });
      obicnih.push_back(o);
      programa.push_back(p);
    }
    if (!ok) {
      std::printf("%-11s skipped: %s\n", bench::nazivBaze(kind), qPrintable(greska));
      uredu = false;
      continue;
    }
    std::vector<double> odnosi;
    std::vector<double> p;
    std::vector<double> o;
    std::vector<double> rss;
    std::vector<double> hwm;
    std::vector<double> obicanRss;
    for (size_t i = 0; i < programa.size(); ++i) {
      odnosi.push_back(programa[i].ms / obicnih[i].ms);
      p.push_back(programa[i].ms);
      o.push_back(obicnih[i].ms);
      rss.push_back(programa[i].rss);
      hwm.push_back(programa[i].hwm);
      obicanRss.push_back(obicnih[i].rss);
    }
    const double srednji = medijana(odnosi);
    const bool cilj = srednji <= kCilj && medijana(rss) < kNajviseMb;
    uredu = uredu && cilj;
    std::printf("%-11s %7zu %12.1f %12.1f %7.2f %7.2f %10.1f %10.1f %10.1f  %s\n", bench::nazivBaze(kind),
                programa.size(), medijana(p), medijana(o), *std::min_element(odnosi.begin(), odnosi.end()), srednji,
                medijana(rss), medijana(hwm), medijana(obicanRss), cilj ? "ok" : "GOAL MISSED");
    std::fflush(stdout);
  }
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  const auto pocetak = orsek::Sat::now();
  orsek::UgradiProzore();
  if (argc == 3 && qstrncmp(argv[1], "--dete=", 7) == 0) {
    const bool program = qstrcmp(argv[1] + 7, "program") == 0;
    const QString konekcija = QString::fromLocal8Bit(argv[2]);
    int n = 1;
    return orsek::jedanStart(n, argv, pocetak, program, konekcija);
  }
  return orsek::merenja(argc, argv);
}
