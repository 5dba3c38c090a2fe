// How long the fill of the IOPPD report takes from a run of 10,000 lines
// (ORSEK_BENCH_LINIJA for another count), on SQLite and on PostgreSQL,
// with every employee of the run in the register (so each gets his basis-97
// row), against plain sqlite3 and libpq doing what the fill cannot do without: the
// run's lines read with the employees' columns the fill works from, then the
// rows of the earlier fill deleted and the rows the fill wrote, every column
// of them, inserted by one prepared statement in one transaction (on
// PostgreSQL every row sent in one pipeline, its answers read at its end), then the
// two reads the fill makes of what it wrote: the count of lines with a gross
// for the levy for disabled persons, and each employee's sums of the scaled
// bases for the basis-97 rows. The summary at the end gives the ratio and
// whether it stays within twice that.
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
const char* imeKoraka(Korak) {
  return "IOPPD fill";
}

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    if (!bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2025, 3, 1), kLinija)) return pad(m_db->lastErrorText());
    if (!bench::MesecMerenja::upisiRadnikeObracuna(*m_db, 1)) return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db) || !program(Korak::Popuna)) return false;
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    // The plain write repeats the rows the fill wrote.
    m_upis = std::make_unique<bench::PonovljeniUpis>(*m_db);
    m_linije = std::make_unique<bench::SirovoCitanje>(*m_db);
    const std::optional<QVariant> zaglavlje =
        m_db->scalar(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = 1"));
    if (!zaglavlje || zaglavlje->isNull()) return pad(QStringLiteral("the fill made no header"));
    m_zaglavlje = zaglavlje->toLongLong();
    return m_upis->zapamti(QStringLiteral("IOPPD"), QStringLiteral("SELECT * FROM IOPPD WHERE Broj = 1"), kLinija) ||
           pad(QStringLiteral("the fill's rows could not be read back"));
  }

  bool pripremi(Korak) { return true; }

  bool program(Korak) {
    return m_mesec.popuniIOPPD() || pad(QStringLiteral("the fill failed: ") + m_db->lastErrorText());
  }

  bool obicno(Korak) {
    return (m_linije->procitaj(kLinijeFloora, {1}) == kLinija || pad(QStringLiteral("the plain read missed lines"))) &&
           m_upis->ponovi("DELETE FROM IOPPD WHERE Broj = 1", m_greska) &&
           (m_linije->procitaj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Bruto <> 0"), {1}) ==
                1 ||
            pad(QStringLiteral("the plain count failed"))) &&
           (m_linije->procitaj(m_kind == DbKind::Server ? kZbirovi97Servera : kZbirovi97Sqlite, {m_zaglavlje}) > 0 ||
            pad(QStringLiteral("the plain basis-97 sums missed the rows")));
  }

 private:
  bench::MesecMerenja m_mesec;
  // The lines as the fill selects them: the line's amounts and hours, the
  // employee's identity and dates.
  inline static const QString kLinijeFloora = QStringLiteral(
      "SELECT o.Radnik, o.Status, r.JMBG, r.Prezime, r.Ime, r.DatumZaposlenja, r.DatumDo, r.NedeljnoRadnoVreme, "
      "o.Fond, o.Bruto, o.BrutoPutniTroskovi, o.NetoPutniTroskovi, o.BolovanjeDo60Sati, o.BolovanjeOd60Sati, "
      "o.PorodiljeSati, o.BolovanjeDo60, o.BolovanjeOd60, o.Porodilje, o.BrutoTopliObrok, o.StazIznos, o.Porez, "
      "o.Porez2, o.OsnovicaPorez2, o.PioIznos, o.ZdravstvoIznos, o.NezaposleniIznos, o.Pio_posl_izn, "
      "o.Zdravstvo_posl_izn, o.Nezaposleni_posl_izn, o.Neto "
      "FROM Obracun o LEFT JOIN Radnik r ON r.Radnik = o.Radnik WHERE o.Broj = ? ORDER BY o.Radnik");
  // Each employee's sums of the header's rows on the scaled bases, grouped as
  // each engine needs it (SQLite by the key it reads the rows in).
  inline static const QString kZbirovi97 = QStringLiteral(
      "SELECT i.Radnik, SUM(i.Bruto), SUM(i.Neto), r.Radnik, r.JMBG, r.Prezime, r.Ime "
      "FROM IOPPD i LEFT JOIN Radnik r ON r.Radnik = i.Radnik WHERE i.ZaglavljeID = ? AND i.OsnovID IN "
      "(SELECT OsnovID FROM IOPPDOsnov WHERE Skaliran%1) GROUP BY %2 ORDER BY i.Radnik");
  inline static const QString kZbirovi97Sqlite = kZbirovi97.arg(QStringLiteral(" <> 0"), QStringLiteral("i.Radnik"));
  inline static const QString kZbirovi97Servera =
      kZbirovi97.arg(QString(), QStringLiteral("i.Radnik, r.Radnik, r.JMBG, r.Prezime, r.Ime"));
  std::unique_ptr<bench::PonovljeniUpis> m_upis;
  std::unique_ptr<bench::SirovoCitanje> m_linije;
  long long m_zaglavlje = 0;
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
