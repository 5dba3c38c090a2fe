// How long the IOPPD file for sending takes for a month of 10,000 rows
// (SQLite), against writing the same bytes to a file directly. The rows are
// read once, as the IOPPD window holds them; the summary gives the ratio and
// whether it stays within three times the direct write.
#include "ProgramMerenja.h"
#include "app/SastavBaze.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "ioppd/FajlIOPPD.h"
#include "ioppd/OsnoviIsplate.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace orsek {
namespace {

constexpr int kRedova = 10000;
constexpr double kCilj = 3.0;

struct Mesec {
  QTemporaryDir folder;
  std::unique_ptr<Connection> db;
  PodaciIOPPD podaci;
  QByteArray bajtovi;
  QString greska;

  bool napravi() {
    const QString cs = test::newDatabase(DbKind::Embedded, folder.path(), greska);
    if (cs.isEmpty()) return false;
    db = std::make_unique<Connection>(cs);
    RegistrujTabeleKompanije();
    if (!db->open() || !NapraviPraznuBazu(*db) ||
        !db->execute(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec, Broj) VALUES ('2025', '03', 1)")) ||
        !db->execute(QStringLiteral(
            "INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, PeriodOd, PeriodDo, "
            "Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, PZdravstvo, PNezaposleni, PFondRada, Neto) "
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT 1, '2025', '03', substr('00000' || i, -5, 5), 1, '1234567890123', 'Prezime' || i || ' Ime', "
            "'2025-03-01 00:00:00', '2025-03-31 00:00:00', 1000 + i % 7, 27.5, 100, 0, 5, 0, 0, 5, 2, 868 FROM n")
                             .arg(kRedova - 1))) {
      greska = db->lastErrorText();
      return false;
    }
    if (!OtvoriIOPPD(*db, QStringLiteral("2025"), QStringLiteral("03"), podaci, PutanjaOsnovaIsplate())) {
      greska = db->lastErrorText();
      return false;
    }
    const std::optional<QByteArray> b = TekstFajlaIOPPD(podaci.redovi, {QStringLiteral("02999999"),
                                                                       QStringLiteral("2025"), QStringLiteral("03")},
                                                        greska);
    if (!b) return false;
    bajtovi = *b;
    return true;
  }
};

// Held until main() lets it go: its connection must close before the
// application object and the test databases go.
std::unique_ptr<Mesec>& drzaniMesec() {
  static std::unique_ptr<Mesec> m = std::make_unique<Mesec>();
  return m;
}

Mesec& mesec() { return *drzaniMesec(); }

double g_program = -1, g_obicno = -1;

// Each round writes the file both ways, taking turns going first; the
// program's time is the benchmark's.
void meri(benchmark::State& state) {
  static bool napravljen = mesec().napravi();
  if (!napravljen) {
    state.SkipWithError(mesec().greska.toStdString().c_str());
    return;
  }
  const QString putanja = mesec().folder.filePath(QStringLiteral("ioppd.csv"));
  const ZaglavljeFajlaIOPPD z{QStringLiteral("02999999"), QStringLiteral("2025"), QStringLiteral("03")};
  double ukupno[2] = {0, 0};
  int krug = 0;
  for (auto _ : state) {
    double ms[2] = {0, 0};
    bool uspeh = true;
    const auto jednom = [&](bool programom) {
      QElapsedTimer sat;
      sat.start();
      if (programom) {
        QString greska;
        uspeh = SnimiIOPPDFajl(putanja, mesec().podaci.redovi, z, greska) && uspeh;
      } else {
        QFile f(putanja);
        uspeh = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                f.write(mesec().bajtovi) == mesec().bajtovi.size() && uspeh;
      }
      ms[programom ? 0 : 1] = static_cast<double>(sat.nsecsElapsed()) / 1e6;
    };
    bench::Naizmenicno(krug++, [&] { jednom(true); }, [&] { jednom(false); });
    if (!uspeh) state.SkipWithError("the file could not be written");
    state.SetIterationTime(ms[0] / 1000.0);
    ukupno[0] += ms[0];
    ukupno[1] += ms[1];
  }
  g_program = ukupno[0] / static_cast<double>(state.iterations());
  g_obicno = ukupno[1] / static_cast<double>(state.iterations());
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  bench::ProgramMerenja program(argc, argv);
  test::installRecordingMessageHandler();
  bench::RegistrujMerenje("BM_FileAndPlain/SQLite", 10, meri);
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  const bool uredu = g_program > 0 && g_obicno > 0 && g_program / g_obicno <= kCilj;
  std::printf("\nThe IOPPD file of a month of %d rows against writing its bytes directly (goal: ratio <= %.0f)\n",
              kRedova, kCilj);
  std::printf("%12s %12s %7s  %s\n", "file [ms]", "plain [ms]", "ratio", "result");
  if (g_program > 0 && g_obicno > 0)
    std::printf("%12.2f %12.2f %7.2f  %s\n", g_program, g_obicno, g_program / g_obicno, uredu ? "ok" : "GOAL MISSED");
  std::fflush(stdout);
  drzaniMesec().reset();
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}
