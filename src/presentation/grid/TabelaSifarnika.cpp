/*
 * Opens a whole table as a recordset that can be written back, and finds the columns its rows are
 * told apart by. The table is read first; only then is the catalog asked for the key, so that the
 * fallback key can be taken from the fields just read.
 */
#include "presentation/grid/TabelaSifarnika.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"

namespace orsek {

QStringList PrimarniKljuc(Connection& konekcija, const QString& tabela) {
  QString sql;
  QString ime = tabela;
  switch (konekcija.kind()) {
    case DbKind::Embedded:
      sql = QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
      break;
    case DbKind::Server:
      // Tables made without quotes carry their names in lower case.
      sql = QStringLiteral(
          "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
          "AND a.attnum = ANY (i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary "
          "ORDER BY array_position(i.indkey::int2[], a.attnum)");
      ime = tabela.toLower();
      break;
    // No catalog query is made over ODBC: the empty list sends OtvoriTabeluSifarnika() to the
    // first column.
    case DbKind::Odbc:
      return {};
  }
  Recordset rs;
  if (!rs.open(konekcija, sql, {ime})) return {};
  QStringList kljuc;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) kljuc << rs.value(0).toString();
  return kljuc;
}

bool OtvoriTabeluSifarnika(Connection& konekcija, const QString& tabela, Recordset& rs, QStringList* kljucTabele) {
  // A table name cannot be bound as a parameter, so it is joined into the text.
  if (!rs.open(konekcija, QStringLiteral("SELECT * FROM ") + tabela)) return false;
  QStringList kljuc = PrimarniKljuc(konekcija, tabela);
  // A code table without a declared key is keyed by its first column, the code.
  if (kljuc.isEmpty() && rs.fieldCount() > 0) kljuc << rs.fieldName(0);
  rs.setUpdateTarget(tabela, kljuc);
  if (kljucTabele != nullptr) *kljucTabele = kljuc;
  return true;
}

}  // namespace orsek
