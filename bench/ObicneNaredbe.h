#pragma once

// Plain statements through sqlite3 and libpq, as the floors of the month's
// work run them: each prepared once; and the recapitulation from the IOPPD
// report done by them, which a close runs within its own transaction.

#include "SirovoCitanje.h"
#include "foundation/Connection.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace orsek::bench {

/// Plain statements on a sqlite3 or libpq connection of their own: each
/// prepared once and executed with text parameters for its "?" marks, every
/// row it gives kept in memory as text, with which of its values are Null.
class ObicneNaredbe {
 public:
  explicit ObicneNaredbe(const Connection& konekcija) : m_server(konekcija.kind() == DbKind::Server) {
    if (m_server)
      m_pg = PQconnectdb(libpqVeza(konekcija).c_str());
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
  /// A parameter marked in `nule` is bound as Null.
  int izvrsi(const std::string& sql, const std::vector<std::string>& parametri = {},
             const std::vector<bool>& nule = {}) {
    m_redovi.clear();
    m_nule.clear();
    return m_server ? uPostgresu(sql, parametri, nule) : uSqlite(sql, parametri, nule);
  }
  const std::vector<std::vector<std::string>>& redovi() const { return m_redovi; }
  /// Which values of each row are Null.
  const std::vector<std::vector<bool>>& nule() const { return m_nule; }

 private:
  static bool nula(const std::vector<bool>& nule, size_t i) { return i < nule.size() && nule[i]; }

  int uSqlite(const std::string& sql, const std::vector<std::string>& parametri, const std::vector<bool>& nule) {
    sqlite3_stmt*& s = m_sqliteNaredbe[sql];
    if (s == nullptr && sqlite3_prepare_v2(m_sqlite, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return -1;
    sqlite3_reset(s);
    for (size_t i = 0; i < parametri.size(); ++i)
      if (nula(nule, i))
        sqlite3_bind_null(s, static_cast<int>(i) + 1);
      else
        sqlite3_bind_text(s, static_cast<int>(i) + 1, parametri[i].c_str(), -1, SQLITE_STATIC);
    const int kolona = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::vector<std::string>& red = m_redovi.emplace_back(static_cast<size_t>(kolona));
      std::vector<bool>& nuleReda = m_nule.emplace_back(static_cast<size_t>(kolona), true);
      for (int i = 0; i < kolona; ++i)
        if (const unsigned char* t = sqlite3_column_text(s, i)) {
          red[static_cast<size_t>(i)] = reinterpret_cast<const char*>(t);
          nuleReda[static_cast<size_t>(i)] = false;
        }
    }
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? static_cast<int>(m_redovi.size()) : -1;
  }

  int uPostgresu(const std::string& sql, const std::vector<std::string>& parametri, const std::vector<bool>& nule) {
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
    for (size_t i = 0; i < parametri.size(); ++i) vrednosti.push_back(nula(nule, i) ? nullptr : parametri[i].c_str());
    PGresult* r = PQexecPrepared(m_pg, mesto->second.c_str(), static_cast<int>(vrednosti.size()), vrednosti.data(),
                                 nullptr, nullptr, 0);
    const ExecStatusType stanje = PQresultStatus(r);
    for (int red = 0; stanje == PGRES_TUPLES_OK && red < PQntuples(r); ++red) {
      std::vector<std::string>& vrednostiReda = m_redovi.emplace_back(static_cast<size_t>(PQnfields(r)));
      std::vector<bool>& nuleReda = m_nule.emplace_back(static_cast<size_t>(PQnfields(r)));
      for (int i = 0; i < PQnfields(r); ++i) {
        vrednostiReda[static_cast<size_t>(i)] = PQgetvalue(r, red, i);
        nuleReda[static_cast<size_t>(i)] = PQgetisnull(r, red, i) != 0;
      }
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
  std::vector<std::vector<bool>> m_nule;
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

  /// Its plain connection, for more statements in its transaction.
  ObicneNaredbe& naredbe() { return m_naredbe; }

  bool izvrsi() {
    if (m_naredbe.izvrsi("BEGIN") == 0 && upisi()) return m_naredbe.izvrsi("COMMIT") == 0;
    m_naredbe.izvrsi("ROLLBACK");
    return false;
  }

  /// The recapitulation's statements within a transaction the caller holds.
  bool upisi() {
    const std::string broj = "1";
    bool uredu =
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
    return uredu;
  }

 private:
  ObicneNaredbe m_naredbe;
  std::vector<std::vector<std::string>> m_doprinosi, m_rekap;
};

}  // namespace orsek::bench
