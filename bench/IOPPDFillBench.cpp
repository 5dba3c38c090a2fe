// How long the fill of the IOPPD report takes from a run of 10,000 lines
// (ORSEK_BENCH_LINIJA for another count), on SQLite and on PostgreSQL,
// against a plain write of the same rows through sqlite3 and libpq: the rows
// of the earlier fill deleted and the rows the fill wrote, every column of
// them, inserted by one prepared statement in one transaction. The summary
// at the end gives the ratio and whether it stays within twice the plain write.
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "ProgramMerenja.h"
#include "SirovoCitanje.h"

#include <cstdio>
#include <memory>

namespace orsek {
namespace {

const int kLinija = bench::BrojLinijaMerenja();
constexpr double kCilj = 2.0;
constexpr double kGranicaMs = 100000;

enum class Korak { Popuna };
const char* imeKoraka(Korak) { return "IOPPD fill"; }

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    if (!bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2025, 3, 1), kLinija)) return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db) || !program(Korak::Popuna)) return false;
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    // The plain write repeats the rows the fill wrote.
    m_upis = std::make_unique<bench::PonovljeniUpis>(*m_db);
    return m_upis->zapamti(QStringLiteral("IOPPD"), QStringLiteral("SELECT * FROM IOPPD WHERE Broj = 1"), kLinija) ||
           pad(QStringLiteral("the fill's rows could not be read back"));
  }

  bool pripremi(Korak) { return true; }

  bool program(Korak) {
    return m_mesec.popuniIOPPD() || pad(QStringLiteral("the fill failed: ") + m_db->lastErrorText());
  }

  bool obicno(Korak) { return m_upis->ponovi("DELETE FROM IOPPD WHERE Broj = 1", m_greska); }

 private:
  bench::MesecMerenja m_mesec;
  std::unique_ptr<bench::PonovljeniUpis> m_upis;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Korak>;

bool sazetak() {
  std::printf("\nThe IOPPD fill of a run of %d lines against a plain write of its rows (goal: ratio <= %.0f)\n",
              kLinija, kCilj);
  return Merenje::ispisi("step", imeKoraka, kGranicaMs, kCilj);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Korak::Popuna}, imeKoraka, sazetak);
}
