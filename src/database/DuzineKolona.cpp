/*
 * Reads declared text lengths from the database's own catalogue. A server gives each length as a
 * number, while SQLite gives only the type's text, from which a pattern takes it. Both ways key
 * the result by lower-case column name, and a failed query leaves its error on the connection and
 * returns an empty hash.
 */
#include "database/DuzineKolona.h"

#include "foundation/Connection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace orsek {

QHash<QString, int> DuzineTekstKolona(Connection& konekcija, const QString& tabela) {
  QHash<QString, int> duzine;
  QSqlQuery upit = konekcija.newQuery();
  if (konekcija.kind() == DbKind::Server) {
    // Our tables are made without quotes, so the server keeps their names in lower case.
    upit.prepare(
        QStringLiteral("SELECT column_name, character_maximum_length FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND table_name = ? "
                       "AND character_maximum_length IS NOT NULL"));
    konekcija.bindAll(upit, {tabela.toLower()});
    if (!upit.exec()) {
      konekcija.recordError(upit.lastError());
      return {};
    }
    while (upit.next()) duzine.insert(upit.value(0).toString().toLower(), upit.value(1).toInt());
    return duzine;
  }
  // SQLite keeps the declared type as written; the length is in its brackets.
  upit.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
  konekcija.bindAll(upit, {tabela});
  if (!upit.exec()) {
    konekcija.recordError(upit.lastError());
    return {};
  }
  // Anchored at both ends: NVARCHAR(20) and "character varying (20)" match, TEXT and DECIMAL(10,2)
  // do not.
  static const QRegularExpression tekstSaDuzinom(
      QStringLiteral(R"(^\s*N?(VAR)?CHAR(ACTER)?(\s+VARYING)?\s*\(\s*(\d+)\s*\)\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  while (upit.next()) {
    const auto nadjeno = tekstSaDuzinom.match(upit.value(1).toString());
    // Group 4 holds the digits; the first three are the optional VAR, ACTER and VARYING.
    if (nadjeno.hasMatch()) duzine.insert(upit.value(0).toString().toLower(), nadjeno.captured(4).toInt());
  }
  return duzine;
}

}  // namespace orsek
