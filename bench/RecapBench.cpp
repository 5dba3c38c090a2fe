// How long the recapitulation of a run of 10,000 lines (ORSEK_BENCH_LINIJA
// for another count) takes, from its lines and from its IOPPD report (the
// program's own fill, every column), on SQLite and on PostgreSQL. Each is set
// against its floor through sqlite3 and libpq. From the lines the floor is
// one grouped SELECT of the sums the recapitulation reads: the lines per
// employee status with their count, headcount and the parts of every kind of
// leave. From the report the floor is the least work that leaves the same
// rows (bench::ObicnaRekapitulacija): the report's rows read once, grouped by
// their group code, the rates read, the amounts worked out in memory and the
// contribution rows and Rekap written; before measuring, the floor is checked
// to leave exactly what the program leaves. The recapitulation from the
// report is measured right after the report's fill, as an accountant meets
// it. The summary at the end gives the ratios (goal: at most 2).
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "ObicneNaredbe.h"
#include "ProgramMerenja.h"
#include "SirovoCitanje.h"
#include "recap/PoglediIOPPD.h"

#include <cstdio>
#include <memory>

namespace orsek {
namespace {

const int kLinija = bench::BrojLinijaMerenja();
constexpr double kGranicaMs = 100000;
constexpr double kNajviseOdnos = 2;

enum class Izvor { Linije, IOPPD };
const char* imeIzvora(Izvor i) {
  return i == Izvor::Linije ? "from lines" : "from IOPPD";
}

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    if (!bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2024, 3, 1), kLinija)) return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db) || !m_mesec.popuniIOPPD() || !NapraviPogledeIOPPD(*m_db))
      return pad(QStringLiteral("the run's report was not filled: ") + m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db);
    const TekuciObracun& t = m_mesec.tekuci();
    m_rekapitulacija = std::make_unique<bench::ObicnaRekapitulacija>(
        *m_db, bench::OkvirRekapitulacije{t.gTekuciBroj, t.gTekucaGodina, t.gTekuciMesec, m_mesec.stope().gPorezStopa1,
                                          m_mesec.podesavanja().gProsecanBrutoPrGod});
    // The floor must leave what the program leaves; once each also loads
    // both connections' caches before the first round.
    if (!m_mesec.rekapituliraj()) return pad(QStringLiteral("the recapitulation failed: ") + m_db->lastErrorText());
    const auto programa = bench::IshodRekapitulacije(m_rekapitulacija->naredbe());
    if (!m_rekapitulacija->izvrsi()) return pad(QStringLiteral("the plain recapitulation failed"));
    if (programa.empty() || bench::IshodRekapitulacije(m_rekapitulacija->naredbe()) != programa)
      return pad(QStringLiteral("the plain recapitulation leaves other rows than the program's"));
    return true;
  }

  /// Before each recapitulation from the report, the report filled again as
  /// it was made, so that either way finds it as an accountant's first
  /// recapitulation after a fill does.
  bool pripremi(Izvor i) {
    if (i == Izvor::Linije) return true;
    if (!m_mesec.popuniIOPPD()) return pad(QStringLiteral("the run's report was not filled: ") + m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    return true;
  }

  bool program(Izvor i) {
    return (i == Izvor::Linije ? m_mesec.rekapitulirajIzObracuna() : m_mesec.rekapituliraj()) ||
           pad(m_db->lastErrorText());
  }

  /// The floor: from the lines one grouped SELECT of the sums the
  /// recapitulation reads, from the report the plain recapitulation.
  bool obicno(Izvor i) {
    if (i == Izvor::IOPPD) return m_rekapitulacija->izvrsi() || pad(QStringLiteral("the plain recapitulation failed"));
    const QString upit = QStringLiteral(
                             "SELECT Status, COUNT(*), SUM(CASE WHEN Bruto <> 0 THEN 1 ELSE 0 END), SUM(Bruto), "
                             "SUM(Neto), SUM(Doprinosi), SUM(Porez), SUM(UPlacenPorez), SUM(BolovanjeDo60), "
                             "SUM(BolovanjeOd60), SUM(Porodilje), SUM(Fond), ") +
                         deloviDopusta() +
                         QStringLiteral(" FROM Obracun WHERE Broj = ? GROUP BY Status ORDER BY Status");
    return m_sirovo->procitaj(upit, {1}) > 0 || pad(QStringLiteral("the plain SELECT read no rows"));
  }

 private:
  /// The tax and net of the hours of each kind of leave, line by line, as
  /// the recapitulation needs them (1.0 keeps SQLite from dividing whole numbers).
  static QString deloviDopusta() {
    QStringList delovi;
    for (const char* sati : {"BolovanjeDo60Sati", "BolovanjeOd60Sati", "PorodiljeSati"})
      delovi << QStringLiteral(
                    "SUM((Porez - UPlacenPorez) * %1 * 1.0 / NULLIF(Fond, 0)), "
                    "SUM(Neto * %1 * 1.0 / NULLIF(Fond, 0))")
                    .arg(QLatin1String(sati));
    return delovi.join(QStringLiteral(", "));
  }

  bench::MesecMerenja m_mesec;
  std::unique_ptr<bench::SirovoCitanje> m_sirovo;
  std::unique_ptr<bench::ObicnaRekapitulacija> m_rekapitulacija;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Izvor>;

bool sazetak() {
  std::printf("\nThe recapitulation of a run of %d lines against a grouped SELECT of its sums (goal: ratio <= %.0f)\n",
              kLinija, kNajviseOdnos);
  return Merenje::ispisi("source", imeIzvora, kGranicaMs, kNajviseOdnos);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Izvor::Linije, Izvor::IOPPD}, imeIzvora, sazetak);
}
