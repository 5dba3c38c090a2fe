// How long the recapitulation of a run of 10,000 lines (ORSEK_BENCH_LINIJA
// for another count) takes, from its lines and from its IOPPD report (the
// program's own fill, every column), on SQLite and on PostgreSQL. Each is set
// against the same grouped SELECT of the sums read through sqlite3 and
// libpq: the lines per employee status with their count, headcount and the
// parts of every kind of leave, and the report's rows per group through its
// view. The recapitulation from the report is measured right after the
// report's fill, as an accountant meets it: its floor also reads the grosses
// it compares and writes what it writes (the tax taken off the scaled rows,
// the contribution rows, Rekap). The summary at the end gives the ratios
// (goal: at most 2).
#include "BazaMerenja.h"
#include "MerenjeProtivObicnog.h"
#include "MesecMerenja.h"
#include "ProgramMerenja.h"
#include "SirovoCitanje.h"
#include "recap/PoglediIOPPD.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orsek {
namespace {

const int kLinija = bench::BrojLinijaMerenja();
constexpr double kGranicaMs = 100000;
constexpr double kNajviseOdnos = 2;

enum class Izvor { Linije, IOPPD };
const char* imeIzvora(Izvor i) { return i == Izvor::Linije ? "from lines" : "from IOPPD"; }

/// Plain statements on a sqlite3 or libpq connection of their own: each
/// prepared once and executed with text parameters for its "?" marks, every
/// row it gives kept in memory as text.
class ObicneNaredbe {
 public:
  explicit ObicneNaredbe(const Connection& konekcija) : m_server(konekcija.kind() == DbKind::Server) {
    if (m_server)
      m_pg = PQconnectdb(bench::libpqVeza(konekcija).c_str());
    else if (sqlite3_open_v2(konekcija.database().databaseName().toUtf8().constData(), &m_sqlite, SQLITE_OPEN_READWRITE,
                             nullptr) == SQLITE_OK)
      sqlite3_busy_timeout(m_sqlite, 5000);
  }
  ~ObicneNaredbe() {
    for (auto& [sql, s] : m_sqliteNaredbe) sqlite3_finalize(s);
    if (m_pg != nullptr) PQfinish(m_pg);
    if (m_sqlite != nullptr) sqlite3_close(m_sqlite);
  }
  ObicneNaredbe(const ObicneNaredbe&) = delete;
  ObicneNaredbe& operator=(const ObicneNaredbe&) = delete;

  /// The number of rows the statement gave (0 for none), -1 on a failure.
  int izvrsi(const std::string& sql, const std::vector<std::string>& parametri = {}) {
    m_redovi.clear();
    return m_server ? uPostgresu(sql, parametri) : uSqlite(sql, parametri);
  }
  const std::vector<std::vector<std::string>>& redovi() const { return m_redovi; }

 private:
  int uSqlite(const std::string& sql, const std::vector<std::string>& parametri) {
    sqlite3_stmt*& s = m_sqliteNaredbe[sql];
    if (s == nullptr && sqlite3_prepare_v2(m_sqlite, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return -1;
    sqlite3_reset(s);
    for (size_t i = 0; i < parametri.size(); ++i)
      sqlite3_bind_text(s, static_cast<int>(i) + 1, parametri[i].c_str(), -1, SQLITE_STATIC);
    const int kolona = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::vector<std::string>& red = m_redovi.emplace_back(static_cast<size_t>(kolona));
      for (int i = 0; i < kolona; ++i)
        if (const unsigned char* t = sqlite3_column_text(s, i))
          red[static_cast<size_t>(i)] = reinterpret_cast<const char*>(t);
    }
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? static_cast<int>(m_redovi.size()) : -1;
  }

  int uPostgresu(const std::string& sql, const std::vector<std::string>& parametri) {
    auto [mesto, nova] = m_pgNaredbe.try_emplace(sql, "obicna" + std::to_string(m_pgNaredbe.size()));
    if (nova) {
      // The server numbers its marks.
      std::string numerisan;
      int broj = 0;
      for (const char c : sql) numerisan += c == '?' ? "$" + std::to_string(++broj) : std::string(1, c);
      PGresult* r = PQprepare(m_pg, mesto->second.c_str(), numerisan.c_str(), 0, nullptr);
      const bool uredu = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!uredu) return -1;
    }
    std::vector<const char*> vrednosti;
    for (const std::string& p : parametri) vrednosti.push_back(p.c_str());
    PGresult* r = PQexecPrepared(m_pg, mesto->second.c_str(), static_cast<int>(vrednosti.size()), vrednosti.data(),
                                 nullptr, nullptr, 0);
    const ExecStatusType stanje = PQresultStatus(r);
    for (int red = 0; stanje == PGRES_TUPLES_OK && red < PQntuples(r); ++red) {
      std::vector<std::string>& vrednostiReda = m_redovi.emplace_back(static_cast<size_t>(PQnfields(r)));
      for (int i = 0; i < PQnfields(r); ++i) vrednostiReda[static_cast<size_t>(i)] = PQgetvalue(r, red, i);
    }
    PQclear(r);
    return stanje == PGRES_TUPLES_OK || stanje == PGRES_COMMAND_OK ? static_cast<int>(m_redovi.size()) : -1;
  }

  bool m_server;
  PGconn* m_pg = nullptr;
  sqlite3* m_sqlite = nullptr;
  std::map<std::string, std::string> m_pgNaredbe;
  std::map<std::string, sqlite3_stmt*> m_sqliteNaredbe;
  std::vector<std::vector<std::string>> m_redovi;
};

/// The recapitulation from the report done by plain statements, as plain C
/// does the program's work over the same rows and columns: the grosses of
/// the run and of its report read, the tax taken off the report's scaled
/// rows, the sums read through the view, and the contribution rows and Rekap
/// written, in one transaction. The amounts written are the program's own,
/// taken (not timed) from what its last recapitulation stored.
class ObicnaRekapitulacija {
 public:
  explicit ObicnaRekapitulacija(const Connection& konekcija) : m_naredbe(konekcija) {}

  /// The amounts to write, as the program's last recapitulation stored them.
  bool zapamti() {
    if (m_naredbe.izvrsi("SELECT Stopa, bOsnovica, Iznos, Opstina, Doprinos FROM Doprinosi "
                         "WHERE bOsnovica <> 0 OR Iznos <> 0") < 0)
      return false;
    m_doprinosi = m_naredbe.redovi();
    if (m_naredbe.izvrsi("SELECT Opstina, Neto, Bruto, Porez, Doprinosi, Doprinosi2, Prirez, Sindikat FROM Rekap") < 0)
      return false;
    m_rekap = m_naredbe.redovi();
    return true;
  }

  bool izvrsi() {
    const std::string broj = "1";
    bool uredu =
        m_naredbe.izvrsi("BEGIN") == 0 &&
        m_naredbe.izvrsi(
            "SELECT COUNT(*), COUNT(CASE WHEN Bruto <> 0 THEN 1 END), SUM(Bruto), (SELECT SUM(Bruto) "
            "FROM IOPPD WHERE OsnovID NOT IN (82, 97) AND Broj = ?) FROM Obracun WHERE Broj = ?",
            {broj, broj}) == 1 &&
        m_naredbe.izvrsi(
            "UPDATE IOPPD SET Porez = 0, Prirez = 0 WHERE ZaglavljeID IN (SELECT ZaglavljeID FROM "
            "IOPDobr WHERE Broj = ?) AND OsnovID <> 97 AND OsnovID IN (SELECT OsnovID FROM "
            "IOPPDOsnov WHERE Skaliran) AND (Porez <> 0 OR Prirez <> 0)",
            {broj}) == 0 &&
        m_naredbe.izvrsi("SELECT * FROM IOPPDRekapZbirnoKont2023 WHERE Broj = ? ORDER BY KontirId", {broj}) > 0 &&
        m_naredbe.izvrsi("UPDATE Doprinosi SET Iznos = 0, bOsnovica = 0, Obracunato = 0, Isplaceno = 0") == 0;
    for (size_t i = 0; uredu && i < m_doprinosi.size(); ++i)
      uredu = m_naredbe.izvrsi(
                  "UPDATE Doprinosi SET Stopa = ?, bOsnovica = ?, Iznos = ? WHERE Opstina = ? AND "
                  "Doprinos = ?",
                  m_doprinosi[i]) == 0;
    uredu = uredu && m_naredbe.izvrsi("DELETE FROM Rekap") == 0;
    for (size_t i = 0; uredu && i < m_rekap.size(); ++i)
      uredu = m_naredbe.izvrsi(
                  "INSERT INTO Rekap (Opstina, Neto, Bruto, Porez, Doprinosi, Doprinosi2, Prirez, "
                  "Sindikat, Osiguranje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                  m_rekap[i]) == 0;
    if (uredu) return m_naredbe.izvrsi("COMMIT") == 0;
    m_naredbe.izvrsi("ROLLBACK");
    return false;
  }

 private:
  ObicneNaredbe m_naredbe;
  std::vector<std::vector<std::string>> m_doprinosi, m_rekap;
};

class Baza : public bench::BazaMerenja {
 public:
  explicit Baza(DbKind kind) : BazaMerenja(kind) {}

  bool napravi() {
    if (!napraviPraznuKompaniju()) return false;
    if (!bench::MesecMerenja::napraviObracun(*m_db, 1, QDate(2024, 3, 1), kLinija)) return pad(m_db->lastErrorText());
    if (!m_mesec.otvori(*m_db) || !m_mesec.popuniIOPPD() || !NapraviPogledeIOPPD(*m_db))
      return pad(QStringLiteral("the run's report was not filled: ") + m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    m_sirovo = std::make_unique<bench::SirovoCitanje>(*m_db);
    m_rekapitulacija = std::make_unique<ObicnaRekapitulacija>(*m_db);
    // Once before measuring, so that the plain connection's first statements
    // do not load its caches in the first round (each round fills the report
    // again first).
    if (!m_rekapitulacija->izvrsi()) return pad(QStringLiteral("the plain recapitulation failed"));
    return true;
  }

  /// Before each recapitulation from the report, the report filled again as
  /// it was made (the amounts the last recapitulation stored kept first for
  /// the plain way), so that either way finds it as an accountant's first
  /// recapitulation after a fill does.
  bool pripremi(Izvor i) {
    if (i == Izvor::Linije) return true;
    if (!m_rekapitulacija->zapamti()) return pad(QStringLiteral("the recapitulation's amounts were not read"));
    if (!m_mesec.popuniIOPPD()) return pad(QStringLiteral("the run's report was not filled: ") + m_db->lastErrorText());
    if (m_kind == DbKind::Server) m_db->execute(QStringLiteral("VACUUM ANALYZE"));
    return true;
  }

  bool program(Izvor i) {
    return (i == Izvor::Linije ? m_mesec.rekapitulirajIzObracuna() : m_mesec.rekapituliraj()) ||
           pad(m_db->lastErrorText());
  }

  /// The floor: from the lines one grouped SELECT of the sums the
  /// recapitulation reads, from the report the plain recapitulation.
  bool obicno(Izvor i) {
    if (i == Izvor::IOPPD) return m_rekapitulacija->izvrsi() || pad(QStringLiteral("the plain recapitulation failed"));
    const QString upit =
        QStringLiteral("SELECT Status, COUNT(*), SUM(CASE WHEN Bruto <> 0 THEN 1 ELSE 0 END), SUM(Bruto), "
                       "SUM(Neto), SUM(Doprinosi), SUM(Porez), SUM(UPlacenPorez), SUM(BolovanjeDo60), "
                       "SUM(BolovanjeOd60), SUM(Porodilje), SUM(Fond), ") +
        deloviDopusta() + QStringLiteral(" FROM Obracun WHERE Broj = ? GROUP BY Status ORDER BY Status");
    return m_sirovo->procitaj(upit, {1}) > 0 || pad(QStringLiteral("the plain SELECT read no rows"));
  }

 private:
  /// The tax and net of the hours of each kind of leave, line by line, as
  /// the recapitulation needs them (1.0 keeps SQLite from dividing whole numbers).
  static QString deloviDopusta() {
    QStringList delovi;
    for (const char* sati : {"BolovanjeDo60Sati", "BolovanjeOd60Sati", "PorodiljeSati"})
      delovi << QStringLiteral("SUM((Porez - UPlacenPorez) * %1 * 1.0 / NULLIF(Fond, 0)), "
                               "SUM(Neto * %1 * 1.0 / NULLIF(Fond, 0))")
                    .arg(QLatin1String(sati));
    return delovi.join(QStringLiteral(", "));
  }

  bench::MesecMerenja m_mesec;
  std::unique_ptr<bench::SirovoCitanje> m_sirovo;
  std::unique_ptr<ObicnaRekapitulacija> m_rekapitulacija;
};

using Merenje = bench::MerenjeProtivObicnog<Baza, Izvor>;

bool sazetak() {
  std::printf("\nThe recapitulation of a run of %d lines against a grouped SELECT of its sums (goal: ratio <= %.0f)\n",
              kLinija, kNajviseOdnos);
  return Merenje::ispisi("source", imeIzvora, kGranicaMs, kNajviseOdnos);
}

}  // namespace
}  // namespace orsek

int main(int argc, char** argv) {
  using namespace orsek;
  return Merenje::pokreni(argc, argv, {Izvor::Linije, Izvor::IOPPD}, imeIzvora, sazetak);
}
