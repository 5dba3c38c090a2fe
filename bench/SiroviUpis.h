#pragma once

// The floor a bulk write is measured against: the same rows inserted with
// the database's own C interface, one prepared statement in one transaction,
// with nothing of Qt or of the program between. On SQLite the amounts are
// bound as numbers (a NUMERIC column stores them as numbers anyway), on
// PostgreSQL every value goes as text in the form the server parses, as the
// program binds exact decimals.

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QString>
#include <QStringList>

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
  for (int i = 0; i < kolone.size(); ++i) znaci << (numerisano ? QStringLiteral("$%1").arg(i + 1) : QStringLiteral("?"));
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, kolone.join(u", "), znaci.join(u", ")).toStdString();
}

/// The rows inserted into an SQLite file through the sqlite3 C interface, on a
/// connection of its own with the program's settings (foreign keys on, the
/// same busy timeout). An empty text on success, else the error.
inline std::string upisiSqlite(const QString& fajl, const QString& tabela, const QStringList& kolone,
                               const std::vector<SiroviRed>& redovi) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(fajl.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const std::string greska = db ? sqlite3_errmsg(db) : "sqlite3_open_v2";
    sqlite3_close(db);
    return greska;
  }
  sqlite3_busy_timeout(db, 5000);
  std::string greska;
  sqlite3_stmt* upis = nullptr;
  const std::string sql = insertSql(tabela, kolone, false);
  if (sqlite3_exec(db, "PRAGMA foreign_keys=ON; BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, sql.c_str(), -1, &upis, nullptr) != SQLITE_OK) {
    greska = sqlite3_errmsg(db);
  }
  for (size_t r = 0; greska.empty() && r < redovi.size(); ++r) {
    const SiroviRed& red = redovi[r];
    for (size_t i = 0; i < red.size(); ++i) {
      const int mesto = static_cast<int>(i) + 1;
      const SirovaVrednost& v = red[i];
      switch (v.vrsta) {
        case SirovaVrednost::Vrsta::Null: sqlite3_bind_null(upis, mesto); break;
        case SirovaVrednost::Vrsta::Tekst:
          sqlite3_bind_text(upis, mesto, v.tekst.data(), static_cast<int>(v.tekst.size()), SQLITE_STATIC);
          break;
        case SirovaVrednost::Vrsta::Ceo: sqlite3_bind_int64(upis, mesto, v.ceo); break;
        case SirovaVrednost::Vrsta::Iznos: sqlite3_bind_double(upis, mesto, v.broj); break;
      }
    }
    if (sqlite3_step(upis) != SQLITE_DONE) greska = sqlite3_errmsg(db);
    sqlite3_reset(upis);
  }
  sqlite3_finalize(upis);
  if (greska.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) greska = sqlite3_errmsg(db);
  if (!greska.empty()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return greska;
}

/// The rows inserted into a PostgreSQL database through libpq: PQprepare once,
/// PQexecPrepared per row with text parameters, between BEGIN and COMMIT. An
/// empty text on success, else the error.
inline std::string upisiPostgres(const std::string& konekcija, const QString& tabela, const QStringList& kolone,
                                 const std::vector<SiroviRed>& redovi) {
  PGconn* db = PQconnectdb(konekcija.c_str());
  std::string greska;
  auto izvrsi = [&](PGresult* r, ExecStatusType ocekivano) {
    if (greska.empty() && PQresultStatus(r) != ocekivano) greska = PQerrorMessage(db);
    PQclear(r);
  };
  if (PQstatus(db) != CONNECTION_OK) greska = PQerrorMessage(db);
  if (greska.empty()) izvrsi(PQexec(db, "BEGIN"), PGRES_COMMAND_OK);
  if (greska.empty())
    izvrsi(PQprepare(db, "upis", insertSql(tabela, kolone, true).c_str(), 0, nullptr), PGRES_COMMAND_OK);
  std::vector<const char*> vrednosti(static_cast<size_t>(kolone.size()));
  for (size_t r = 0; greska.empty() && r < redovi.size(); ++r) {
    const SiroviRed& red = redovi[r];
    for (size_t i = 0; i < red.size(); ++i)
      vrednosti[i] = red[i].vrsta == SirovaVrednost::Vrsta::Null ? nullptr : red[i].tekst.c_str();
    izvrsi(PQexecPrepared(db, "upis", static_cast<int>(red.size()), vrednosti.data(), nullptr, nullptr, 0),
           PGRES_COMMAND_OK);
  }
  if (greska.empty()) izvrsi(PQexec(db, "COMMIT"), PGRES_COMMAND_OK);
  else PQclear(PQexec(db, "ROLLBACK"));
  PQfinish(db);
  return greska;
}

}  // namespace orsek::bench
