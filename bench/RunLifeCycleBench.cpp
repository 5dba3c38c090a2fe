// How long the run menu takes with a run of 10,000 lines (ORSEK_BENCH_LINIJA
// for another count): closing the fresh run with the closing work the main
// window connects (the recapitulation from its IOPPD report, the forms OZ and
// UZ, the month's OPD1 row), deleting a run, and summing its columns in the
// lines grid, on SQLite and on PostgreSQL. Each is set against plain
// statements through sqlite3 and libpq on the same rows: for the close the
// columns its work reads (the report's groups, the lines of the OZ form, the
// month's sums) and the rows it writes (contributions, recapitulation,
// coefficients, history, OPD1, the header's flag) in one transaction, then
// the headers read again; the lines and the header
// deleted and the remaining run's lines read; one SELECT of the sums. The
// summary at the end gives the ratios (goal: at most 2).
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "ProgramMerenja.h"
#include "SirovoCitanje.h"
#include "app/LinijeObracunaModel.h"
#include "recap/PoglediIOPPD.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace orsek {
namespace {

const int kLinija = bench::BrojLinijaMerenja();
constexpr double kGranicaMs = 100000;
constexpr double kCilj = 2.0;

enum class Radnja { Zakljuci, Brisi, Zbir };
const char* imeRadnje(Radnja r) { return r == Radnja::Zakljuci ? "close" : r == Radnja::Brisi ? "delete" : "column sums"; }

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    if (!bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2024, 4, 1), kLinija)) return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db) || !m_mesec.popuniIOPPD() || !NapraviPogledeIOPPD(*m_db))
      return pad(QStringLiteral("the run's report was not filled: ") + m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    // The plain sums take the columns the grid sums.
    const QSqlRecord zapis = m_db->database().record(m_db->kind() == DbKind::Server ? QStringLiteral("obracun")
                                                                                     : QStringLiteral("Obracun"));
    const LinijeObracunaModel& linije = m_mesec.podaci().linije();
    QStringList zbirovi;
    for (int c = 0; c < linije.columnCount(); ++c)
      if (const char* polje = KoloneLinija()[static_cast<size_t>(c)].polje;
          polje != nullptr && linije.numericka(c) &&
          zapis.field(QString::fromLatin1(polje).toLower()).metaType().id() != QMetaType::Bool &&
          zapis.field(QString::fromLatin1(polje)).metaType().id() != QMetaType::Bool)
        zbirovi << QStringLiteral("SUM(%1)").arg(QString::fromLatin1(polje));
    m_upitZbira = QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = ?").arg(zbirovi.join(u','));
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db);
    return linije.rowCount() == kLinija || pad(QStringLiteral("the run has too few lines"));
  }

  /// Sets up what the measured step works on (not measured): the run open
  /// again for a close, a second run to delete.
  bool pripremi(Radnja r) {
    if (r == Radnja::Zakljuci)
      return !m_mesec.zakljucen() || m_mesec.zakljuci() || pad(QStringLiteral("the run was not re-opened"));
    if (r != Radnja::Brisi) return true;
    return (bench::MesecMerenja::napraviObracun(*m_db, 2, QDate(2024, 5, 1), kLinija) && m_mesec.naObracun(2)) ||
           pad(m_db->lastErrorText());
  }

  /// The program's way: the run menu's command or the grid's sums.
  bool program(Radnja r) {
    switch (r) {
      case Radnja::Zakljuci: return (m_mesec.zakljuci() && m_mesec.zakljucen()) || pad(QStringLiteral("close failed"));
      case Radnja::Brisi:
        return (m_mesec.tok().Brisi() && m_mesec.podaci().broj() == 1) || pad(QStringLiteral("delete failed"));
      case Radnja::Zbir:
        m_mesec.podaci().linije().SaberiKoloneObracuna();
        return !m_mesec.podaci().linije().zbir(kKolonaPorezZaUplatu).isEmpty() || pad(QStringLiteral("no sums"));
    }
    return false;
  }

  /// The floor: plain statements on the same rows.
  bool obicno(Radnja r) {
    switch (r) {
      case Radnja::Zakljuci: return izvrsi(naredbeZakljucenja(), 1);
      case Radnja::Brisi:
        return izvrsi({QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM Obracun WHERE Broj = ?"),
                       QStringLiteral("DELETE FROM Obracun0 WHERE Broj = ?"), QStringLiteral("COMMIT")},
                      2) &&
               izvrsi({UpitLinijaObracuna()}, 1);
      case Radnja::Zbir: return izvrsi({m_upitZbira}, 1);
    }
    return false;
  }

 private:
  /// What a close has to do, in one transaction: read what its work sums
  /// (the report's groups, the lines' coefficients and nets, the month's sums
  /// by status, the month before in the history) and write what it writes
  /// (the contributions, the recapitulation, the coefficients, the month's
  /// history and OPD1 rows, the header's flag), each written with the value
  /// it holds, so that every round finds the same rows; then the headers read
  /// again, as the run menu shows them.
  static QStringList naredbeZakljucenja() {
    const QString mesec = QStringLiteral("godina = (SELECT Godina FROM Obracun0 WHERE Broj = ?) AND "
                                         "mesec = (SELECT Mesec FROM Obracun0 WHERE Broj = ?)");
    const QString isplata = QStringLiteral("Godina = (SELECT UGodini FROM Obracun0 WHERE Broj = ?) AND "
                                           "Mesec = (SELECT UMesecu FROM Obracun0 WHERE Broj = ?)");
    return {QStringLiteral("BEGIN"),
            QStringLiteral("SELECT * FROM IOPPDRekapZbirnoKont2023 WHERE Broj = ? ORDER BY KontirId"),
            QStringLiteral("SELECT Opstina, Doprinos, Stopa FROM Doprinosi ORDER BY Opstina, Doprinos"),
            QStringLiteral("UPDATE Doprinosi SET Stopa = Stopa, bOsnovica = bOsnovica, Iznos = Iznos"),
            QStringLiteral("UPDATE Rekap SET Neto = Neto, Bruto = Bruto, Porez = Porez"),
            QStringLiteral("SELECT RadnaMesta.koef_zak, Obracun.Koeficijent, Obracun.Neto FROM Obracun "
                           "LEFT JOIN Radnik ON Radnik.Radnik = Obracun.Radnik LEFT JOIN RadnaMesta ON "
                           "RadnaMesta.RadnoMesto = Radnik.RadnoMesto WHERE Obracun.Broj = ? AND "
                           "Obracun.Neto <> 0"),
            QStringLiteral("UPDATE Koef SET brrad = brrad, izn = izn"),
            QStringLiteral("SELECT MIN(Neto), MAX(Neto) FROM Obracun WHERE Broj = ? AND Neto <> 0"),
            QStringLiteral("UPDATE Rekgod SET uiz_ocr = uiz_ocr, Neto = Neto, br_radnika = br_radnika WHERE ") + mesec,
            QStringLiteral("SELECT uiz_ocr, Neto, br_radnika, max, min FROM Rekgod WHERE ") + mesec,
            QStringLiteral("SELECT Status, COUNT(*), SUM(Bruto), SUM(Porez), SUM(PioIznos), "
                           "SUM(NezaposleniIznos), SUM(BolovanjeDo60), SUM(BolovanjeOd60), SUM(Porodilje) "
                           "FROM Obracun WHERE Broj = ? GROUP BY Status"),
            QStringLiteral("UPDATE OPD1 SET Porez = Porez, PorezPlacen = PorezPlacen WHERE ") + isplata,
            QStringLiteral("UPDATE Obracun0 SET Zakljucen = Zakljucen WHERE Broj = ?"),
            QStringLiteral("COMMIT"),
            QStringLiteral("SELECT * FROM Obracun0 ORDER BY Broj")};
  }

  /// Runs the statements in turn through the plain connection, each mark
  /// bound to the run `broj`.
  bool izvrsi(const QStringList& naredbe, long long broj) {
    for (const QString& sql : naredbe)
      if (m_sirovo->procitaj(sql, std::vector<long long>(static_cast<size_t>(sql.count(u'?')), broj)) < 0) {
        if (naredbe.size() > 1) m_sirovo->procitaj(QStringLiteral("ROLLBACK"));
        return pad(QStringLiteral("the plain statement failed: ") + sql);
      }
    return true;
  }

  bench::MesecMerenja m_mesec;
  std::unique_ptr<bench::SirovoCitanje> m_sirovo;
  QString m_upitZbira;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Radnja>;

bool sazetak() {
  std::printf("\nThe run menu on a run of %d lines against plain statements (goal: ratio <= %.0f)\n", kLinija, kCilj);
  return Merenje::ispisi("step", imeRadnje, kGranicaMs, kCilj);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Radnja::Zakljuci, Radnja::Brisi, Radnja::Zbir}, imeRadnje, sazetak);
}
