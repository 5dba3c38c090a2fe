// How long the main window takes to show a run of 10,000 lines (or as many
// as ORSEK_BENCH_LINIJA says, e.g. 100000): its lines model opening the run
// (one query, the grid's columns of every line in memory and resolved)
// against the lines' SELECT of every column read into memory through
// sqlite3 or libpq, on SQLite and on PostgreSQL. The model should stay within
// twice that floor; the summary at the end says whether it does.
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "SirovoCitanje.h"
#include "app/LinijeObracunaModel.h"
#include "app/OkruzenjeObracuna.h"
#include "app/PitanjaGlavnogProzora.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Poruka.h"

#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace orsek {
namespace {

const int kBrojLinija = [] {
  const int n = qEnvironmentVariableIntValue("ORSEK_BENCH_LINIJA");
  return n > 0 ? n : 10000;
}();
constexpr double kCilj = 2.0;
constexpr double kGranicaMs = 10000;

enum class Korak { Otvaranje };
const char* imeKoraka(Korak) {
  return "open a run";
}

class BezPitanja : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbNo; }
};

/// A company database of one engine made by the program's blank-database
/// builder, with 10,000 employees and one run holding a line for each, every
/// column of it filled as a run fills it.
class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    const QString radnici = QStringLiteral(
                                "INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Koeficijent) "
                                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "SELECT %2, 'Prezime' || i, 'Ime' || i, '003', 1 + (i % 9) * 0.25 FROM n")
                                .arg(kBrojLinija - 1)
                                .arg(bench::MesecMerenja::sifra(m_kind, kBrojLinija));
    if (!m_db->execute(radnici) || !bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2024, 5, 1), kBrojLinija))
      return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db);
    // One round of each warms the caches for both alike.
    return obicno(Korak::Otvaranje) && program(Korak::Otvaranje);
  }

  bool pripremi(Korak) { return true; }

  /// The main window's way: the lines model opens the run.
  bool program(Korak) {
    const bool ok = m_model.otvori(*m_db, 1, 1) && m_model.rowCount() == kBrojLinija;
    return ok || pad(QStringLiteral("the model holds %1 lines").arg(m_model.rowCount()));
  }

  /// The floor: the same query read into memory as it comes, through the
  /// engine's C interface.
  bool obicno(Korak) {
    return m_sirovo->procitaj(UpitLinijaObracuna(), {1}) == kBrojLinija ||
           pad(QStringLiteral("the plain SELECT read too few lines"));
  }

 private:
  Podesavanja m_podesavanja;
  Stope m_stope;
  TekuciObracun m_tekuci;
  BezPitanja m_pitanja;
  LinijeObracunaModel m_model{OkruzenjeObracuna{m_podesavanja, m_stope, m_tekuci, m_pitanja}};
  std::unique_ptr<bench::SirovoCitanje> m_sirovo;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Korak>;

bool sazetak() {
  std::printf("\nOpening a run of %d lines in the main window's model against a plain SELECT (goal: ratio <= %.0f)\n",
              kBrojLinija, kCilj);
  return Merenje::ispisi("step", imeKoraka, kGranicaMs, kCilj);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Korak::Otvaranje}, imeKoraka, sazetak);
}
