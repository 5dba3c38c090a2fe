// How long the payment orders of a run of 10,000 lines (ORSEK_BENCH_LINIJA
// for another count) take, on SQLite and on PostgreSQL, as the menu's command
// runs them once the user chose how: the payee accounts looked at (and what
// would pay nothing) from the run's lines read once for them and the orders, the
// recapitulation's question asked (a look at the run's lines and its
// report), then in one transaction the recapitulation of the run, the orders
// before deleted and the new ones written (the contributions of the
// recapitulation and one order per employee paid into a current account).
// Set against the same reads (the accounts, the grosses of the run and its
// report, the count of paid lines, the recapitulation's rows, the run's lines
// with their employees and banks, and once more every column of them, as the
// orders' record of the lines they were made from reads them) through sqlite3
// and libpq, the recapitulation by plain statements (bench::ObicnaRekapitulacija), then the
// same orders, every column of them, inserted by one prepared statement in
// one transaction after the same delete (on PostgreSQL every row sent in one
// pipeline, its answers read at its end).
// And the payment-order window the command then opens on those orders,
// shown and painted, against a plain QTableView over the same rows read
// through sqlite3 and libpq, painted at the same size. The summary at the end
// gives the ratios (goal: at most 1.5), and the longest stretches the
// command, run once more as the menu runs it, works without reading the Stop.
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "ObicanProzor.h"
#include "ObicneNaredbe.h"
#include "ProgramMerenja.h"
#include "RazmakKoraka.h"
#include "SirovoCitanje.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"
#include "payments/FormirajVirmane.h"
#include "payments/RacuniZaVirmane.h"
#include "payments/VirmaniObracuna.h"
#include "payments/prozori/frmVirman.h"

#include <QSqlRecord>
#include <QTableView>

#include <cstdio>
#include <memory>

namespace orsek {
namespace {

const int kLinija = bench::BrojLinijaMerenja();
constexpr double kCilj = 1.5;
constexpr double kGranicaMs = 100000;

enum class Korak { Nalozi, Prozor };
const char* imeKoraka(Korak k) {
  return k == Korak::Nalozi ? "payment orders" : "order window";
}

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    // The employees of the run's lines, each paid into a current account at
    // one of two banks.
    const bool ok =
        m_db->execute(QStringLiteral("DELETE FROM Banke")) &&
        m_db->execute(QStringLiteral("INSERT INTO Banke (Banka, Naziv, Mesto, ZiroRacun) VALUES "
                                     "('510', 'Banka Jedan', 'Podgorica', '510-0000000000001-11'), "
                                     "('535', 'Banka Dva', 'Bar', '535-0000000000001-22')")) &&
        m_db->execute(
            QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Mesto, NacinIsplate, Banka, "
                           "TekuciRacun, Partija) SELECT Sifra, 'Prezime' || Sifra, 'Ime', 'Podgorica', "
                           "'5', CASE WHEN i % 2 = 0 THEN '510' ELSE '535' END, "
                           "'510-0000000' || Sifra || '0-11', 'P' || Sifra FROM (") +
            brojevi(kLinija) +
            QStringLiteral("SELECT %1 AS Sifra, i FROM n) r").arg(bench::MesecMerenja::sifra(m_kind, kLinija))) &&
        bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2024, 3, 1), kLinija);
    if (!ok) return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db) || !m_mesec.popuniIOPPD() || !m_mesec.rekapituliraj())
      return pad(QStringLiteral("the run was not recapitulated: ") + m_db->lastErrorText());
    if (!program(Korak::Nalozi)) return false;
    if (!komandaSaPrekidom()) return false;
    const TekuciObracun& t = m_mesec.tekuci();
    m_rekapitulacija = std::make_unique<bench::ObicnaRekapitulacija>(
        *m_db, bench::OkvirRekapitulacije{t.gTekuciBroj, t.gTekucaGodina, t.gTekuciMesec, m_mesec.stope().gPorezStopa1,
                                          m_mesec.podesavanja().gProsecanBrutoPrGod});
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    // The plain write repeats the orders the program wrote, every column but
    // the number the database gives each.
    const QSqlRecord zapis =
        m_db->database().record(m_kind == DbKind::Server ? QStringLiteral("virman") : QStringLiteral("Virman"));
    QStringList kolone;
    for (int i = 0; i < zapis.count(); ++i)
      if (zapis.fieldName(i).compare(u"ID", Qt::CaseInsensitive) != 0) kolone << zapis.fieldName(i);
    m_upis = std::make_unique<bench::PonovljeniUpis>(*m_db);
    return m_upis->zapamti(QStringLiteral("Virman"),
                           QStringLiteral("SELECT %1 FROM Virman ORDER BY ID").arg(kolone.join(u", ")), kLinija) ||
           pad(QStringLiteral("the orders could not be read back"));
  }

  /// One line written again as it stands before each round: each round
  /// finds the lines as a run finds them after an edit, whatever the program
  /// may keep of the round before.
  bool pripremi(Korak k) {
    return k != Korak::Nalozi ||
           m_db->execute(QStringLiteral("UPDATE Obracun SET Radnik = Radnik WHERE Broj = 1 AND Radnik = "
                                        "(SELECT MIN(Radnik) FROM Obracun WHERE Broj = 1)")) ||
           pad(m_db->lastErrorText());
  }

  /// The orders once more as the menu's command makes them (the
  /// recapitulation first, then the lines read for the checks and the
  /// orders), told to a receiver that notes the longest stretch without a
  /// safe point: how long a Stop would wait at most.
  bool komandaSaPrekidom() {
    bench::RazmakKoraka razmak;
    VirmaniObracuna komanda(*m_db, &m_mesec.rekapitulacijaKomande(), m_mesec.pitanja());
    const IshodKomandeVirmana ishod = komanda.Ponovo(
        m_mesec.tekuci(), QDate(2024, 4, 10), NacinVirmana::Zbirno,
        Platilac{QStringLiteral("Firma"), QStringLiteral("Podgorica"), QStringLiteral("510-0000000000009-99")},
        ReferenceFirme{QStringLiteral("02000000"), QString()}, &razmak);
    razmak.kraj();
    bench::NajduziRazmaci()[std::string(bench::nazivBaze(m_kind)) + " payment orders"] = razmak;
    return ishod.kraj == IshodKomandeVirmana::Kraj::Napravljeni ||
           pad(QStringLiteral("the command's orders failed: ") + m_db->lastErrorText());
  }

  bool program(Korak k) {
    if (k == Korak::Prozor) return prozor();
    // The accounts first: what would lack one, or would pay nothing, is named
    // before anything is made, from the lines the orders are then made of.
    LinijeZaVirmane linije;
    if (!ProcitajLinijeZaVirmane(*m_db, 1, linije) || !NedostajuRacuniZaVirmane(*m_db, linije) ||
        !BezIsplateZaVirmane(*m_db, linije, NacinVirmana::Zbirno))
      return pad(QStringLiteral("the accounts were not read"));
    // The recapitulation's question comes before the orders lock anything.
    m_mesec.pitajUnapred(true);
    const ObracunZaVirmane obracun{1, QDate(2024, 4, 10), QStringLiteral("03"), QStringLiteral("2024")};
    const IshodVirmana ishod = ObnoviVirmane(
        *m_db, obracun, NacinVirmana::Zbirno,
        Platilac{QStringLiteral("Firma"), QStringLiteral("Podgorica"), QStringLiteral("510-0000000000009-99")},
        ReferenceFirme{QStringLiteral("02000000"), QString()}, [this] { return m_mesec.rekapitulirajKaoProzor(); },
        nullptr, &linije);
    m_mesec.pitajUnapred(false);
    return (ishod.uspeh && ishod.brojNaloga >= kLinija) ||
           pad(QStringLiteral("the orders failed: ") + m_db->lastErrorText());
  }

  /// The orders are made from what the program reads, so the plain step
  /// reads the same rows and columns before it writes. The employees' lines
  /// with their banks are read once, before the transaction: the
  /// recapitulation does not change them, so the read that makes the orders
  /// also tells which lack an account. The orders record what they were
  /// made from, a digest of every column of every line of the run: the
  /// plain step reads those lines once, every column in the key's order,
  /// the least such a record takes.
  bool obicno(Korak k) {
    if (!m_citanje) m_citanje = std::make_unique<bench::SirovoCitanje>(*m_db);
    if (k == Korak::Prozor) return obicanProzor();
    const bool procitano =
        m_citanje->procitaj(
            QStringLiteral("SELECT d.Doprinos, s.Naziv, d.ziro_rac FROM Doprinosi d LEFT JOIN DoprinosiSifre s "
                           "ON d.Doprinos = s.Doprinos WHERE (d.Stopa <> 0 OR d.Iznos <> 0) "
                           "AND d.Doprinos <> '999' ORDER BY d.Doprinos")) >= 0 &&
        m_citanje->procitaj(QStringLiteral("SELECT (SELECT SUM(Bruto) FROM Obracun WHERE Broj = ?), (SELECT "
                                           "SUM(Bruto) FROM IOPPD WHERE OsnovID <> 82 AND OsnovID <> 97 AND Broj = ?)"),
                            {1, 1}) == 1 &&
        m_citanje->procitaj(
            QStringLiteral("SELECT o.Radnik, r.Prezime, r.Ime, r.Mesto AS MestoRadnika, r.NacinIsplate, r.Partija, "
                           "r.TekuciRacun, b.Banka, b.ZiroRacun, b.Naziv, b.Mesto, o.Neto, o.Sindikat, o.Obustave "
                           "FROM (Obracun o INNER JOIN Radnik r ON r.Radnik = o.Radnik) "
                           "LEFT JOIN Banke b ON r.Banka = b.Banka WHERE o.Broj = ? ORDER BY o.Radnik"),
            {1}) >= kLinija &&
        m_citanje->procitaj(QStringLiteral("SELECT * FROM Obracun WHERE Broj = ? ORDER BY Radnik"), {1}) >= kLinija;
    return (procitano || pad(QStringLiteral("the plain reads failed"))) && upisiUJednomRadu();
  }

 private:
  /// The recapitulation and the orders written in one transaction on one
  /// connection, as the command writes them; what the orders take from the
  /// recapitulation is read there, after it.
  bool upisiUJednomRadu() {
    bench::ObicneNaredbe& naredbe = m_rekapitulacija->naredbe();
    if (naredbe.izvrsi("BEGIN") == 0 && m_rekapitulacija->upisi() &&
        naredbe.izvrsi("SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Koeficijent IS NOT NULL AND Neto <> 0",
                       {"1"}) == 1 &&
        naredbe.izvrsi("SELECT d.Opstina, d.Doprinos, d.Iznos, d.ziro_rac, d.VOP, dop.Naziv FROM Doprinosi d "
                       "LEFT JOIN DoprinosiSifre dop ON d.Doprinos = dop.Doprinos ORDER BY d.Opstina, d.Doprinos") >
            0 &&
        naredbe.izvrsi("DELETE FROM Virman") >= 0 && m_upis->ponoviURadu(naredbe, m_greska) &&
        naredbe.izvrsi("COMMIT") == 0)
      return true;
    naredbe.izvrsi("ROLLBACK");
    return pad(QStringLiteral("the plain write failed: ") + m_greska);
  }

  /// The window the command opens on the orders, shown and painted; its
  /// size is the plain window's.
  bool prozor() {
    // Whatever the window says is acknowledged; it is asked for no text.
    struct Potvrda : PitanjaKorisniku {
      using PitanjaKorisniku::pitaj;
      int pitaj(const QString&, int, const QString&, const QString&) override { return vbOK; }
    } potvrda;
    frmVirman prozor(*m_db, nullptr, potvrda);
    if (!prozor.ucitaj()) return pad(QStringLiteral("the order window did not open: ") + m_db->lastErrorText());
    prozor.show();
    const QImage slika = prozor.grab().toImage();
    m_velicina = prozor.size();
    return (!slika.isNull() && prozor.rs().recordCount() >= kLinija) ||
           pad(QStringLiteral("the window showed too few orders"));
  }

  /// The floor: the orders as the window reads them, in a plain table view
  /// of the window's size, shown and painted.
  bool obicanProzor() {
    if (m_citanje->procitaj(QStringLiteral("SELECT * FROM Virman ORDER BY ID")) < kLinija)
      return pad(QStringLiteral("the plain read of the orders failed"));
    bench::ObicanModel model(*m_citanje);
    QTableView prozor;
    prozor.setModel(&model);
    if (m_velicina.isValid()) prozor.resize(m_velicina);
    prozor.show();
    return !prozor.grab().toImage().isNull() || pad(QStringLiteral("the plain window did not paint"));
  }

  bench::MesecMerenja m_mesec;
  std::unique_ptr<bench::PonovljeniUpis> m_upis;
  std::unique_ptr<bench::SirovoCitanje> m_citanje;
  std::unique_ptr<bench::ObicnaRekapitulacija> m_rekapitulacija;
  QSize m_velicina;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Korak>;

bool sazetak() {
  std::printf(
      "\nThe payment orders of a run of %d lines against plain statements writing its recapitulation and orders,\n"
      "and their window against a plain table view of the orders (goal: ratio <= %.1f)\n",
      kLinija, kCilj);
  const bool uredu = Merenje::ispisi("step", imeKoraka, kGranicaMs, kCilj);
  bench::IspisiRazmake();
  return uredu;
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Korak::Nalozi, Korak::Prozor}, imeKoraka, sazetak, true);
}
