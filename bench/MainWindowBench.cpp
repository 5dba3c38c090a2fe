// How long the main window's lines model takes to open a run of 10,000 lines
// (or as many as ORSEK_BENCH_LINIJA says, e.g. 100000) and give the text of
// every cell of its first screen, as the grid paints it, against the least
// work that gives the same screen: the run's lines counted and the grid's
// fields of one screen read through sqlite3 or libpq, each value turned into
// text, on SQLite and on PostgreSQL. The model should stay within 1.5 times
// that floor; the summary at the end says whether it does.
#include "BazaMerenja.h"
#include "EkranLinija.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "SirovoCitanje.h"
#include "app/LinijeObracunaModel.h"
#include "app/OkruzenjeObracuna.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/SqlIdentifier.h"

#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace orsek {
namespace {

const int kBrojLinija = [] {
  const int n = qEnvironmentVariableIntValue("ORSEK_BENCH_LINIJA");
  return n > 0 ? n : 10000;
}();
constexpr double kCilj = 1.5;
constexpr double kGranicaMs = 10000;

enum class Korak { Otvaranje };
const char* imeKoraka(Korak) {
  return "open a run";
}

class BezPitanja : public PitanjaKorisniku {
 public:
  using PitanjaKorisniku::pitaj;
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
    if (!bench::bezParalelnihRadnika(*m_db)) return pad(m_db->lastErrorText());
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db);
    m_upitEkrana = bench::upitEkranaLinija(tableColumns(*m_db, QStringLiteral("Obracun")));
    // One round of each warms the caches for both alike.
    return obicno(Korak::Otvaranje) && program(Korak::Otvaranje);
  }

  bool pripremi(Korak) { return true; }

  /// The main window's way: the lines model opens the run, and the grid
  /// asks for the text of every cell it shows on its first screen.
  bool program(Korak) {
    if (!m_model.otvori(*m_db, 1, 1) || m_model.rowCount() != kBrojLinija)
      return pad(QStringLiteral("the model holds %1 lines").arg(m_model.rowCount()));
    qsizetype znakova = 0;
    for (int red = 0; red < std::min(bench::kRedovaEkrana, m_model.rowCount()); ++red)
      for (int kolona = 0; kolona < m_model.columnCount(); ++kolona)
        if (KoloneLinija()[static_cast<size_t>(kolona)].deo != DeoGrida::Skrivena)
          znakova += m_model.data(m_model.index(red, kolona)).toString().size();
    return znakova > 0 || pad(QStringLiteral("the first screen shows no text"));
  }

  /// The floor: the lines counted and one screen's fields read, through the
  /// engine's C interface, each value then made into text.
  bool obicno(Korak) {
    if (bench::brojLinija(*m_sirovo) != kBrojLinija) return pad(QStringLiteral("the plain count is wrong"));
    if (m_sirovo->procitaj(m_upitEkrana, {1}) != std::min(bench::kRedovaEkrana, kBrojLinija))
      return pad(QStringLiteral("the plain SELECT read too few lines"));
    qsizetype znakova = 0;
    m_sirovo->obidji([&znakova](int, const bench::SirovoCitanje::Procitano& v) {
      switch (v.vrsta) {
        case bench::SirovoCitanje::Procitano::Vrsta::Null:
          return;
        case bench::SirovoCitanje::Procitano::Vrsta::Ceo:
          znakova += QString::number(v.ceo).size();
          return;
        case bench::SirovoCitanje::Procitano::Vrsta::Broj:
          znakova += QString::number(v.broj, 'f', 2).size();
          return;
        case bench::SirovoCitanje::Procitano::Vrsta::Tekst:
          znakova += QString::fromUtf8(v.tekst, static_cast<qsizetype>(v.duzina)).size();
          return;
      }
    });
    return znakova > 0 || pad(QStringLiteral("the plain screen shows no text"));
  }

 private:
  Podesavanja m_podesavanja;
  StopePoGodinama m_stope;
  TekuciObracun m_tekuci;
  BezPitanja m_pitanja;
  LinijeObracunaModel m_model{OkruzenjeObracuna{m_podesavanja, m_stope, m_tekuci, m_pitanja}};
  std::unique_ptr<bench::SirovoCitanje> m_sirovo;
  QString m_upitEkrana;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Korak>;

bool sazetak() {
  std::printf(
      "\nOpening a run of %d lines in the main window's model to its first screen's texts against a plain count "
      "and SELECT of one screen (goal: ratio <= %.1f)\n",
      kBrojLinija, kCilj);
  return Merenje::ispisi("step", imeKoraka, kGranicaMs, kCilj);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Korak::Otvaranje}, imeKoraka, sazetak);
}
