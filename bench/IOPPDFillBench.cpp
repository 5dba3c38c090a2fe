// How long the fill of the IOPPD report takes from a run of 10,000 lines, on
// SQLite and on PostgreSQL, against a plain write of the same rows: the rows
// of the earlier fill deleted and as many rows inserted by one prepared
// statement in one transaction. The summary at the end gives the ratio and
// whether it stays within three times the plain write.
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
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

#include <QTemporaryDir>

#include <cstdio>

namespace orsek {
namespace {

constexpr int kLinija = 10000;
constexpr double kCilj = 3.0;
constexpr double kGranicaMs = 10000;

enum class Korak { Popuna };
const char* imeKoraka(Korak) { return "IOPPD fill"; }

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
    if (!program(Korak::Popuna)) return false;
    // The plain write repeats the rows the fill wrote.
    if (!m_redovi.open(*m_db, QStringLiteral("SELECT * FROM IOPPD"))) return pad(m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    return true;
  }

  bool pripremi(Korak) { return true; }

  bool program(Korak) {
    const KontekstPopune kt{*m_db, m_stope, m_podesavanja, m_tekuci, m_pitanja};
    return PopuniIOPPD(kt, QStringLiteral("2025"), QStringLiteral("03"), false, false).has_value() ||
           pad(QStringLiteral("the fill failed: ") + m_db->lastErrorText());
  }

  bool obicno(Korak) {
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
