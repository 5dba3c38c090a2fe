// How long the annual fill of OPD23 takes for a year of 10,000 employees
// paid in 12 runs (120,000 lines), on SQLite and on PostgreSQL, set against
// a plain grouped SELECT of the same sums per employee read into memory. The
// summary at the end gives the ratios (goal: at most 3) and whether each
// stays within a few seconds.
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "ProgramMerenja.h"
#include "RazmakKoraka.h"
#include "forms/GodisnjaPopuna.h"
#include "foundation/Connection.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace orsek {
namespace {

constexpr int kRadnika = 10000;
constexpr int kObracuna = 12;
constexpr double kGranicaMs = 3000;  // "a few seconds at most"
constexpr double kNajviseOdnos = 3;

enum class Korak { Popuna };
const char* imeKoraka(Korak) {
  return "annual fill";
}

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    const QString kod = sifraIzBroja();
    const QString brojevi = BazaMerenja::brojevi(kRadnika);
    const QString kraj = m_kind == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do");
    bool ok = m_db->execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG) ") + brojevi +
                            QStringLiteral("SELECT %1, 'Prezime' || %1, 'Ime', '1234567' || %1 FROM n").arg(kod));
    // Twelve runs of 2024, the last one open, every column of a line filled;
    // every line lacks its employer pension amount on every fourth employee.
    for (int m = 1; ok && m <= kObracuna; ++m) {
      ok = m_db->execute(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, UGodini, UMesecu, Od, %1, "
                                        "Zakljucen) VALUES (?, '2024', ?, '2024', ?, ?, ?, ?)")
                             .arg(kraj),
                         {m, QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')),
                          QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), QDate(2024, m, 1),
                          QDate(2024, m, 1).addMonths(1).addDays(-1), m < kObracuna}) &&
           bench::MesecMerenja::upisiLinije(
               *m_db, m, kRadnika,
               {{QStringLiteral("Radnik"), kod},
                {QStringLiteral("Status"), QStringLiteral("1")},
                {QStringLiteral("Porez"), QStringLiteral("90")},
                {QStringLiteral("PioIznos"), QStringLiteral("150")},
                {QStringLiteral("ZdravstvoIznos"), QStringLiteral("85")},
                {QStringLiteral("Pio_posl_izn"), QStringLiteral("CASE WHEN i % 4 = 0 THEN 0 ELSE 55 END")},
                {QStringLiteral("Zdravstvo_posl_izn"), QStringLiteral("23")},
                {QStringLiteral("Neto"), QStringLiteral("700")}});
    }
    if (!ok) return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    // Once told to a receiver that notes the longest stretch without a safe point.
    bench::RazmakKoraka razmak;
    QString greska;
    if (PopuniOPD23(*m_db, QStringLiteral("2024"), greska, &razmak) != KrajRada::Zavrsen) return pad(greska);
    razmak.kraj();
    bench::NajduziRazmaci()[std::string(bench::nazivBaze(m_kind)) + " annual fill"] = razmak;
    return true;
  }

  bool pripremi(Korak) { return true; }

  bool program(Korak) {
    QString greska;
    return PopuniOPD23(*m_db, QStringLiteral("2024"), greska) == KrajRada::Zavrsen || pad(greska);
  }

  /// The floor: one grouped SELECT of the sums the fill writes, read into memory.
  bool obicno(Korak) {
    const QString sql =
        QStringLiteral(
            "SELECT o.Radnik, MIN(z.Od), MAX(z.%1), SUM(o.Bruto), SUM(o.Porez - o.UPlacenPorez), "
            "SUM(o.PioIznos + o.Pio_posl_izn), SUM(o.ZdravstvoIznos + o.Zdravstvo_posl_izn), "
            "SUM(o.NezaposleniIznos + o.Nezaposleni_posl_izn), SUM(o.PioIznos), SUM(o.ZdravstvoIznos), "
            "SUM(o.NezaposleniIznos), SUM(o.Pio_posl_izn), SUM(o.Zdravstvo_posl_izn), SUM(o.Nezaposleni_posl_izn), "
            "SUM(o.Neto) FROM Obracun0 z INNER JOIN Obracun o ON o.Broj = z.Broj WHERE z.UGodini = '2024' "
            "GROUP BY o.Radnik")
            .arg(m_kind == DbKind::Server ? QStringLiteral("\"do\"") : QStringLiteral("Do"));
    const int redova = procitajSve(sql);
    if (redova < 0) return false;
    return redova == kRadnika || pad(QStringLiteral("%1 rows").arg(redova));
  }
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Korak>;

bool sazetak() {
  std::printf(
      "\nThe annual fill of %d employees x %d runs against a grouped SELECT of the same sums "
      "(goal: ratio <= %.0f, program < %.0f ms)\n",
      kRadnika, kObracuna, kNajviseOdnos, kGranicaMs);
  const bool uredu = Merenje::ispisi("step", imeKoraka, kGranicaMs, kNajviseOdnos);
  bench::IspisiRazmake();
  return uredu;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Korak::Popuna}, imeKoraka, sazetak);
}
