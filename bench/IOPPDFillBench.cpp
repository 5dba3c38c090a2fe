// How long the fill of the IOPPD report takes from a run of 10,000 lines, on
// SQLite and on PostgreSQL, against a plain write of the same rows: the rows
// of the earlier fill deleted and as many rows inserted by one prepared
// statement in one transaction. The summary at the end gives the ratio and
// whether it stays within three times the plain write.
#include "BazaMerenja.h"
#include "ProgramMerenja.h"
#include "app/SastavBaze.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "ioppd/PitanjaIOPPD.h"
#include "ioppd/PopuniIOPPD.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace orsek {
namespace {

using bench::nazivBaze;

constexpr int kLinija = 10000;
constexpr double kCilj = 3.0;

class Da : public PitanjaIOPPD {
 public:
  int pitaj(const QString&, int, const QString&) override { return vbYes; }
};

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    NovoZaglavlje z;
    z.Broj = 1;
    z.Godina = z.UGodini = QStringLiteral("2025");
    z.Mesec = z.UMesecu = QStringLiteral("03");
    z.Od = QDate(2025, 3, 1);
    z.Do = QDate(2025, 3, 31);
    z.Fond = 176;
    if (!UpisiNovoZaglavlje(*m_db, z)) return pad(m_db->lastErrorText());
    // Lines of pay, every tenth with sick leave, every seventh with travel costs.
    const QString kod = m_kind == DbKind::Server ? QStringLiteral("lpad(i::text, 4, '0')")
                                                 : QStringLiteral("substr('000' || i, -4, 4)");
    if (!m_db->execute(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Fond, Bruto, Porez, PioIznos, "
                                      "NezaposleniIznos, Nezaposleni_posl_izn, Neto, BolovanjeDo60Sati, "
                                      "BrutoPutniTroskovi, NetoPutniTroskovi) "
                                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "SELECT 1, %2, 1, 176, 1000 + i % 7, 27, 100, 5, 5, 868, "
                                      "CASE WHEN i % 10 = 0 THEN 16 ELSE 0 END, CASE WHEN i % 7 = 0 THEN 50 ELSE 0 END, "
                                      "CASE WHEN i % 7 = 0 THEN 43 ELSE 0 END FROM n")
                           .arg(kLinija - 1)
                           .arg(kod)))
      return pad(m_db->lastErrorText());
    m_stope.gPorezOslobodjen = Money::fromUnits(700);
    m_stope.gPorezGornjaGranica = Money::fromUnits(1000);
    m_stope.gPorezStopa2 = Money::fromUnits(9);
    m_stope.gPorezStopa3 = Money::fromUnits(15);
    m_stope.gStopaPrireza = Money::fromUnits(13);
    m_podesavanja.gProcBolDo60 = m_podesavanja.gProcBolOd60 = 100;
    if (!program()) return false;
    // The plain write repeats the rows the fill wrote.
    if (!m_redovi.open(*m_db, QStringLiteral("SELECT * FROM IOPPD"))) return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    return true;
  }

  bool program() {
    const KontekstPopune kt{*m_db, m_stope, m_podesavanja, m_tekuci, m_pitanja};
    return PopuniIOPPD(kt, QStringLiteral("2025"), QStringLiteral("03"), false, false).has_value() ||
           pad(QStringLiteral("the fill failed: ") + m_db->lastErrorText());
  }

  bool obicno() {
    Transaction t(*m_db);
    if (!m_db->execute(QStringLiteral("DELETE FROM IOPPD WHERE Broj = 1"))) return pad(m_db->lastErrorText());
    QStringList kolone, mesta;
    for (int i = 0; i < m_redovi.fieldCount(); ++i) {
      kolone << m_redovi.fieldName(i);
      mesta << QStringLiteral("?");
    }
    Statement upis(*m_db, QStringLiteral("INSERT INTO IOPPD (%1) VALUES (%2)").arg(kolone.join(u','), mesta.join(u',')));
    QVariantList red;
    for (m_redovi.moveFirst(); !m_redovi.eof(); m_redovi.moveNext()) {
      red.clear();
      for (int i = 0; i < m_redovi.fieldCount(); ++i) red << m_redovi.value(i);
      if (!upis.execute(red)) return pad(m_db->lastErrorText());
    }
    return t.commit() || pad(m_db->lastErrorText());
  }

 private:
  Stope m_stope;
  Podesavanja m_podesavanja;
  TekuciObracun m_tekuci;
  Da m_pitanja;
  Recordset m_redovi;
};

bench::BazePoMotoru<Baza>& baze() {
  static bench::BazePoMotoru<Baza> b;
  return b;
}

struct Mera {
  double program = -1;
  double obicno = -1;
  QString greska;
};
std::map<DbKind, Mera>& mere() {
  static std::map<DbKind, Mera> m;
  return m;
}

void meri(benchmark::State& state, DbKind kind, bool programom) {
  Mera& mera = mere()[kind];
  QString greska;
  Baza* b = baze().baza(kind, greska);
  if (b == nullptr) {
    mera.greska = greska;
    state.SkipWithError(greska.toStdString().c_str());
    return;
  }
  (programom ? mera.program : mera.obicno) = bench::meriRucno(
      state, [b, programom] { return programom ? b->program() : b->obicno(); }, [b] { return b->greska(); },
      mera.greska);
}

bool sazetak() {
  bool uredu = true;
  std::printf("\nThe IOPPD fill of a run of %d lines against a plain write of its rows (goal: ratio <= %.0f)\n",
              kLinija, kCilj);
  std::printf("%-11s %12s %12s %7s  %s\n", "engine", "fill [ms]", "plain [ms]", "ratio", "result");
  for (const auto& [kind, m] : mere()) {
    if (m.program > 0 && m.obicno > 0) {
      const double odnos = m.program / m.obicno;
      uredu = uredu && odnos <= kCilj;
      std::printf("%-11s %12.1f %12.1f %7.2f  %s\n", nazivBaze(kind), m.program, m.obicno, odnos,
                  odnos <= kCilj ? "ok" : "GOAL MISSED");
    } else {
      uredu = false;
      std::printf("%-11s %12s %12s %7s  skipped: %s\n", nazivBaze(kind), "-", "-", "-", qPrintable(m.greska));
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
  test::installRecordingMessageHandler();
  for (DbKind kind : {DbKind::Embedded, DbKind::Server}) {
    for (bool programom : {false, true}) {
      const std::string ime = std::string(programom ? "BM_Fill/" : "BM_Plain/") + nazivBaze(kind);
      benchmark::RegisterBenchmark(ime.c_str(), meri, kind, programom)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(5);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const bool uredu = sazetak();
  baze().clear();
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}
