// What a clean opening of a large company file costs, with every page read
// beside it, and without that read (the result recorded beforehand, as the
// opening was when it read only the header and the catalogue); and how long
// the first write then waits for the read.
//
// The company is made once through the program (the blank company database,
// ORSEK_BENCH_RADNIKA employees (default 200; 10000 and 100000 are the sizes
// an office reports, the second only by hand, never in CI), the lines of
// run 1) and then grown to ORSEK_BENCH_MB megabytes (10^6 bytes; default
// 1000; 0 leaves it as made) of closed months by copying its runs, through
// sqlite3. The file is kept between runs in ORSEK_BENCH_FOLDER (default: a
// folder in the system's temporary folder). It is read whole once before the
// rounds, so that every round finds it in the system's cache.
//
// Each opening is a process of its own (--dete=citanje or --dete=bez and the
// file): the connection opened, the company checked as start-up checks it,
// the main window's data loaded (the migrations' probes, the rates, the run
// headers and the last run's lines); then the first write a user makes,
// the hours of the first line of the last run typed into the grid (a line
// edit, which takes the write lock at its begin). It prints the milliseconds
// to the end of the opening and to the end of the write, against
// `PRAGMA quick_check` of the same file.
#include "PodaciGenerisanja.h"
#include "ProgramMerenja.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/frmMain.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/StrazaUpisa.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace orsek {
namespace {

using Sat = std::chrono::steady_clock;

double ms(Sat::time_point od) {
  return std::chrono::duration<double, std::milli>(Sat::now() - od).count();
}

QString konekcija(const QString& fajl) {
  return QStringLiteral("Provider=SQLite;Data Source=") + fajl;
}

/// Answers every question of the main window with No.
class BezPitanja : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbNo; }
};

// One opening in this process, as start-up opens: the company checked, then
// the main window's data loaded. Prints "opening write" in milliseconds.
int jednoOtvaranje(const QString& fajl, bool citanje) {
  if (!citanje) ZapamtiNalazStrana(fajl, {NalazStrana::Stanje::Ispravan, {}});
  const auto pocetak = Sat::now();
  gKonekcijaString = konekcija(fajl);
  gTipKonekcije = static_cast<int>(DbKind::Embedded);
  gKonekcija = std::make_unique<Connection>(gKonekcijaString);
  const auto zatvori = qScopeGuard([] { gKonekcija.reset(); });
  BezPitanja pitanja;
  frmMain prozor;
  prozor.postaviPitanja(&pitanja);
  prozor.zavrsiProgram = [] {};
  if (!gKonekcija->open() || !ProveriBazuKompanije(*gKonekcija).isEmpty() || !prozor.ucitaj()) {
    std::fprintf(stderr, "the opening failed: %s\n", qPrintable(gKonekcija->lastErrorText()));
    return 3;
  }
  const double otvaranje = ms(pocetak);
  {
    IzmenaObracuna izmena(*gKonekcija, 1);
    if (!izmena.transakcija().isActive() ||
        !gKonekcija->execute(QStringLiteral("UPDATE Obracun SET GodisnjiSati = 8 WHERE Broj = 1 AND Radnik = "
                                            "(SELECT MIN(Radnik) FROM Obracun WHERE Broj = 1)")) ||
        !izmena.transakcija().commit()) {
      std::fprintf(stderr, "%s\n", qPrintable(gKonekcija->lastErrorText()));
      return 5;
    }
  }
  const double upis = ms(pocetak);
  std::printf("%.1f %.1f\n", otvaranje, upis);
  std::fflush(stdout);
  return 0;
}

bool izvrsi(sqlite3* db, const QString& sql) {
  char* greska = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &greska) == SQLITE_OK) return true;
  std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), greska);
  sqlite3_free(greska);
  return false;
}

QStringList kolone(sqlite3* db, const char* tabela) {
  QStringList imena;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(tabela)).toUtf8().constData(), -1,
                     &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    imena << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
  sqlite3_finalize(s);
  return imena;
}

// The runs and their lines copied under new numbers until the file has `mb` megabytes.
bool uvecaj(const QString& fajl, qint64 mb) {
  sqlite3* db = nullptr;
  if (sqlite3_open(fajl.toUtf8().constData(), &db) != SQLITE_OK) return false;
  bool ok = true;
  while (ok && bench::megabajtaIzBajtova(static_cast<double>(QFileInfo(fajl).size())) < static_cast<double>(mb)) {
    ok = izvrsi(db, QStringLiteral("BEGIN"));
    for (const char* tabela : {"Obracun0", "Obracun"}) {
      QStringList ostale = kolone(db, tabela);
      ostale.removeAll(QStringLiteral("Broj"));
      const QString spisak = ostale.join(QStringLiteral(", "));
      ok = ok &&
           izvrsi(db, QStringLiteral("INSERT INTO %1 (Broj, %2) SELECT Broj + (SELECT MAX(Broj) FROM Obracun0), %2 "
                                     "FROM %1")
                          .arg(QLatin1String(tabela), spisak));
    }
    ok = ok && izvrsi(db, QStringLiteral("COMMIT"));
  }
  sqlite3_close(db);
  return ok;
}

QString pripremi() {
  const QString folder = qEnvironmentVariableIsSet("ORSEK_BENCH_FOLDER")
                             ? qEnvironmentVariable("ORSEK_BENCH_FOLDER")
                             : QDir::temp().filePath(QStringLiteral("orsek-opening-bench"));
  const qint64 mb = qEnvironmentVariableIsSet("ORSEK_BENCH_MB") ? qEnvironmentVariableIntValue("ORSEK_BENCH_MB") : 1000;
  const int radnika =
      qEnvironmentVariableIsSet("ORSEK_BENCH_RADNIKA") ? qEnvironmentVariableIntValue("ORSEK_BENCH_RADNIKA") : 200;
  QDir().mkpath(folder);
  const QString fajl = QDir(folder).filePath(QStringLiteral("firma%1r%2mb.db").arg(radnika).arg(mb));
  if (QFile::exists(fajl)) return fajl;
  // A file is kept only once it is whole: it is made under another name.
  const QString novi = fajl + QStringLiteral(".novi");
  QFile::remove(novi);
  {
    Connection db(konekcija(novi));
    if (!db.open(OpenMode::CreateIfMissing) || !test::napraviPraznuKompaniju(db) ||
        !test::napuniKompanijuMaj2024(db, radnika)) {
      std::fprintf(stderr, "%s\n", qPrintable(db.lastErrorText()));
      return {};
    }
  }
  if (!uvecaj(novi, mb) || !QFile::rename(novi, fajl)) return {};
  return fajl;
}

double medijana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int merenja(const char* program) {
  const QString fajl = pripremi();
  if (fajl.isEmpty()) return 1;
  {
    QFile f(fajl);
    if (f.open(QIODevice::ReadOnly))
      while (!f.read(1 << 24).isEmpty()) {
      }
  }
  const auto pocetak = Sat::now();
  const NalazStrana nalaz = ProveriStraneFajla(fajl);
  const double celaProvera = ms(pocetak);
  std::printf("%s: %.0f MB; PRAGMA quick_check of the file: %.0f ms (%s)\n", qPrintable(fajl),
              bench::megabajtaIzBajtova(static_cast<double>(QFileInfo(fajl).size())), celaProvera,
              nalaz.stanje == NalazStrana::Stanje::Ispravan ? "sound" : qPrintable(nalaz.sqlite));
  constexpr int kKrugova = 3;
  std::vector<double> otvaranje[2];
  std::vector<double> upis[2];
  for (int krug = 0; krug < kKrugova; ++krug) {
    for (int vrsta = 0; vrsta < 2; ++vrsta) {
      QProcess p;
      p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      p.start(QString::fromLocal8Bit(program),
              {vrsta == 0 ? QStringLiteral("--dete=bez") : QStringLiteral("--dete=citanje"), fajl});
      if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "an opening failed (exit %d)\n", p.exitCode());
        return 2;
      }
      const QList<QByteArray> delovi = p.readAllStandardOutput().simplified().split(' ');
      if (delovi.size() < 2) return 2;
      otvaranje[vrsta].push_back(delovi[0].toDouble());
      upis[vrsta].push_back(delovi[1].toDouble());
    }
  }
  std::printf("%-44s %12s %18s\n", "", "opening (ms)", "first write (ms)");
  std::printf("%-44s %12.1f %18.1f\n", "without the read (the opening as it was)", medijana(otvaranje[0]),
              medijana(upis[0]));
  std::printf("%-44s %12.1f %18.1f\n", "every page read beside the opening", medijana(otvaranje[1]), medijana(upis[1]));
  return 0;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  const bool dete = argc == 3 && qstrncmp(argv[1], "--dete=", 7) == 0;
  orsek::bench::ProgramMerenja aplikacija(argc, argv, dete);
  if (dete) return orsek::jednoOtvaranje(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1] + 7, "citanje") == 0);
  return orsek::merenja(argv[0]);
}
