// How long the M4 fill of a year of 10,000 employees takes (twelve monthly
// IOPPD reports with sick-leave rows, and twelve runs whose lines give every
// fifth employee half the hours fund), on SQLite and on PostgreSQL, against a
// plain sqlite3 or libpq doing what the fill cannot do without: the grouped
// SELECT of the year's sums per personal number, the grouped SELECT of each
// employee's lines off their run's hours fund (the months-worked
// correction), both read into memory, and the year's M4 rows the fill wrote
// deleted and inserted again by one prepared statement in one transaction
// (on PostgreSQL every row sent in one pipeline, its answers read at its end).
// The summary at the end gives the ratio (goal: at most 3).
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "ProgramMerenja.h"
#include "RazmakKoraka.h"
#include "SirovoCitanje.h"
#include "annual/PopunaM4.h"
#include "foundation/Connection.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>

#include <cstdio>
#include <memory>

namespace orsek {
namespace {

constexpr int kRadnika = 10000;
constexpr double kGranicaMs = 10000;
constexpr double kNajviseOdnos = 3;

enum class Korak { Popuna };
const char* imeKoraka(Korak) {
  return "M4 fill";
}

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    const QString kod = sifraIzBroja();
    const QString nizBrojeva = brojevi(kRadnika);
    if (!m_db->execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, JMBG) ") + nizBrojeva +
                       QStringLiteral("SELECT %1, 'Prezime', 'Ime', '100000000' || %1 FROM n").arg(kod)))
      return pad(m_db->lastErrorText());
    for (int mesec = 1; mesec <= 12; ++mesec) {
      const QString mm = QStringLiteral("%1").arg(mesec, 2, 10, QLatin1Char('0'));
      const QDate od(2024, mesec, 1);
      if (!m_db->execute(
              QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Godina, Mjesec, Iznos) VALUES (?, '2024', ?, 10)"),
              {mesec, mm}) ||
          !m_db->execute(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, "
                                        "PrezimeIIme, PeriodOd, PeriodDo, Bruto, Porez, PIO, PPIO) ") +
                             nizBrojeva +
                             QStringLiteral("SELECT ?, '2024', ?, %1, CASE WHEN i % 10 = 0 THEN 6 ELSE 1 END, "
                                            "'100000000' || %1, 'Prezime Ime', ?, ?, 1000 + i % 7, 90, 100, 0 FROM n")
                                 .arg(kod),
                         {mesec, mm, od, od.addMonths(1).addDays(-1)}) ||
          !m_db->execute(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, Fond) VALUES (?, '2024', ?, 176)"),
                         {mesec, mm}) ||
          !bench::MesecMerenja::upisiLinije(
              *m_db, mesec, kRadnika,
              {{QStringLiteral("Radnik"), kod},
               {QStringLiteral("Fond"), QStringLiteral("CASE WHEN i % 5 = 0 THEN 88 ELSE 176 END")}}))
        return pad(m_db->lastErrorText());
    }
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    // The plain write repeats the rows the fill wrote.
    if (!program(Korak::Popuna)) return false;
    // Once more told to a receiver that notes the longest stretch without a safe point.
    bench::RazmakKoraka razmak;
    if (!PopuniM4(*m_db, QStringLiteral("2024"), &razmak).uspeh) return pad(QStringLiteral("the fill failed"));
    razmak.kraj();
    bench::NajduziRazmaci()[std::string(bench::nazivBaze(m_kind)) + " M4 fill"] = razmak;
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db);
    m_upis = std::make_unique<bench::PonovljeniUpis>(*m_db);
    return m_upis->zapamti(QStringLiteral("M4"), QStringLiteral("SELECT * FROM M4 WHERE Godina = '2024'"), kRadnika) ||
           pad(QStringLiteral("the fill's rows could not be read back"));
  }

  bool pripremi(Korak) { return true; }

  bool program(Korak) {
    const IshodPopuneM4 ishod = PopuniM4(*m_db, QStringLiteral("2024"));
    return (ishod.uspeh && ishod.redova == kRadnika) || pad(QStringLiteral("the fill failed: ") + ishod.opis);
  }

  /// The floor: the year's sums and the lines off their run's fund, each
  /// one grouped SELECT, then the M4 rows written again.
  bool obicno(Korak) {
    const int redova = m_sirovo->procitaj(
        QStringLiteral("SELECT PIB, MIN(PeriodOd), MAX(PeriodDo), SUM(Bruto), SUM(PIO + PPIO), SUM(CASE WHEN "
                       "OsnovID IN (6, 7, 8) THEN Bruto END) FROM IOPPD WHERE Godina = '2024' GROUP BY PIB"));
    if (redova != kRadnika) return pad(QStringLiteral("the plain sums gave %1 rows").arg(redova));
    const int van = m_sirovo->procitaj(
        QStringLiteral("SELECT st.Radnik, SUM(CASE WHEN st.Fond <> o.Fond THEN 1 ELSE 0 END), SUM(CASE WHEN "
                       "st.Fond <> o.Fond THEN ROUND(st.Fond * 1.0 / o.Fond, 4) END), COUNT(*) FROM Obracun0 o "
                       "INNER JOIN Obracun st ON o.Broj = st.Broj WHERE o.Godina = '2024' AND o.Fond > 0 "
                       "GROUP BY st.Radnik"));
    if (van <= 0) return pad(QStringLiteral("the plain fund correction read no rows"));
    return m_upis->ponovi("DELETE FROM M4 WHERE Godina = '2024'", m_greska);
  }

 private:
  std::unique_ptr<bench::SirovoCitanje> m_sirovo;
  std::unique_ptr<bench::PonovljeniUpis> m_upis;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Korak>;

bool sazetak() {
  std::printf(
      "\nThe M4 fill of a year of %d employees against plain reads of its sums and a plain write of its rows (goal: "
      "ratio <= %.0f)\n",
      kRadnika, kNajviseOdnos);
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
