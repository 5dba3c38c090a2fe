// How long the run menu takes with a run of 10,000 lines (ORSEK_BENCH_LINIJA
// for another count): closing the fresh run as the main window closes it
// (first the look at the lines and the report for the questions it asks
// before locking the run, then the closing work: the recapitulation from its
// IOPPD report, the forms OZ and UZ, the month's OPD1 row), deleting a run, and summing its columns in the
// lines grid, on SQLite and on PostgreSQL. Each is set against plain
// statements through sqlite3 and libpq on the same rows: for the close the
// lines with their employees' dates and the grosses of the run and its
// report read before the transaction, then the columns its work reads (the grosses of the run and its report, the
// report's groups, the lines of the OZ form, the history's month before, the
// month's sums) and what it writes, with the values the program's close
// writes (the report's tax corrections, the contributions, the
// recapitulation, the coefficients, the history, the UZ form, the OPD1 row,
// the header's flag), in one transaction, then the headers read again; the
// lines and the header deleted and the remaining run's count and first
// screen of the grid's fields read, as the main window shows it; the
// footers' sums by the least work that gives them (see ObicanZbir). The
// summary at the end gives the ratios (goal: at most 1.5).
#include "BazaMerenja.h"
#include "EkranLinija.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "ObicneNaredbe.h"
#include "ProgramMerenja.h"
#include "SirovoCitanje.h"
#include "app/LinijeObracunaModel.h"
#include "foundation/SqlIdentifier.h"
#include "recap/PoglediIOPPD.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace orsek {
namespace {

const int kLinija = bench::BrojLinijaMerenja();
constexpr double kGranicaMs = 100000;
constexpr double kCilj = 1.5;

enum class Radnja { Zakljuci, Brisi, Zbir };
const char* imeRadnje(Radnja r) {
  return r == Radnja::Zakljuci ? "close" : r == Radnja::Brisi ? "delete" : "column sums";
}

/// A close done by plain statements, as plain C does the program's close
/// over the same rows and columns: first, before anything is locked, the
/// run's lines read with their employees' dates and the run's gross set
/// against its report's (the questions the close asks first); then in one
/// transaction the recapitulation
/// from the report (bench::ObicnaRekapitulacija: the report's rows read once
/// grouped, the contributions and Rekap worked out and written), the lines of the OZ
/// form read with their workplace's coefficient and the coefficients
/// written, the month's history row written and the month before read, the
/// UZ form written, the month's sums read for the OPD1 row and the row
/// written, and the header's flag set; then the headers read again, as the
/// run menu shows them. The values written after the recapitulation are the
/// program's own, taken (not timed) from what its last close stored.
class ObicnoZakljucenje {
 public:
  ObicnoZakljucenje(const Connection& konekcija, bench::OkvirRekapitulacije okvir)
      : m_rekapitulacija(konekcija, std::move(okvir)), m_naredbe(m_rekapitulacija.naredbe()) {}

  /// The values to write, as the program's last close stored them.
  bool zapamti() {
    const std::pair<std::string, Redovi*> upiti[] = {
        {"SELECT DISTINCT brrad, izn, koefic FROM Koef WHERE koefic IS NOT NULL", &m_koef},
        {std::string("SELECT ") + kKoloneRekgod + ", godina, mesec FROM Rekgod WHERE godina = '2024' AND mesec = '04'",
         &m_rekgod},
        {std::string("SELECT ") + kKoloneUZ + " FROM UZ", &m_uz},
        {std::string("SELECT ") + kKoloneOPD1 + ", Godina, Mesec FROM OPD1 WHERE Godina = '2024' AND Mesec = '05'",
         &m_opd1}};
    for (const auto& [sql, redovi] : upiti) {
      if (m_naredbe.izvrsi(sql) < 0) return false;
      *redovi = {m_naredbe.redovi(), m_naredbe.nule()};
    }
    return m_rekgod.redovi.size() == 1 && m_uz.redovi.size() == 1 && m_opd1.redovi.size() == 1;
  }

  bool izvrsi() {
    const std::string broj = "1";
    // Before anything is locked: the lines against their employees' cards,
    // and the run's gross against its report's.
    if (m_naredbe.izvrsi("SELECT Godina, Mesec, Fond FROM Obracun0 WHERE Broj = ?", {broj}) != 1 ||
        m_naredbe.izvrsi("SELECT o.Radnik, o.Fond, r.Prezime, r.Ime, r.DatumZaposlenja, r.DatumDo, "
                         "r.NedeljnoRadnoVreme FROM Obracun o INNER JOIN Radnik r ON r.Radnik = o.Radnik "
                         "WHERE o.Broj = ? ORDER BY o.Radnik",
                         {broj}) < 0 ||
        m_naredbe.izvrsi("SELECT (SELECT SUM(Bruto) FROM Obracun WHERE Broj = ?), "
                         "(SELECT SUM(Bruto) FROM IOPPD WHERE OsnovID <> 82 AND OsnovID <> 97 AND Broj = ?)",
                         {broj, broj}) != 1)
      return false;
    const bool uredu =
        m_naredbe.izvrsi("BEGIN") == 0 && m_rekapitulacija.upisi() &&
        m_naredbe.izvrsi(
            "SELECT RadnaMesta.koef_zak, Obracun.Koeficijent, Obracun.Neto FROM Obracun "
            "LEFT JOIN Radnik ON Radnik.Radnik = Obracun.Radnik LEFT JOIN RadnaMesta ON "
            "RadnaMesta.RadnoMesto = Radnik.RadnoMesto WHERE Obracun.Broj = ? AND Obracun.Neto <> 0",
            {broj}) >= 0 &&
        m_naredbe.izvrsi("SELECT koefic FROM Koef ORDER BY Grupa") >= 0 &&
        upisi("UPDATE Koef SET brrad = ?, izn = ? WHERE koefic = ?", m_koef) &&
        m_naredbe.izvrsi("SELECT MIN(Neto), MAX(Neto) FROM Obracun WHERE Broj = ? AND Neto <> 0", {broj}) == 1 &&
        upisi(dodele("Rekgod", kKoloneRekgod) + " WHERE godina = ? AND mesec = ?", m_rekgod) &&
        m_naredbe.izvrsi("SELECT uiz_ocr, Neto, br_radnika, max, min FROM Rekgod WHERE godina = ? AND mesec = ?",
                         {"2024", "03"}) >= 0 &&
        upisi(dodele("UZ", kKoloneUZ), m_uz) &&
        m_naredbe.izvrsi(
            "SELECT Status, StopaPoreza, COUNT(Radnik), SUM(Porez) - SUM(UplacenPorez), SUM(Bruto), SUM(Dodaci), "
            "SUM(KumulativPre), SUM(COALESCE(BolovanjeDo60, 0) + COALESCE(BolovanjeOd60, 0) + COALESCE(Porodilje, 0)), "
            "SUM(COALESCE(BrutoRegres, 0) + COALESCE(BrutoTopliObrok, 0) + COALESCE(BrutoPutniTroskovi, 0)), "
            "SUM(Porez), SUM(PioIznos), SUM(COALESCE(ZdravstvoIznos, 0) + COALESCE(Zdravstvo1Iznos, 0) + "
            "COALESCE(Zdravstvo2Iznos, 0) + COALESCE(Zdravstvo3Iznos, 0)), SUM(NezaposleniIznos), "
            "SUM(BolovanjeDo60), SUM(BolovanjeOd60), SUM(Porodilje) FROM Obracun WHERE Broj = ? "
            "GROUP BY Status, StopaPoreza",
            {broj}) > 0 &&
        m_naredbe.izvrsi("SELECT Bruto, Mesec FROM OPD1 WHERE Godina = ? AND Mesec < ? ORDER BY Mesec DESC",
                         {"2024", "05"}) >= 0 &&
        upisi(dodele("OPD1", kKoloneOPD1) + " WHERE Godina = ? AND Mesec = ?", m_opd1) &&
        m_naredbe.izvrsi("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = ?", {"1", broj}) == 0;
    if (!uredu) {
      m_naredbe.izvrsi("ROLLBACK");
      return false;
    }
    return m_naredbe.izvrsi("COMMIT") == 0 && m_naredbe.izvrsi("SELECT * FROM Obracun0 ORDER BY Broj") > 0;
  }

 private:
  /// Rows as read, with their Null values.
  struct Redovi {
    std::vector<std::vector<std::string>> redovi;
    std::vector<std::vector<bool>> nule;
  };

  static constexpr const char* kKoloneRekgod = "uiz_ocr, Neto, br_radnika, max, min, minimalac, datum, min_ispl";
  static constexpr const char* kKoloneUZ =
      "AOP1, AOP1p, AOP3, AOP3p, AOP9, AOP9p, AOP10, AOP10p, AOP15, AOP15p, AOP16, AOP16p";
  /// The columns the OPD1 builder writes, the tax paid the close adds among them.
  static constexpr const char* kKoloneOPD1 =
      "PeriodOd, PeriodDo, BrRadnika, BrRadnika2, BrRadnika3, BrRadnika4, BrRadnika5, Bruto, Bruto2, Bruto3, "
      "Bruto4, Bruto5, Porez3, Porez4, Porez5, Dodaci, Zarade, Naknade, OstalaLP, Porez, PorezUK, PorezZaUplatu, "
      "PorezPre, PorezPlacen, PIO, Zdravstvo, Nezaposleni, PIO1, Zdravstvo1, Nezaposleni1, Naknada1, FondRada, "
      "FondInvalidi, BolovanjDo60, Bolovanje, Porodilje, Prirez, PIBRadnika, OvlasteniRadnik, IznosIsplate, "
      "MjesecIsplate";

  /// "UPDATE tabela SET a = ?, b = ?, ..." for the columns.
  static std::string dodele(const char* tabela, const std::string& kolone) {
    std::string sql = std::string("UPDATE ") + tabela + " SET ";
    for (size_t od = 0;;) {
      const size_t zarez = kolone.find(',', od);
      sql += kolone.substr(od, zarez - od) + " = ?";
      if (zarez == std::string::npos) return sql;
      sql += ',';
      od = zarez + 1;
    }
  }

  /// The statement once for each row, its values bound.
  bool upisi(const std::string& sql, const Redovi& r) {
    for (size_t i = 0; i < r.redovi.size(); ++i)
      if (m_naredbe.izvrsi(sql, r.redovi[i], r.nule[i]) < 0) return false;
    return true;
  }

  bench::ObicnaRekapitulacija m_rekapitulacija;
  bench::ObicneNaredbe& m_naredbe;  ///< the recapitulation's: one connection, one transaction
  Redovi m_koef, m_rekgod, m_uz, m_opd1;
};

/// The footers' sums by the least work that gives them to the ten-thousandth.
/// On the server one grouped SELECT of the run's lines: the sum of each
/// summed field (exact decimals), and of the tax to pay the sum of each
/// line's difference rounded to the cent away from zero with the count of
/// the lines exactly half a cent off an even cent by their sign, which
/// rounding half to even takes back. In the file, whose amounts are doubles
/// (or whole numbers, or text) Money reads through their shortest text, no
/// SUM of SQL gives that: every summed value of the run's lines is read once
/// through sqlite3 and added as ten-thousandths, each line's tax to pay
/// rounded to the cent. The fields are given by name, the tax and the tax
/// paid last.
class ObicanZbir {
 public:
  ObicanZbir(const Connection& konekcija, QStringList polja)
      : m_pg(konekcija.kind() == DbKind::Server ? bench::sesijaPrograma(konekcija) : nullptr),
        m_broj(static_cast<int>(polja.size()) - 2) {
    if (m_pg != nullptr) {
      const QString razlika =
          QStringLiteral("(COALESCE(%1, 0) - COALESCE(%2, 0))").arg(polja[m_broj], polja[m_broj + 1]);
      QStringList zbirovi;
      for (int i = 0; i < m_broj; ++i) zbirovi << QStringLiteral("SUM(%1)").arg(polja[i]);
      zbirovi << QStringLiteral("SUM(ROUND(%1, 2))").arg(razlika)
              << QStringLiteral("SUM(SIGN(%1)) FILTER (WHERE MOD(%1, 0.02) IN (0.005, -0.005))").arg(razlika);
      m_sql = QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = $1").arg(zbirovi.join(u',')).toStdString();
    } else {
      m_sql = QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = ?").arg(polja.join(u',')).toStdString();
      // The program's own sqlite3 connection, as the server's floor takes the
      // program's session: the same pages cached serve both.
      m_sqlite = bench::sqliteVezaPrograma(konekcija);
    }
  }
  ObicanZbir(const ObicanZbir&) = delete;
  ObicanZbir& operator=(const ObicanZbir&) = delete;

  /// The sums of the run `broj`: each field's (by the order given), then the
  /// tax to pay's; false when the read failed.
  bool saberi(long long broj, std::vector<Money>& zbirovi) {
    zbirovi.assign(static_cast<size_t>(m_broj) + 1, Money());
    return m_pg != nullptr ? naServeru(broj, zbirovi) : uFajlu(broj, zbirovi);
  }

 private:
  bool naServeru(long long broj, std::vector<Money>& zbirovi) {
    const std::string parametar = std::to_string(broj);
    const char* vrednosti[] = {parametar.c_str()};
    PGresult* r = PQexecParams(m_pg, m_sql.c_str(), 1, nullptr, vrednosti, nullptr, nullptr, 0);
    bool uredu = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    const auto iznos = [&](int i) {
      if (PQgetisnull(r, 0, i)) return Money();
      const std::optional<Money> m = Money::parse(QString::fromLatin1(PQgetvalue(r, 0, i)));
      uredu = uredu && m.has_value();
      return m.value_or(Money());
    };
    if (uredu) {
      for (int i = 0; i <= m_broj; ++i) zbirovi[static_cast<size_t>(i)] = iznos(i);
      // A cent for each line that was half a cent off an even cent.
      zbirovi.back() -= Money::fromRaw(iznos(m_broj + 1).raw() / 100);
    }
    PQclear(r);
    return uredu;
  }

  bool uFajlu(long long broj, std::vector<Money>& zbirovi) {
    sqlite3_stmt* s = nullptr;
    if (m_sqlite == nullptr || sqlite3_prepare_v2(m_sqlite, m_sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_int64(s, 1, broj);
    const auto iznos = [s](int i) -> std::optional<Money> {
      switch (sqlite3_column_type(s, i)) {
        case SQLITE_NULL:
          return std::nullopt;
        case SQLITE_INTEGER:
          return Money::fromRaw(sqlite3_column_int64(s, i) * Money::kScale);
        case SQLITE_FLOAT:
          return Money::fromDouble(sqlite3_column_double(s, i));
        default:
          return Money::parse(
              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i)));
      }
    };
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      for (int i = 0; i < m_broj; ++i)
        if (const std::optional<Money> m = iznos(i)) zbirovi[static_cast<size_t>(i)] += *m;
      zbirovi.back() += (iznos(m_broj).value_or(Money()) - iznos(m_broj + 1).value_or(Money())).rounded(2);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
  }

  PGconn* m_pg;
  sqlite3* m_sqlite = nullptr;
  const int m_broj;  ///< the summed fields, the tax and the tax paid after them
  std::string m_sql;
};

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    if (!bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2024, 4, 1), kLinija)) return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db) || !m_mesec.popuniIOPPD() || !NapraviPogledeIOPPD(*m_db))
      return pad(QStringLiteral("the run's report was not filled: ") + m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    // The plain sums take the fields the grid sums, each once.
    const LinijeObracunaModel& linije = m_mesec.podaci().linije();
    QStringList polja;
    for (int c = 0; c < linije.columnCount(); ++c)
      if (const char* polje = KoloneLinija()[static_cast<size_t>(c)].polje; polje != nullptr && linije.numericka(c)) {
        m_kolone.push_back({c, static_cast<int>(polja.indexOf(QLatin1String(polje)))});
        if (m_kolone.back().second < 0) {
          m_kolone.back().second = static_cast<int>(polja.size());
          polja << QString::fromLatin1(polje);
        }
      }
    m_kolone.push_back({kKolonaPorezZaUplatu, static_cast<int>(polja.size())});
    m_zbir = std::make_unique<ObicanZbir>(*m_db, polja << QStringLiteral("Porez") << QStringLiteral("UPlacenPorez"));
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db, bench::SirovoCitanje::Veza::Programova);
    // After a delete the grid shows the run left: its count and first screen.
    m_upitEkrana = bench::upitEkranaLinija(tableColumns(*m_db, QStringLiteral("Obracun")));
    if (linije.rowCount() != kLinija) return pad(QStringLiteral("the run has too few lines"));
    if (!program(Radnja::Zbir) || !obicno(Radnja::Zbir)) return false;
    // The floor's footers are the program's, or its time would say nothing.
    for (const auto& [c, i] : m_kolone)
      if (const QString tekst = linije.tekstVrednosti(QVariant::fromValue(m_zbirovi[static_cast<size_t>(i)]), c);
          tekst != linije.zbir(c))
        return pad(QStringLiteral("the plain sums' footer of %1 is %2, the program's %3")
                       .arg(QString::fromUtf8(KoloneLinija()[static_cast<size_t>(c)].naslov), tekst, linije.zbir(c)));
    // A close and a re-open before measuring: the plain close writes what
    // the program's stored, and its connection's first statements do not load
    // their caches in the first round.
    const TekuciObracun& t = m_mesec.tekuci();
    m_zakljucenje = std::make_unique<ObicnoZakljucenje>(
        *m_db, bench::OkvirRekapitulacije{t.gTekuciBroj, t.gTekucaGodina, t.gTekuciMesec, m_mesec.stope().gPorezStopa1,
                                          m_mesec.podesavanja().gProsecanBrutoPrGod});
    return (m_mesec.zakljuci() && m_mesec.zakljuci() && pripremi(Radnja::Zakljuci) && obicno(Radnja::Zakljuci)) ||
           pad(QStringLiteral("the first close failed: ") + greska());
  }

  /// Sets up what the measured step works on (not measured): the run open
  /// again for a close (re-opened by the program after its close, its flag
  /// cleared after the plain one) with the values the last close wrote kept
  /// for the plain one, a second run to delete, the first run's lines to sum.
  bool pripremi(Radnja r) {
    if (r == Radnja::Zakljuci) {
      if (!m_zakljucenje->zapamti()) return pad(QStringLiteral("the close's values were not read"));
      if (m_mesec.zakljucen()) return m_mesec.zakljuci() || pad(QStringLiteral("the run was not re-opened"));
      return m_db->execute(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = 1"), {false}) ||
             pad(m_db->lastErrorText());
    }
    // The sums are of the first run: after a plain delete the program still
    // stands on the run deleted. The deleted runs' rows are cleared away
    // first, as the server's own vacuum would have done by a user's next
    // command, so that neither way pays for them.
    if (r == Radnja::Zbir) {
      if (m_kind == DbKind::Server && !m_ociscena && !m_db->execute(QStringLiteral("VACUUM ANALYZE Obracun")))
        return pad(m_db->lastErrorText());
      m_ociscena = true;
      return m_mesec.podaci().broj() == 1 || m_mesec.naObracun(1) || pad(QStringLiteral("the first run was not read"));
    }
    if (r != Radnja::Brisi) return true;
    return (bench::MesecMerenja::napraviObracun(*m_db, 2, QDate(2024, 5, 1), kLinija) && m_mesec.naObracun(2)) ||
           pad(m_db->lastErrorText());
  }

  /// The program's way: the run menu's command or the grid's sums.
  bool program(Radnja r) {
    switch (r) {
      case Radnja::Zakljuci:
        return (m_mesec.zakljuci() && m_mesec.zakljucen()) || pad(QStringLiteral("close failed"));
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
      case Radnja::Zakljuci:
        return m_zakljucenje->izvrsi() || pad(QStringLiteral("the plain close failed"));
      case Radnja::Brisi:
        return izvrsi({QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM Obracun WHERE Broj = ?"),
                       QStringLiteral("DELETE FROM Obracun0 WHERE Broj = ?"), QStringLiteral("COMMIT")},
                      2) &&
               (bench::brojLinija(*m_sirovo) >= 0 || pad(QStringLiteral("the plain count failed"))) &&
               (m_sirovo->procitaj(m_upitEkrana, {1}) >= 0 || pad(QStringLiteral("the plain screen's read failed")));
      case Radnja::Zbir:
        return m_zbir->saberi(1, m_zbirovi) || pad(QStringLiteral("the plain sums failed"));
    }
    return false;
  }

 private:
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
  std::unique_ptr<ObicnoZakljucenje> m_zakljucenje;
  std::unique_ptr<ObicanZbir> m_zbir;
  QString m_upitEkrana;     ///< the grid's fields of the first screen of a run
  bool m_ociscena = false;  ///< the lines' table vacuumed before the sums
  std::vector<Money> m_zbirovi;
  /// The summed columns, each with the place of its sum among the plain ones.
  std::vector<std::pair<int, int>> m_kolone;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Radnja>;

bool sazetak() {
  std::printf("\nThe run menu on a run of %d lines against plain statements (goal: ratio <= %.1f)\n", kLinija, kCilj);
  return Merenje::ispisi("step", imeRadnje, kGranicaMs, kCilj);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Radnja::Zakljuci, Radnja::Brisi, Radnja::Zbir}, imeRadnje, sazetak);
}
