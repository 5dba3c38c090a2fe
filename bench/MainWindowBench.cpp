// How long the main window takes to show a run of 10,000 lines (or as many
// as ORSEK_BENCH_LINIJA says, e.g. 100000): its lines model opening the run
// (one query, every line and column in memory, the grid's columns resolved)
// against the same SELECT read into memory through sqlite3 or libpq, on
// SQLite and on PostgreSQL. The model should stay within twice that floor;
// the summary at the end says whether it does.
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "SirovoCitanje.h"
#include "app/LinijeObracunaModel.h"
#include "app/OkruzenjeObracuna.h"
#include "app/PitanjaGlavnogProzora.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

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
const char* imeKoraka(Korak) { return "open a run"; }

class BezPitanja : public PitanjaGlavnogProzora {
 public:
  using PitanjaGlavnogProzora::pitaj;
  int pitaj(const QString&, int, const QString&, const QString&) override { return vbNo; }
};

/// A company database of one engine made by the program's blank-database
/// builder, with 10,000 employees and one run holding a line for each.
class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    NovoZaglavlje z;
    z.Broj = 1;
    z.Godina = z.UGodini = QStringLiteral("2024");
    z.Mesec = z.UMesecu = QStringLiteral("05");
    z.Od = QDate(2024, 5, 1);
    z.Do = QDate(2024, 5, 31);
    z.Datum = z.DatumIsplate = QDate(2024, 6, 10);
    z.Osnovica = z.Minimalac = Money::fromUnits(90);
    z.Fond = 176;
    if (!UpisiNovoZaglavlje(*m_db, z)) return pad(m_db->lastErrorText());
    Transaction t(*m_db);
    Statement radnik(*m_db, QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Koeficijent) "
                                           "VALUES (?, ?, ?, '003', ?)"));
    Statement linija(*m_db, QStringLiteral(
                                "INSERT INTO Obracun (Broj, Radnik, Opstina, Koeficijent, Fond, Osnovica, "
                                "RedovanRadSati, RedovanRad, Bruto, Ukupno, Porez, PIO, PioIznos, Doprinosi, Neto) "
                                "VALUES (1, ?, '003', ?, 176, ?, 176, ?, ?, ?, ?, 10, ?, ?, ?)"));
    for (int i = 0; i < kBrojLinija; ++i) {

      const QString kod = QStringLiteral("%1").arg(i, 4, 36, QLatin1Char('0')).toUpper();
      const Money koef = Money::fromUnits(1) + Money::fromRaw(2500) * (i % 9);
      const Money bruto = Money::fromUnits(90).multiplied(koef) * 8;
      const Money porez = bruto.percent(Money::fromUnits(9));
      const Money pio = bruto.percent(Money::fromUnits(10));
      if (!radnik.execute({kod, QStringLiteral("Prezime%1").arg(i), QStringLiteral("Ime%1").arg(i), koef.toSqlValue()}) ||
          !linija.execute({kod, koef.toSqlValue(), bruto.toSqlValue(), bruto.toSqlValue(), bruto.toSqlValue(),
                           bruto.toSqlValue(), porez.toSqlValue(), pio.toSqlValue(), pio.toSqlValue(),
                           (bruto - porez - pio).toSqlValue()}))
        return pad(m_db->lastErrorText());

    }
    if (!t.commit()) return pad(m_db->lastErrorText());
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
