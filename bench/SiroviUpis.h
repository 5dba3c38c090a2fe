#pragma once

// The floor a bulk write is measured against: the same rows inserted with
// the database's own C interface, one prepared statement in one transaction,
// with nothing of Qt or of the program between. On SQLite the amounts are
// bound as numbers (a NUMERIC column stores them as numbers anyway), on
// PostgreSQL every value goes as text in the form the server parses, as the
// program binds exact decimals, and every row goes in one pipeline, answered
// at its end: the least the server allows for rows inserted one by one.

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace orsek::bench {

/// One value of a row, ready for both interfaces.
struct SirovaVrednost {
  enum class Vrsta { Null, Tekst, Ceo, Iznos } vrsta = Vrsta::Null;
  std::string tekst;  // the value as the server reads it (text, whole number or exact amount)
  long long ceo = 0;
  double broj = 0;
};
using SiroviRed = std::vector<SirovaVrednost>;

inline std::string insertSql(const QString& tabela, const QStringList& kolone, bool numerisano) {
  QStringList znaci;
  for (int i = 0; i < kolone.size(); ++i)
    znaci << (numerisano ? QStringLiteral("$%1").arg(i + 1) : QStringLiteral("?"));
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(tabela, kolone.join(u", "), znaci.join(u", "))
      .toStdString();
}

/// An SQLite file written through the sqlite3 C interface on a connection of
/// its own, opened once with the program's settings (foreign keys on, the
/// same busy timeout).
class SiroviSqlite {
 public:
  explicit SiroviSqlite(const QString& fajl) {
    if (sqlite3_open_v2(fajl.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
    sqlite3_busy_timeout(m_db, 5000);
    sqlite3_exec(m_db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  }
  /// On a connection that stays its owner's.
  explicit SiroviSqlite(sqlite3* tudja) : m_db(tudja), m_svoja(false) {}
  ~SiroviSqlite() {
    if (m_svoja) sqlite3_close(m_db);
  }
  SiroviSqlite(const SiroviSqlite&) = delete;
  SiroviSqlite& operator=(const SiroviSqlite&) = delete;

  /// The rows inserted with one prepared statement in one transaction, after
  /// the statement `pre` when one is given (the rows a program writes anew
  /// deleted first). An empty text on success, else the error.
  std::string upisi(const QString& tabela, const QStringList& kolone, const std::vector<SiroviRed>& redovi,
                    const std::string& pre = {}) {
    if (m_db == nullptr) return "sqlite3_open_v2";
    std::string greska;
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        (!pre.empty() && sqlite3_exec(m_db, pre.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)) {
      greska = sqlite3_errmsg(m_db);
    }
    if (greska.empty()) greska = upisiURadu(tabela, kolone, redovi);
    if (greska.empty() && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      greska = sqlite3_errmsg(m_db);
    if (!greska.empty()) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return greska;
  }

  /// The rows inserted within the transaction the caller holds.
  std::string upisiURadu(const QString& tabela, const QStringList& kolone, const std::vector<SiroviRed>& redovi) {
    if (m_db == nullptr) return "sqlite3_open_v2";
    std::string greska;
    sqlite3_stmt* upis = nullptr;
    const std::string sql = insertSql(tabela, kolone, false);
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &upis, nullptr) != SQLITE_OK) greska = sqlite3_errmsg(m_db);
    for (size_t r = 0; greska.empty() && r < redovi.size(); ++r) {
      const SiroviRed& red = redovi[r];
      for (size_t i = 0; i < red.size(); ++i) {
        const int mesto = static_cast<int>(i) + 1;
        const SirovaVrednost& v = red[i];
        switch (v.vrsta) {
          case SirovaVrednost::Vrsta::Null:
            sqlite3_bind_null(upis, mesto);
            break;
          case SirovaVrednost::Vrsta::Tekst:
            sqlite3_bind_text(upis, mesto, v.tekst.data(), static_cast<int>(v.tekst.size()), SQLITE_STATIC);
            break;
          case SirovaVrednost::Vrsta::Ceo:
            sqlite3_bind_int64(upis, mesto, v.ceo);
            break;
          case SirovaVrednost::Vrsta::Iznos:
            sqlite3_bind_double(upis, mesto, v.broj);
            break;
        }
      }
      if (sqlite3_step(upis) != SQLITE_DONE) greska = sqlite3_errmsg(m_db);
      sqlite3_reset(upis);
    }
    sqlite3_finalize(upis);
    return greska;
  }

 private:
  sqlite3* m_db = nullptr;
  bool m_svoja = true;
};

/// A PostgreSQL database written through libpq on a connection of its own,
/// opened once, or on a program's session.
class SiroviPostgres {
 public:
  explicit SiroviPostgres(const std::string& konekcija) : m_db(PQconnectdb(konekcija.c_str())), m_svoja(true) {}
  /// On a session that stays its owner's.
  explicit SiroviPostgres(PGconn* sesija) : m_db(sesija), m_svoja(false) {}
  ~SiroviPostgres() {
    if (m_svoja) PQfinish(m_db);
  }
  SiroviPostgres(const SiroviPostgres&) = delete;
  SiroviPostgres& operator=(const SiroviPostgres&) = delete;

  /// The rows inserted with PQprepare once and one PQsendQueryPrepared per row
  /// (text parameters), all in one pipeline with one sync at its end, between
  /// BEGIN and COMMIT, after the statement `pre` when one is given. An empty
  /// text on success, else the error.
  std::string upisi(const QString& tabela, const QStringList& kolone, const std::vector<SiroviRed>& redovi,
                    const std::string& pre = {}) {
    std::string greska;
    auto izvrsi = [&](PGresult* r, ExecStatusType ocekivano) {
      if (greska.empty() && PQresultStatus(r) != ocekivano) greska = PQerrorMessage(m_db);
      PQclear(r);
    };
    if (PQstatus(m_db) != CONNECTION_OK) return PQerrorMessage(m_db);
    izvrsi(PQexec(m_db, "BEGIN"), PGRES_COMMAND_OK);
    if (greska.empty() && !pre.empty()) izvrsi(PQexec(m_db, pre.c_str()), PGRES_COMMAND_OK);
    if (greska.empty()) greska = upisiURadu(tabela, kolone, redovi);
    if (greska.empty())
      izvrsi(PQexec(m_db, "COMMIT"), PGRES_COMMAND_OK);
    else
      PQclear(PQexec(m_db, "ROLLBACK"));
    return greska;
  }

  /// The rows inserted within the transaction the caller holds.
  std::string upisiURadu(const QString& tabela, const QStringList& kolone, const std::vector<SiroviRed>& redovi) {
    static int naredbi = 0;  // the session may be shared: names unique in the process
    const std::string ime = "upis" + std::to_string(++naredbi);
    PGresult* r = PQprepare(m_db, ime.c_str(), insertSql(tabela, kolone, true).c_str(), 0, nullptr);
    const bool pripremljena = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!pripremljena) return PQerrorMessage(m_db);
    return upisiUNizu(ime, kolone.size(), redovi);
  }

 private:
  // Every row sent without waiting, then every answer read up to the sync;
  // the first error, or an empty text.
  std::string upisiUNizu(const std::string& ime, qsizetype kolona, const std::vector<SiroviRed>& redovi) {
    if (PQenterPipelineMode(m_db) != 1) return PQerrorMessage(m_db);
    std::string greska;
    std::vector<const char*> vrednosti(static_cast<size_t>(kolona));
    for (size_t r = 0; greska.empty() && r < redovi.size(); ++r) {
      const SiroviRed& red = redovi[r];
      for (size_t i = 0; i < red.size(); ++i)
        vrednosti[i] = red[i].vrsta == SirovaVrednost::Vrsta::Null ? nullptr : red[i].tekst.c_str();
      if (PQsendQueryPrepared(m_db, ime.c_str(), static_cast<int>(red.size()), vrednosti.data(), nullptr, nullptr, 0) !=
          1)
        greska = PQerrorMessage(m_db);
    }
    const bool zavrsen = PQpipelineSync(m_db) == 1;
    if (!zavrsen && greska.empty()) greska = PQerrorMessage(m_db);
    while (zavrsen && PQstatus(m_db) == CONNECTION_OK) {
      PGresult* r = PQgetResult(m_db);
      if (r == nullptr) continue;  // the end of one statement's answer
      const ExecStatusType stanje = PQresultStatus(r);
      if (stanje == PGRES_FATAL_ERROR && greska.empty()) greska = PQresultErrorMessage(r);
      PQclear(r);
      if (stanje == PGRES_PIPELINE_SYNC) break;
    }
    if (PQexitPipelineMode(m_db) != 1 && greska.empty()) greska = PQerrorMessage(m_db);
    return greska;
  }

  PGconn* m_db;
  bool m_svoja;
};

}  // namespace orsek::bench
