/*
 * Finds SQLite's own handle beneath a Qt connection and gives it the program's prefix test and
 * collation. SQLite keeps both per connection, so registration has to run on each newly opened one
 * before a statement there uses them.
 */
#include "foundation/SqliteFunkcije.h"

#include "foundation/Abeceda.h"

#include <QSqlDriver>
#include <QStringView>
#include <QVariant>

#include <sqlite3.h>

namespace orsek {
namespace {

// A value that is not NULL as UTF-16 text in SQLite's own memory, valid until
// the function returns; a null view only when SQLite ran out of memory.
QStringView tekst(sqlite3_value* vrednost) {
  const void* podaci = sqlite3_value_text16(vrednost);
  if (podaci == nullptr) return {};
  // The length is asked after the conversion, so it counts UTF-16 bytes: "abc" gives 6, halved to
  // 3 units.
  return QStringView(static_cast<const char16_t*>(podaci), sqlite3_value_bytes16(vrednost) / 2);
}

void pocinje(sqlite3_context* kontekst, int, sqlite3_value** argumenti) {
  if (sqlite3_value_type(argumenti[0]) == SQLITE_NULL || sqlite3_value_type(argumenti[1]) == SQLITE_NULL) {
    sqlite3_result_null(kontekst);
    return;
  }
  const QStringView vrednost = tekst(argumenti[0]);
  const QStringView pocetak = tekst(argumenti[1]);
  if (vrednost.isNull() || pocetak.isNull()) {
    sqlite3_result_error_nomem(kontekst);
    return;
  }
  sqlite3_result_int(kontekst, vrednost.startsWith(pocetak, Qt::CaseInsensitive) ? 1 : 0);
}

}  // namespace

sqlite3* sqliteHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
  // The cast below holds only for this exact type name; another driver's handle stops here.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

bool registrujSqliteFunkcije(const QSqlDatabase& db) {
  sqlite3* baza = sqliteHandle(db);
  if (baza == nullptr) return false;
  // The deterministic flag lets SQLite reuse a result for equal arguments; the collation is added
  // only once the function is accepted.
  return sqlite3_create_function_v2(baza, kSqlPocinje.toUtf8().constData(), 2,
                                    SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, pocinje, nullptr,
                                    nullptr, nullptr) == SQLITE_OK &&
         RegistrujAbeceduSqlite(baza);
}

}  // namespace orsek
