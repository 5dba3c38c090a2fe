// How long the recapitulation of a run of 10,000 lines takes, from its lines
// and from its IOPPD report, on SQLite and on PostgreSQL. Each is set against
// a plain grouped SELECT of the same sums: the lines per employee status with
// their leave parts, and the report's rows per group through its view. The
// summary at the end gives the ratios (goal: at most 3) and whether each
// stays well under a second.
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "ProgramMerenja.h"
#include "app/SastavBaze.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "database/PraznaBaza.h"
#include "foundation/Connection.h"
#include "recap/PoglediIOPPD.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace orsek {
namespace {

using bench::nazivBaze;

constexpr int kLinija = 10000;
constexpr double kGranicaMs = 500;  // "well under a second"
constexpr double kNajviseOdnos = 3;

enum class Izvor { Linije, IOPPD };
const char* imeIzvora(Izvor i) { return i == Izvor::Linije ? "from lines" : "from IOPPD"; }

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    const QString kod = sifraIzBroja();
    const QString brojevi = BazaMerenja::brojevi(kLinija);
    // A run of 2024 with every tenth line on sick leave for a quarter of the
    // month and every hundredth a new hire, and its IOPPD report.
    const bool ok =
        m_db->execute(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, UGodini, UMesecu, Fond) "
                                     "VALUES (1, '2024', '03', '2024', '03', 176)")) &&
        m_db->execute(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Fond, Bruto, Neto, Doprinosi, Porez, "
                                     "BolovanjeDo60, BolovanjeDo60Sati) ") +
                      brojevi +
                      QStringLiteral("SELECT 1, %1, CASE WHEN i % 100 = 0 THEN 2 ELSE 1 END, 176, 1000 + i % 7, "
                                     "700 + i % 5, 105, 90, CASE WHEN i % 10 = 0 THEN 250 ELSE 0 END, "
                                     "CASE WHEN i % 10 = 0 THEN 44 ELSE 0 END FROM n")
                          .arg(kod)) &&
        m_db->execute(QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Mjesec, Godina, Broj) VALUES (1, '03', '2024', 1)")) &&
        m_db->execute(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Status, KontirId, "
                                     "Bruto, Porez, PIO, Nezaposleni, PNezaposleni, Neto, Broj) "
                                     "SELECT 1, '2024', '03', Radnik, 1, 1, '003', Bruto, Porez, 100, 5, 5, Neto, 1 "
                                     "FROM Obracun WHERE Broj = 1")) &&
        NapraviPogledeIOPPD(*m_db);
    if (!ok) return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    m_tekuci.gTekuciBroj = 1;
    m_tekuci.gTekucaGodina = QStringLiteral("2024");
    m_tekuci.gTekuciMesec = QStringLiteral("03");
    return true;
  }

  bool pripremi(Izvor) { return true; }

  bool program(Izvor i) {
    const KontekstRekapitulacije k{*m_db, m_tekuci, m_podesavanja, Money::fromUnits(9), nullptr, {}};
    const RezultatRekapitulacije r = i == Izvor::Linije ? RekapitulacijaIzObracuna(k) : RekapitulacijaIzIOPPD(k);
    return r.uspeh || pad(m_db->lastErrorText());
  }

  /// The floor: one grouped SELECT of the sums the recapitulation reads.
  bool obicno(Izvor i) {
    if (i == Izvor::IOPPD)
      return procitaj(QStringLiteral("SELECT * FROM IOPPDRekapZbirnoKont2023 WHERE Broj = 1 ORDER BY KontirId"));
    return procitaj(QStringLiteral(
        "SELECT Status, SUM(Bruto), SUM(Neto), SUM(Doprinosi), SUM(Porez), SUM(UPlacenPorez), SUM(BolovanjeDo60), "
        "SUM(BolovanjeOd60), SUM(Porodilje), SUM((Porez - UPlacenPorez) * BolovanjeDo60Sati / NULLIF(Fond, 0)), "
        "SUM(Neto * BolovanjeDo60Sati / NULLIF(Fond, 0)) FROM Obracun WHERE Broj = 1 GROUP BY Status ORDER BY Status"));
  }

 private:
  bool procitaj(const QString& sql) {
    const int redova = procitajSve(sql);
    return redova > 0 || (redova == 0 && pad(QStringLiteral("no rows")));
  }

  Podesavanja m_podesavanja;
  TekuciObracun m_tekuci;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Izvor>;

bool sazetak() {
  std::printf("\nThe recapitulation of a run of %d lines against a grouped SELECT of its sums "
              "(goal: ratio <= %.0f, program < %.0f ms)\n",
              kLinija, kNajviseOdnos, kGranicaMs);
  return Merenje::ispisi("source", imeIzvora, kGranicaMs, kNajviseOdnos);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  bench::ProgramMerenja program(argc, argv);
  test::installRecordingMessageHandler();
  Merenje::registruj({Izvor::Linije, Izvor::IOPPD}, imeIzvora);
  if (!bench::PokreniMerenja(argc, argv)) return 1;
  const bool uredu = sazetak();
  Merenje::ocisti();
  test::dropTestDatabases();
  test::shutDownSharedServices();
  return uredu ? 0 : 1;
}
